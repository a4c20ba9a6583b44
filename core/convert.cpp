#include "convert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "byte_source.h"
#include "console_output.h"
#include "converted_flight.h"
#include "convertibility.h"
#include "dsf_reader.h"
#include "exit_codes.h"
#include "file_names.h"
#include "igc_writer.h"
#include "md5.h"
#include "messages.h"
#include "missing_records.h"
#include "path_parts.h"
#include "prefault.h"
#include "short_name.h"
#include "task_decoding.h"

namespace {

// The flight record buffer: FLIGHT_BUFFER_SLOTS zeroed slots, in memory whose pages are
// mapped in one call. The slots are records of bytes, which come to life in the zeroed
// memory calloc hands out; memory fresh from the system is zero already, so that the
// buffer is not written over once more before the records are read into it.
struct RecordBufferDeleter {
    void operator()(FlightRecord* slots) const { std::free(slots); }
};
using RecordBuffer = std::unique_ptr<FlightRecord, RecordBufferDeleter>;
static_assert(std::is_aggregate_v<FlightRecord> && std::is_trivially_destructible_v<FlightRecord>,
              "a record lives in zeroed memory without a constructor's call");

RecordBuffer newRecordBuffer()
{
    void* memory = std::calloc(FLIGHT_BUFFER_SLOTS, sizeof(FlightRecord));
    if (memory == nullptr) return nullptr;
    prefaultPages({static_cast<std::byte*>(memory), FLIGHT_BUFFER_BYTES});
    return RecordBuffer(std::launder(static_cast<FlightRecord*>(memory)));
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
    const Texts& texts = textsFor(request.language);
    TaskState task = emptyTaskState();
    SignatureBlock taskSignature{};
    PublicKey key{};
    FlightData flight = emptyFlightData();
    NumberArea comparand{};
    NumberArea decrypted{};
    NumberArea acceptedTaskComparand{};  // what the task signature was accepted for
    Md5Context digest{};
    RecordBuffer records;

    void say(std::string_view text) { console.write(ConsoleStream::OUT, text); }
    // A step's text with a file's name, its control bytes escaped.
    void sayNamed(const char* format, std::string_view name)
    {
        writeFormatted(console, ConsoleStream::OUT, format, escapeControlBytes(name));
    }
    // The fatal message of `code` on standard error, then `detail` when there is one;
    // returns the code.
    int fail(int code, std::string_view text = {}, std::string_view detail = {})
    {
        return writeFatalMessage(console, texts.converter.messages, code, text, detail);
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
    run.sayNamed(run.texts.openingTask, taskName);
    switch (file.status) {
        case InputStatus::OK: break;
        case InputStatus::CANNOT_OPEN: run.say(run.texts.taskNotOpened); return EXIT_OK;
        case InputStatus::TOO_LARGE: return run.fail(EXIT_TOO_LARGE, taskName);
        case InputStatus::NOT_REGULAR: return run.fail(EXIT_CANNOT_OPEN, taskName);
        // The file opened: dropping its declaration unnoticed would be wrong.
        case InputStatus::READ_ERROR: return run.fail(EXIT_CANNOT_READ, taskName);
    }
    startDigest(run);
    ByteSource input = sourceFromBytes(file.bytes);
    if (readTaskContainer(input, run.task, run.taskSignature, run.key, run.digest, &run.console,
                          run.request.language) != DsfStatus::OK) {
        return run.fail(EXIT_TOO_LARGE, taskName);
    }
    digestIntoComparand(run.comparand, run.digest);
    int16_t status = 0;
    const SignatureVerdict verdict =
        verifyComparand(run.comparand, run.decrypted, run.taskSignature, run.key, run.request.keys, status);
    if (const int code = taskCheckExitCode(verdict)) {
        // The task's own message for its code 9: the flight data have not been read yet.
        const std::string note = missingRecordsNote(run.taskSignature, run.key, taskName, run.request.language);
        if (code == EXIT_FLIGHT_CHANGED)
            return writeFatalMessageText(run.console, code, run.texts.taskChanged, {}, note);
        return run.fail(code, {}, note);
    }
    run.say(run.texts.taskUnchanged);
    run.acceptedTaskComparand = run.comparand;
    if (const int code = prepareAcceptedTask(run.task)) return run.fail(code, taskName);
    return EXIT_OK;
}

int readFlight(Conversion& run)
{
    const std::string_view argument = run.request.argument;
    const InputBytes& file = run.request.flight;
    run.sayNamed(run.texts.openingFlight, argument);
    switch (file.status) {
        case InputStatus::OK: break;
        case InputStatus::TOO_LARGE: return run.fail(EXIT_TOO_LARGE, argument);
        case InputStatus::CANNOT_OPEN:
        case InputStatus::NOT_REGULAR: return run.fail(EXIT_CANNOT_OPEN, argument);
        case InputStatus::READ_ERROR: return run.fail(EXIT_CANNOT_READ, argument);
    }
    run.say(run.texts.ok);

    ByteSource input = sourceFromBytes(file.bytes);
    if (!readHeaderLine(input)) return run.fail(EXIT_WRONG_FORMAT, argument);
    skipHeaderByte(input);

    run.say(run.texts.allocating);
    run.records = newRecordBuffer();
    if (!run.records) return run.fail(EXIT_NO_MEMORY);
    run.say(run.texts.ok);

    run.sayNamed(run.texts.reading, argument);
    const DsfStatus status =
        readFlightTags(input, run.flight, run.key, FlightBuffer(run.records.get(), FLIGHT_BUFFER_SLOTS));
    if (status == DsfStatus::UNKNOWN_TAG) return run.fail(EXIT_UNKNOWN_TAG, argument);
    if (status == DsfStatus::TOO_LARGE) return run.fail(EXIT_TOO_LARGE, argument);
    run.say(run.texts.ok);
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
    const std::string note = code == EXIT_OK ? std::string()
                                             : missingRecordsNote(run.flight.flightSignature, run.key,
                                                                  run.request.argument, run.request.language);
    run.say(run.texts.decrypting);
    if (verdict == SignatureVerdict::UNTRUSTED_KEY) return run.fail(code, {}, note);  // nothing was decrypted
    run.say(statusLineText(status, run.texts));
    if (verdict == SignatureVerdict::UNDECRYPTABLE) return run.fail(code, {}, note);
    run.say(formatText(run.texts.digesting, run.flight.recordCount));
    run.say(run.texts.ok);
    if (code != EXIT_OK) return run.fail(code, {}, note);
    run.say(run.texts.flightUnchanged);
    return EXIT_OK;
}

int writeIgc(Conversion& run, IgcDestination& destination)
{
    run.say(run.texts.converting);
    run.console.showProgress();
    if (!destination.open()) return run.fail(EXIT_CANNOT_WRITE, run.result.outputName);
    IgcContent content = igcContentOf(run.flight, run.recordSlots(), run.taskSignature, run.key, run.task);
    content.progress = &run.console;
    IgcSink& sink = destination.sink();
    if (writeIgcRecords(sink, content) == WriteStatus::UNKNOWN_RECORD) {
        return run.fail(EXIT_UNKNOWN_RECORD_KIND, run.request.argument);
    }
    if (sink.failed() || !destination.commit()) return run.fail(EXIT_CANNOT_WRITE, run.result.outputName);
    run.say(run.texts.ok);
    return EXIT_OK;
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

void writeConverterBanner(ConsoleSink& console, Language language)
{
    const ProgramTexts& program = textsFor(language).converter;
    writeBanner(console, {program.versionLine, program.titleLine});
}

int checkConverterArgument(ConsoleSink& console, std::string_view argument, Language language)
{
    const Texts& texts = textsFor(language);
    char explanation[SHORT_NAME_TEXT_SIZE];
    if (decodeShortName(argument, explanation, nullptr, language) != NameResult::OK) {
        return writeFatalMessage(console, texts.converter.messages, EXIT_BAD_NAME, argument, texts.converter.nameHint);
    }
    if (outputWouldReplaceArgument(argument)) {
        return writeFatalMessage(console, texts.converter.messages, EXIT_OUTPUT_IS_INPUT, argument);
    }
    console.write(ConsoleStream::OUT, formatText(texts.explanationLine, explanation));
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
    const PublicKey taskKey = run.key;  // the flight container's key parts replace it
    if (result.exitCode == EXIT_OK) result.exitCode = readFlight(run);
    if (result.exitCode == EXIT_OK) result.exitCode = checkFlight(run);
    if (result.exitCode != EXIT_OK) return result;
    // Whether logverif can check the file later, decided once, before anything is written.
    const ConversionDecision decision = decideConversion({run.flight, run.recordSlots(), run.task, run.taskSignature,
                                                          taskKey, run.key, request.keys, &run.acceptedTaskComparand},
                                                         request.language);
    result.detail = decision.detail;
    if (!decision.writesFile) {
        result.exitCode = run.fail(decision.exitCode, request.argument, decision.detail);
        return result;
    }
    if (decision.leavesOutTask) leaveOutTask(run.task, run.taskSignature);
    result.exitCode = writeIgc(run, destination);
    if (result.exitCode == EXIT_OK && decision.exitCode != EXIT_OK) {
        result.exitCode = run.fail(decision.exitCode, result.outputName, decision.detail);
    }
    return result;
}

ConversionResult convertFlight(ConsoleSink& console, const ConversionRequest& request, IgcDestination& destination)
{
    writeConverterBanner(console, request.language);
    if (const int code = checkConverterArgument(console, request.argument, request.language)) {
        ConversionResult refused;
        refused.exitCode = code;
        return refused;
    }
    return runConversion(console, request, destination);
}
