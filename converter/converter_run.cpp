#include "converter_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "converted_flight.h"
#include "convertibility.h"
#include "byte_source.h"
#include "dsf_reader.h"
#include "fatal_exit.h"
#include "igc_writer.h"
#include "output_file.h"
#include "input_file.h"
#include "md5.h"
#include "messages.h"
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
void checkTask(std::string taskFile)
{
    std::FILE* file = openTaskFile(taskFile);
    std::printf("\x99" "ffne Aufgabe %s: ", taskFile.c_str());
    if (file == nullptr) {
        std::printf("Failed\n");
        return;
    }
    startDigest();
    ByteSource input = sourceFromFile(file);
    if (readTaskContainer(input, state.task, state.taskSignature, state.key, state.digest, stdout) != DsfStatus::OK) {
        fatalExit(EXIT_TOO_LARGE, taskFile);
    }
    digestIntoComparand(state.comparand, state.digest);
    int16_t status = 0;
    const SignatureVerdict verdict =
        verifyComparand(state.comparand, state.decrypted, state.taskSignature, state.key, status);
    if (const int code = taskCheckExitCode(verdict)) fatalExit(code);
    std::fputs(TASK_UNCHANGED_TEXT, stdout);
    std::fclose(file);
    if (const int code = prepareAcceptedTask(state.task)) fatalExit(code, taskFile);
}

void readFlight(const std::string& argument)
{
    std::printf("\x99" "ffne Flugdaten %s: ", argument.c_str());
    std::FILE* file = openInputFile(argument.c_str());
    if (file == nullptr) fatalExit(EXIT_CANNOT_OPEN, argument);
    std::printf("OK\n");

    ByteSource input = sourceFromFile(file);
    if (!readHeaderLine(input)) fatalExit(EXIT_WRONG_FORMAT, argument);
    skipHeaderByte(input);

    std::printf("Alloziere Speicher: ");
    state.flightBuffer = newFlightBuffer();
    if (state.flightBuffer == nullptr) fatalExit(EXIT_NO_MEMORY);
    std::printf("OK\n");

    std::printf("Lese %s: ", argument.c_str());
    const DsfStatus status = readFlightTags(input, state.flight, state.key, FlightBuffer(state.flightBuffer, FLIGHT_BUFFER_SLOTS));
    if (status == DsfStatus::UNKNOWN_TAG) fatalExit(EXIT_UNKNOWN_TAG, argument);
    if (status == DsfStatus::TOO_LARGE) fatalExit(EXIT_TOO_LARGE, argument);
    std::printf("OK\n");
    std::fclose(file);
}

// The flight stream is digested before the check, which then runs in its fixed order;
// the console shows the steps as they are told: the decryption, then the digest.
void checkFlight()
{
    startDigest();
    digestFlightStream(state.digest, flightStreamOf(state.flight, flightBuffer()));
    digestIntoComparand(state.comparand, state.digest);
    int16_t status = 0;
    const SignatureVerdict verdict = verifyComparand(state.comparand, state.decrypted, state.flight.flightSignature, state.key, status);

    const int code = flightCheckExitCode(verdict);
    std::fputs(DECRYPTING_TEXT, stdout);
    if (verdict == SignatureVerdict::UNTRUSTED_KEY) fatalExit(code);  // no status line: nothing was decrypted
    printStatusLine(status);
    if (verdict == SignatureVerdict::UNDECRYPTABLE) fatalExit(code);
    std::printf("Erzeuge %d Flugdaten-Signatur-Daten: OK\n", state.flight.recordCount);
    if (code != EXIT_OK) fatalExit(code);
    std::fputs(FLIGHT_UNCHANGED_TEXT, stdout);
}

void convert(const std::string& argument, const std::string& outputFile)
{
    std::printf("Konvertierung der Flugdaten: ");
    std::fflush(stdout);
    const IgcContent input = igcContentOf(state.flight, flightBuffer(), state.taskSignature, state.key, state.task);
    const WriteStatus status = writeIgcFile(outputFile, input);
    if (status == WriteStatus::UNKNOWN_RECORD) fatalExit(EXIT_UNKNOWN_RECORD_KIND, argument);
    if (status != WriteStatus::WRITTEN) fatalExit(EXIT_CANNOT_WRITE, outputFile);
    std::printf("OK\n");
}

}  // namespace

int runConversion(const std::string& argument, const ConverterFileNames& names)
{
    state.task = emptyTaskState();
    state.flight = emptyFlightData();
    checkTask(names.taskFile);
    const PublicKey taskKey = state.key;  // the flight container's key parts replace it
    readFlight(argument);
    checkFlight();
    // ---- Whether logverif can check the file later (convertibility.h), decided here
    // once, before anything is written.
    const ConversionDecision decision = decideConversion(
        {state.flight, flightBuffer(), state.task, state.taskSignature, taskKey, state.key});
    if (!decision.writesFile) fatalExit(decision.exitCode, argument, decision.detail);
    if (decision.leavesOutTask) leaveOutTask(state.task, state.taskSignature);
    convert(argument, names.outputFile);
    if (decision.exitCode != EXIT_OK) fatalExit(decision.exitCode, names.outputFile, decision.detail);
    // ----
    ::operator delete(state.flightBuffer);
    state.flightBuffer = nullptr;
    std::fflush(stdout);
    return EXIT_OK;
}
