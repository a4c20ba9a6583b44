#include "models.h"

#include <cstring>
#include <memory>

#include "converted_flight.h"
#include "convertibility.h"
#include "byte_source.h"
#include "dsf_reader.h"
#include "igc_writer.h"
#include "md5.h"
#include "signature.h"
#include "task_decoding.h"
#include "trusted_keys.h"

namespace {

struct Run {
    TaskState task = emptyTaskState();
    SignatureBlock taskSignature{};
    PublicKey key{};
    FlightData flight = emptyFlightData();
    NumberArea comparand{};
    NumberArea decrypted{};
    Md5Context digest{};
    std::unique_ptr<FlightRecord[]> records;
};

int checkTask(Run& run, const Bytes& bytes)
{
    md5Init(run.digest);
    ByteSource input = sourceFromBytes(bytes);
    if (readTaskContainer(input, run.task, run.taskSignature, run.key, run.digest, nullptr) != DsfStatus::OK) {
        return EXIT_TOO_LARGE;
    }
    digestIntoComparand(run.comparand, run.digest);
    int16_t status = 0;
    if (const int code = taskCheckExitCode(
            verifyComparand(run.comparand, run.decrypted, run.taskSignature, run.key, status))) {
        return code;
    }
    return prepareAcceptedTask(run.task);
}

int readFlight(Run& run, const Bytes& bytes)
{
    ByteSource input = sourceFromBytes(bytes);
    if (!readHeaderLine(input)) return EXIT_WRONG_FORMAT;
    skipHeaderByte(input);
    run.records.reset(new FlightRecord[FLIGHT_BUFFER_SLOTS]());
    const DsfStatus status = readFlightTags(input, run.flight, run.key, FlightBuffer(run.records.get(), FLIGHT_BUFFER_SLOTS));
    if (status == DsfStatus::UNKNOWN_TAG) return EXIT_UNKNOWN_TAG;
    if (status == DsfStatus::TOO_LARGE) return EXIT_TOO_LARGE;
    return EXIT_OK;
}

int checkFlight(Run& run)
{
    run.comparand = NumberArea{};
    md5Init(run.digest);
    digestFlightStream(run.digest, flightStreamOf(run.flight, std::span<const FlightRecord>(run.records.get(), FLIGHT_BUFFER_SLOTS)));
    digestIntoComparand(run.comparand, run.digest);
    int16_t status = 0;
    return flightCheckExitCode(verifyComparand(run.comparand, run.decrypted, run.flight.flightSignature, run.key, status));
}

}  // namespace

void trustKeysInProcess(const std::string& trustedKeysText)
{
    setTrustedKeys(parseTrustedKeys(trustedKeysText, TRUSTED_KEYS_FILE_NAME, nullptr));
}

ConversionOutcome convertInProcess(const Bytes& flight, const std::optional<Bytes>& task)
{
    Run run;
    ConversionOutcome outcome;
    if (task) {
        outcome.exitCode = checkTask(run, *task);
        if (outcome.exitCode != EXIT_OK) return outcome;
    }
    const PublicKey taskKey = run.key;
    outcome.exitCode = readFlight(run, flight);
    if (outcome.exitCode != EXIT_OK) return outcome;
    outcome.exitCode = checkFlight(run);
    if (outcome.exitCode != EXIT_OK) return outcome;
    const std::span<const FlightRecord> records(run.records.get(), FLIGHT_BUFFER_SLOTS);
    const ConversionDecision decision =
        decideConversion({run.flight, records, run.task, run.taskSignature, taskKey, run.key});
    outcome.exitCode = decision.exitCode;
    outcome.detail = decision.detail;
    if (!decision.writesFile) return outcome;
    if (decision.leavesOutTask) leaveOutTask(run.task, run.taskSignature);

    IgcContent input = igcContentOf(run.flight, records, run.taskSignature, run.key, run.task);
    input.showProgress = false;  // the spinner is the program's, not the model's
    IgcSink sink = stringSink(outcome.igcText);
    if (writeIgcRecords(sink, input) != WriteStatus::WRITTEN) {
        outcome.exitCode = EXIT_UNKNOWN_RECORD_KIND;
        outcome.igcText.clear();
    }
    return outcome;
}
