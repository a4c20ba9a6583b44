/*
 * Gathers a decoded flight into the inputs for signature checking and for IGC output, and turns
 * check results into exit codes. The two builders only copy fields and refer to the caller's data,
 * while the two verdict functions differ in how they treat an undecryptable signature.
 */
#include "converted_flight.h"

#include <algorithm>

FlightStream flightStreamOf(const FlightData& flight, std::span<const FlightRecord> records)
{
    FlightStream stream;
    stream.serialNumber = flight.serialNumber;
    stream.flightDate = flight.flightDate;
    stream.gpsDatum = flight.gpsDatum;
    stream.containerVersion = flight.containerVersion;
    stream.recordSize = flight.recordSize;
    // first() is undefined beyond the span's size, so the count is capped: a recordCount of 500
    // with 300 records gives 300.
    stream.records = records.first(std::min<std::size_t>(flight.recordCount, records.size()));
    return stream;
}

IgcContent igcContentOf(const FlightData& flight, std::span<const FlightRecord> records,
                        const SignatureBlock& taskSignature, const PublicKey& key, const TaskState& task)
{
    IgcContent content;
    content.serialNumber = flight.serialNumber;
    content.flightDate = flight.flightDate;
    content.containerVersion = flight.containerVersion;
    content.recordCount = flight.recordCount;
    content.flightBuffer = records;
    // Addresses are stored from here on, so flight, signature, key and task must outlive the
    // returned content.
    content.flightSignature = &flight.flightSignature;
    content.taskSignature = &taskSignature;
    content.key = &key;
    content.task = &task;
    return content;
}

int taskCheckExitCode(SignatureVerdict verdict)
{
    switch (verdict) {
        case SignatureVerdict::VALID: return EXIT_OK;
        case SignatureVerdict::UNTRUSTED_KEY: return EXIT_CANNOT_DECRYPT;
        // Unlike in flightCheckExitCode, an undecryptable task signature counts as a mismatch.
        case SignatureVerdict::UNDECRYPTABLE:
        case SignatureVerdict::MISMATCH: break;
    }
    return EXIT_FLIGHT_CHANGED;
}

int flightCheckExitCode(SignatureVerdict verdict)
{
    switch (verdict) {
        case SignatureVerdict::VALID: return EXIT_OK;
        case SignatureVerdict::UNTRUSTED_KEY:
        case SignatureVerdict::UNDECRYPTABLE: return EXIT_CANNOT_DECRYPT;
        case SignatureVerdict::MISMATCH: break;
    }
    return EXIT_FLIGHT_CHANGED;
}

int prepareAcceptedTask(TaskState& task)
{
    prepareWrittenTask(task);
    // A CR, LF or other control byte in a text that the H or C records carry would let IGC
    // readers see other lines than the ones written.
    if (taskRecordsAreText(task)) return EXIT_OK;
    // On refusal the task is marked absent, but prepareWrittenTask's changes stay.
    task.taskPresent = false;
    return EXIT_TASK_NOT_TEXT;
}
