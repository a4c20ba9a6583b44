#include "converter_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "converted_flight.h"
#include "byte_source.h"
#include "console_output.h"
#include "dsf_reader.h"
#include "fatal_exit.h"
#include "igc_writer.h"
#include "output_file.h"
#include "input_file.h"
#include "md5.h"
#include "messages.h"
#include "missing_records.h"
#include "prefault.h"
#include "signature.h"
#include "task_decoding.h"
#include "trusted_keys.h"

namespace {

// The run's state, program-wide for its whole length (a fatal exit leaves it to the end
// of the process). All number areas start zero whether or not a task container exists.
struct ConverterState {
    TaskState task;
    SignatureBlock taskSignature;
    PublicKey key;
    FlightData flight;
    NumberArea comparand;
    NumberArea decrypted;
    Md5Context digest;
    FlightRecord* flightBuffer;  // FLIGHT_BUFFER_SLOTS zeroed slots once allocated
};

ConverterState state;

std::span<const FlightRecord> flightBuffer() { return {state.flightBuffer, FLIGHT_BUFFER_SLOTS}; }

// The zeroed slots, in memory whose pages are mapped in one call before they are zeroed;
// nullptr when there is no memory for them.
FlightRecord* newFlightBuffer()
{
    void* memory = ::operator new(FLIGHT_BUFFER_BYTES, std::nothrow);
    if (memory == nullptr) return nullptr;
    prefaultPages({static_cast<std::byte*>(memory), FLIGHT_BUFFER_BYTES});
    auto* slots = static_cast<FlightRecord*>(memory);
    std::uninitialized_value_construct_n(slots, FLIGHT_BUFFER_SLOTS);
    return std::launder(slots);
}

void startDigest()
{
    std::memset(&state.comparand, 0, sizeof state.comparand);
    md5Init(state.digest);
}

// The task container under the first of its names that opens; `taskFile` becomes the
// name opened (it stays the derived name when none opens).
std::FILE* openTaskFile(std::string& taskFile)
{
    for (const std::string& name : taskFileCandidates(taskFile)) {
        std::FILE* file = openInputFile(name.c_str());
        if (file != nullptr) {
            taskFile = name;
            return file;
        }
    }
    return nullptr;
}

// The task pass. Without a task file the run goes on without a task.
void checkTask(std::string taskFile, Language language)
{
    const Texts& texts = textsFor(language);
    std::FILE* file = openTaskFile(taskFile);
    consolePrintf(stdout, texts.openingTask, escapeControlBytes(taskFile).c_str());
    if (file == nullptr) {
        consoleWrite(stdout, texts.taskNotOpened);
        return;
    }
    startDigest();
    ByteSource input = sourceFromFile(file);
    if (readTaskContainer(input, state.task, state.taskSignature, state.key, state.digest, stdout, language) !=
        DsfStatus::OK) {
        fatalExit(EXIT_TOO_LARGE, taskFile);
    }
    digestIntoComparand(state.comparand, state.digest);
    int16_t status = 0;
    const SignatureVerdict verdict =
        verifyComparand(state.comparand, state.decrypted, state.taskSignature, state.key, status);
    if (const int code = taskCheckExitCode(verdict)) {
        // The task's own message for its code 9: the flight data have not been read yet.
        const std::string note = missingRecordsNote(state.taskSignature, state.key, taskFile, language);
        if (code == EXIT_FLIGHT_CHANGED) fatalExitWithMessage(code, texts.taskChanged, {}, note);
        fatalExit(code, {}, note);
    }
    consoleWrite(stdout, texts.taskUnchanged);
    std::fclose(file);
    if (const int code = prepareAcceptedTask(state.task)) fatalExit(code, taskFile);
}

void readFlight(const std::string& argument, const Texts& texts)
{
    const std::string shownArgument = escapeControlBytes(argument);
    consolePrintf(stdout, texts.openingFlight, shownArgument.c_str());
    std::FILE* file = openInputFile(argument.c_str());
    if (file == nullptr) fatalExit(EXIT_CANNOT_OPEN, argument);
    consoleWrite(stdout, texts.ok);

    ByteSource input = sourceFromFile(file);
    if (!readHeaderLine(input)) fatalExit(EXIT_WRONG_FORMAT, argument);
    skipHeaderByte(input);

    consoleWrite(stdout, texts.allocating);
    state.flightBuffer = newFlightBuffer();
    if (state.flightBuffer == nullptr) fatalExit(EXIT_NO_MEMORY);
    consoleWrite(stdout, texts.ok);

    consolePrintf(stdout, texts.reading, shownArgument.c_str());
    const DsfStatus status = readFlightTags(input, state.flight, state.key, FlightBuffer(state.flightBuffer, FLIGHT_BUFFER_SLOTS));
    if (status == DsfStatus::UNKNOWN_TAG) fatalExit(EXIT_UNKNOWN_TAG, argument);
    if (status == DsfStatus::TOO_LARGE) fatalExit(EXIT_TOO_LARGE, argument);
    consoleWrite(stdout, texts.ok);
    std::fclose(file);
}

// The flight stream is digested before the check, which then runs in its fixed order;
// the console shows the steps as they are told: the decryption, then the digest.
void checkFlight(const std::string& argument, Language language)
{
    const Texts& texts = textsFor(language);
    startDigest();
    digestFlightStream(state.digest, flightStreamOf(state.flight, flightBuffer()));
    digestIntoComparand(state.comparand, state.digest);
    int16_t status = 0;
    const SignatureVerdict verdict = verifyComparand(state.comparand, state.decrypted, state.flight.flightSignature, state.key, status);

    const int code = flightCheckExitCode(verdict);
    const std::string note = code == EXIT_OK ? std::string()
                                             : missingRecordsNote(state.flight.flightSignature, state.key, argument,
                                                                  language);
    consoleWrite(stdout, texts.decrypting);
    if (verdict == SignatureVerdict::UNTRUSTED_KEY) fatalExit(code, {}, note);  // no status line: nothing was decrypted
    printStatusLine(status, texts);
    if (verdict == SignatureVerdict::UNDECRYPTABLE) fatalExit(code, {}, note);
    consolePrintf(stdout, texts.digesting, state.flight.recordCount);
    consoleWrite(stdout, texts.ok);
    if (code != EXIT_OK) fatalExit(code, {}, note);
    consoleWrite(stdout, texts.flightUnchanged);
}

void convert(const std::string& argument, const std::string& outputFile, const Texts& texts)
{
    consoleWrite(stdout, texts.converting);
    std::fflush(stdout);
    const IgcContent input = igcContentOf(state.flight, flightBuffer(), state.taskSignature, state.key, state.task);
    const WriteStatus status = writeIgcFile(outputFile, input);
    if (status == WriteStatus::UNKNOWN_RECORD) fatalExit(EXIT_UNKNOWN_RECORD_KIND, argument);
    if (status != WriteStatus::WRITTEN) fatalExit(EXIT_CANNOT_WRITE, outputFile);
    consoleWrite(stdout, texts.ok);
}

// The file is written and correct, but logverif rebuilds the key from the G records alone.
void warnAboutWideKey(const std::string& outputFile, const Texts& texts)
{
    const unsigned bits = modulusBitCount(state.key);
    if (bits <= IGC_CARRIED_KEY_BITS) return;
    std::fflush(stdout);
    consolePrintf(stderr, texts.wideKeyWarning, bits, escapeControlBytes(outputFile).c_str(),
                  unsigned{IGC_CARRIED_KEY_BITS});
    std::fflush(stderr);
}

}  // namespace

int runConversion(const std::string& argument, const ConverterFileNames& names, Language language)
{
    const Texts& texts = textsFor(language);
    state.task = emptyTaskState();
    state.flight = emptyFlightData();
    checkTask(names.taskFile, language);
    readFlight(argument, texts);
    checkFlight(argument, language);
    convert(argument, names.outputFile, texts);
    warnAboutWideKey(names.outputFile, texts);
    ::operator delete(state.flightBuffer);
    state.flightBuffer = nullptr;
    std::fflush(stdout);
    return EXIT_OK;
}
