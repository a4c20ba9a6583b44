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
    content.flightSignature = &flight.flightSignature;
    content.taskSignature = &taskSignature;
    content.key = &key;
    content.task = &task;
    return content;
}
