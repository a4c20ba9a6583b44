#pragma once
// What the converter makes of a flight container it read: the stream its signature
// covers, and the content of the IGC file. The program, its model in the tests and the
// fuzz targets build both with these, so all of them check and write alike.
#include <span>

#include "dsf_reader.h"
#include "exit_codes.h"
#include "igc_writer.h"
#include "signed_streams.h"

// `records`: the flight buffer, of which the first recordCount slots are the flight's.
FlightStream flightStreamOf(const FlightData& flight, std::span<const FlightRecord> records);

// The exit code a check ends the run with, EXIT_OK when the signature is accepted. A task
// under a key that is not trusted ends as the flight's does (the signature cannot be
// decrypted, which says nothing about the data); a task signature that does not decrypt
// or does not match ends with "changed".
int taskCheckExitCode(SignatureVerdict verdict);
int flightCheckExitCode(SignatureVerdict verdict);

// After the task signature was accepted: the points decoded from the slots, the slots cut
// for the H records, and the texts checked; EXIT_OK and taskPresent set, or
// EXIT_TASK_NOT_TEXT when a text the H or C records carry holds a control byte.
int prepareAcceptedTask(TaskState& task);

// Points into `flight`, `taskSignature`, `key` and `task`, which must outlive it.
IgcContent igcContentOf(const FlightData& flight, std::span<const FlightRecord> records,
                        const SignatureBlock& taskSignature, const PublicKey& key, const TaskState& task);
