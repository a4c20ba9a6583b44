#include "models.h"

#include <cstring>
#include <memory>

#include "byte_order.h"
#include "dsf_input.h"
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
    DsfInput input = memoryInput(bytes);
    if (readTaskContainer(input, run.task, run.taskSignature, run.key, run.digest, nullptr) != DSF_OK) {
        return code::TOO_LARGE;
    }
    digestIntoComparand(run.comparand, run.digest);
    if (!isTrustedKey(run.key)) return code::CHANGED;
    if (decryptSignature(run.decrypted, run.taskSignature, run.key) != 0) return code::CHANGED;
    if (compareNumberAreas(run.comparand, run.decrypted) != 0) return code::CHANGED;
    parseTaskPoints(run.task);
    trimTaskSlots(run.task);
    if (!taskRecordsAreText(run.task)) return code::TASK_NOT_TEXT;
    run.task.taskPresent = true;
    return code::OK;
}

int readFlight(Run& run, const Bytes& bytes)
{
    DsfInput input = memoryInput(bytes);
    if (!readHeaderLine(input)) return code::NOT_DSF;
    skipHeaderByte(input);
    run.records.reset(new FlightRecord[FLIGHT_BUFFER_SLOTS]());
    int status = readFlightTags(input, run.flight, run.key, FlightBuffer(run.records.get(), FLIGHT_BUFFER_SLOTS));
    if (status == DSF_UNKNOWN_TAG) return code::UNKNOWN_TAG;
    if (status == DSF_TOO_LARGE) return code::TOO_LARGE;
    return code::OK;
}

int checkFlight(Run& run)
{
    if (!isTrustedKey(run.key)) return code::CANNOT_DECRYPT;
    if (decryptSignature(run.decrypted, run.flight.flightSignature, run.key) != 0) return code::CANNOT_DECRYPT;
    run.comparand = NumberArea{};
    md5Init(run.digest);
    uint8_t serial[4];
    storeLe32(serial, static_cast<uint32_t>(run.flight.serialNumber));
    md5Update(run.digest, serial, sizeof serial);
    if (isExtendedForm(run.flight.containerVersion)) {
        uint8_t dateAndDatum[5] = {run.flight.flightDate.day, run.flight.flightDate.month, 0, 0, run.flight.gpsDatum};
        storeLe16(dateAndDatum + 2, run.flight.flightDate.year);
        md5Update(run.digest, dateAndDatum, sizeof dateAndDatum);
    }
    for (std::size_t i = 0; i < run.flight.recordCount; ++i) {
        md5Update(run.digest, run.records[i].bytes.data(), run.flight.recordSize);
    }
    digestIntoComparand(run.comparand, run.digest);
    return compareNumberAreas(run.comparand, run.decrypted) == 0 ? code::OK : code::CHANGED;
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
        if (outcome.exitCode != code::OK) return outcome;
    }
    outcome.exitCode = readFlight(run, flight);
    if (outcome.exitCode != code::OK) return outcome;
    outcome.exitCode = checkFlight(run);
    if (outcome.exitCode != code::OK) return outcome;

    IgcInput input;
    input.serialNumber = run.flight.serialNumber;
    input.flightDate = run.flight.flightDate;
    input.containerVersion = run.flight.containerVersion;
    input.recordCount = run.flight.recordCount;
    input.flightBuffer = std::span<const FlightRecord>(run.records.get(), FLIGHT_BUFFER_SLOTS);
    input.flightSignature = &run.flight.flightSignature;
    input.taskSignature = &run.taskSignature;
    input.key = &run.key;
    input.task = &run.task;
    IgcSink sink = stringSink(outcome.igcText);
    if (writeIgcRecords(sink, input) != IGC_WRITTEN) {
        outcome.exitCode = code::UNKNOWN_RECORD;
        outcome.igcText.clear();
    }
    return outcome;
}
