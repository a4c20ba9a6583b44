#include "convert.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "byte_source.h"
#include "converted_flight.h"
#include "converter_texts.h"
#include "dsf_reader.h"
#include "exit_codes.h"
#include "file_names.h"
#include "igc_writer.h"
#include "md5.h"
#include "messages.h"
#include "path_parts.h"
#include "prefault.h"
#include "short_name.h"
#include "task_decoding.h"

namespace {

// Code page 437: 0x81 = u umlaut, 0x84 = a umlaut, 0x99 = O umlaut. The key's bits, the
// IGC file, the bits that travel.
constexpr const char* WIDE_KEY_WARNING =
    "Warnung: Der Schl\x81ssel hat %u Bit, die IGC-Datei %s tr\x84gt nur seine ersten %u Bit"
    " und kann von logverif nicht gepr\x81" "ft werden.";
constexpr const char* OPENING_TASK = "\x99" "ffne Aufgabe %s: ";
constexpr const char* OPENING_FLIGHT = "\x99" "ffne Flugdaten %s: ";
constexpr const char* READING = "Lese %s: ";

// The flight record buffer: FLIGHT_BUFFER_SLOTS zeroed slots, in memory whose pages are
// mapped in one call before they are zeroed.
struct RecordBufferDeleter {
    void operator()(FlightRecord* slots) const { ::operator delete(slots); }
};
using RecordBuffer = std::unique_ptr<FlightRecord, RecordBufferDeleter>;

RecordBuffer newRecordBuffer()
{
    void* memory = ::operator new(FLIGHT_BUFFER_BYTES, std::nothrow);
    if (memory == nullptr) return nullptr;
    prefaultPages({static_cast<std::byte*>(memory), FLIGHT_BUFFER_BYTES});
    auto* slots = static_cast<FlightRecord*>(memory);
    std::uninitialized_value_construct_n(slots, FLIGHT_BUFFER_SLOTS);
    return RecordBuffer(std::launder(slots));
}

// One run's state. Every number area starts zero whether or not a task container exists.
struct Conversion {
    Conversion(ConsoleSink& sink, const ConversionRequest& asked, ConversionResult& outcome)
        : console(sink), request(asked), result(outcome)
    {
    }

    ConsoleSink& console;
    const ConversionRequest& request;
    ConversionResult& result;
    TaskState task = emptyTaskState();
    SignatureBlock taskSignature{};
    PublicKey key{};
    FlightData flight = emptyFlightData();
    NumberArea comparand{};
    NumberArea decrypted{};
    Md5Context digest{};
    RecordBuffer records;

    void say(std::string_view text) { console.write(ConsoleStream::OUT, text); }
    void sayNamed(const char* format, std::string_view name) { writeFormatted(console, ConsoleStream::OUT, format, name); }
    // The fatal message of `code` on standard error; returns the code.
    int fail(int code, std::string_view text = {})
    {
        return writeFatalMessage(console, converterMessages(), code, text);
    }
    std::span<const FlightRecord> recordSlots() const { return {records.get(), FLIGHT_BUFFER_SLOTS}; }
};

void startDigest(Conversion& run)
{
    run.comparand = NumberArea{};
    md5Init(run.digest);
}

// The task pass. Without a task container the run goes on without a task.
int checkTask(Conversion& run, std::string_view taskName)
{
    const InputBytes& file = run.request.task;
    run.sayNamed(OPENING_TASK, taskName);
    switch (file.status) {
    case InputStatus::OK: break;
    case InputStatus::CANNOT_OPEN: run.say("Failed\n"); return EXIT_OK;
    case InputStatus::TOO_LARGE: return run.fail(EXIT_TOO_LARGE, taskName);
    case InputStatus::NOT_REGULAR: return run.fail(EXIT_CANNOT_OPEN, taskName);
    // The file opened: dropping its declaration unnoticed would be wrong.
    case InputStatus::READ_ERROR: return run.fail(EXIT_CANNOT_READ, taskName);
    }
    startDigest(run);
    ByteSource input = sourceFromBytes(file.bytes);
    if (readTaskContainer(input, run.task, run.taskSignature, run.key, run.digest, &run.console) != DsfStatus::OK) {
        return run.fail(EXIT_TOO_LARGE, taskName);
    }
    digestIntoComparand(run.comparand, run.digest);
    int16_t status = 0;
    const SignatureVerdict verdict =
        verifyComparand(run.comparand, run.decrypted, run.taskSignature, run.key, run.request.keys, status);
    if (const int code = taskCheckExitCode(verdict)) return run.fail(code);
    run.say(TASK_UNCHANGED_TEXT);
    if (const int code = prepareAcceptedTask(run.task)) return run.fail(code, taskName);
    return EXIT_OK;
}

int readFlight(Conversion& run)
{
    const std::string_view argument = run.request.argument;
    const InputBytes& file = run.request.flight;
    run.sayNamed(OPENING_FLIGHT, argument);
    switch (file.status) {
    case InputStatus::OK: break;
    case InputStatus::TOO_LARGE: return run.fail(EXIT_TOO_LARGE, argument);
    case InputStatus::CANNOT_OPEN:
    case InputStatus::NOT_REGULAR: return run.fail(EXIT_CANNOT_OPEN, argument);
    case InputStatus::READ_ERROR: return run.fail(EXIT_CANNOT_READ, argument);
    }
    run.say("OK\n");

    ByteSource input = sourceFromBytes(file.bytes);
    if (!readHeaderLine(input)) return run.fail(EXIT_WRONG_FORMAT, argument);
    skipHeaderByte(input);

    run.say("Alloziere Speicher: ");
    run.records = newRecordBuffer();
    if (!run.records) return run.fail(EXIT_NO_MEMORY);
    run.say("OK\n");

    run.sayNamed(READING, argument);
    const DsfStatus status =
        readFlightTags(input, run.flight, run.key, FlightBuffer(run.records.get(), FLIGHT_BUFFER_SLOTS));
    if (status == DsfStatus::UNKNOWN_TAG) return run.fail(EXIT_UNKNOWN_TAG, argument);
    if (status == DsfStatus::TOO_LARGE) return run.fail(EXIT_TOO_LARGE, argument);
    run.say("OK\n");
    return EXIT_OK;
}

// The flight stream is digested before the check, which then runs in its fixed order;
// the console shows the steps as they are told: the decryption, then the digest.
int checkFlight(Conversion& run)
{
    startDigest(run);
    digestFlightStream(run.digest, flightStreamOf(run.flight, run.recordSlots()));
    digestIntoComparand(run.comparand, run.digest);
    int16_t status = 0;
    const SignatureVerdict verdict =
        verifyComparand(run.comparand, run.decrypted, run.flight.flightSignature, run.key, run.request.keys, status);

    const int code = flightCheckExitCode(verdict);
    run.say(DECRYPTING_TEXT);
    if (verdict == SignatureVerdict::UNTRUSTED_KEY) return run.fail(code);  // no status line: nothing was decrypted
    run.say(statusLineText(status));
    if (verdict == SignatureVerdict::UNDECRYPTABLE) return run.fail(code);
    run.say("Erzeuge " + std::to_string(run.flight.recordCount) + " Flugdaten-Signatur-Daten: OK\n");
    if (code != EXIT_OK) return run.fail(code);
    run.say(FLIGHT_UNCHANGED_TEXT);
    return EXIT_OK;
}

int writeIgc(Conversion& run, IgcDestination& destination)
{
    run.say("Konvertierung der Flugdaten: ");
    run.console.showProgress();
    if (!destination.open()) return run.fail(EXIT_CANNOT_WRITE, run.result.outputName);
    IgcContent content = igcContentOf(run.flight, run.recordSlots(), run.taskSignature, run.key, run.task);
    content.progress = &run.console;
    IgcSink& sink = destination.sink();
    if (writeIgcRecords(sink, content) == WriteStatus::UNKNOWN_RECORD) {
        return run.fail(EXIT_UNKNOWN_RECORD_KIND, run.request.argument);
    }
    if (sink.failed || !destination.commit()) return run.fail(EXIT_CANNOT_WRITE, run.result.outputName);
    run.say("OK\n");
    return EXIT_OK;
}

// The file is written and correct, but logverif rebuilds the key from the G records alone.
void warnAboutWideKey(Conversion& run)
{
    const unsigned bits = modulusBitCount(run.key);
    if (bits <= IGC_CARRIED_KEY_BITS) return;
    char text[512];
    std::snprintf(text, sizeof text, WIDE_KEY_WARNING, bits, run.result.outputName.c_str(),
                  unsigned{IGC_CARRIED_KEY_BITS});
    run.result.warnings.push_back({WarningCode::WIDE_KEY, text});
    run.console.write(ConsoleStream::ERR, std::string(text) + "\n");
}

// The output is the argument with the extension ".igc": for an argument that already has
// it (in any case) the output would replace the flight container itself.
bool outputWouldReplaceArgument(std::string_view argument)
{
    std::string extension = splitPath(argument).extension;
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".igc";
}

}  // namespace

void writeConverterBanner(ConsoleSink& console) { writeBanner(console, {CONVERTER_VERSION_LINE, CONVERTER_TITLE_LINE}); }

int checkConverterArgument(ConsoleSink& console, std::string_view argument)
{
    char explanation[SHORT_NAME_TEXT_SIZE];
    if (decodeShortName(argument, explanation) != NameResult::OK) {
        return writeFatalMessage(console, converterMessages(), EXIT_BAD_NAME, argument);
    }
    if (outputWouldReplaceArgument(argument)) {
        return writeFatalMessage(console, converterMessages(), EXIT_OUTPUT_IS_INPUT, argument);
    }
    console.write(ConsoleStream::OUT, "\n\"" + std::string(explanation) + "\"\n\n");
    return EXIT_OK;
}

ConversionResult runConversion(ConsoleSink& console, const ConversionRequest& request, IgcDestination& destination)
{
    ConversionResult result;
    const ConverterFileNames names = deriveFileNames(request.argument);
    result.outputName = names.outputFile;
    Conversion run(console, request, result);
    const std::string_view taskName = request.taskName.empty() ? std::string_view(names.taskFile) : request.taskName;
    result.exitCode = checkTask(run, taskName);
    if (result.exitCode == EXIT_OK) result.exitCode = readFlight(run);
    if (result.exitCode == EXIT_OK) result.exitCode = checkFlight(run);
    if (result.exitCode == EXIT_OK) result.exitCode = writeIgc(run, destination);
    if (result.exitCode == EXIT_OK) warnAboutWideKey(run);
    return result;
}

ConversionResult convertFlight(ConsoleSink& console, const ConversionRequest& request, IgcDestination& destination)
{
    writeConverterBanner(console);
    if (const int code = checkConverterArgument(console, request.argument)) {
        ConversionResult refused;
        refused.exitCode = code;
        return refused;
    }
    return runConversion(console, request, destination);
}
