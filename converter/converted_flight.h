#pragma once
// What the converter makes of a flight container it read: the stream its signature
// covers, and the content of the IGC file. The program, its model in the tests and the
// fuzz targets build both with these, so all of them check and write alike.
#include <span>

#include "dsf_reader.h"
#include "igc_writer.h"
#include "signed_streams.h"

// `records`: the flight buffer, of which the first recordCount slots are the flight's.
FlightStream flightStreamOf(const FlightData& flight, std::span<const FlightRecord> records);

// Points into `flight`, `taskSignature`, `key` and `task`, which must outlive it.
IgcContent igcContentOf(const FlightData& flight, std::span<const FlightRecord> records,
                        const SignatureBlock& taskSignature, const PublicKey& key, const TaskState& task);
