#pragma once
// Whether logverif will be able to check the IGC file that logtrans is about to write.
// logverif rebuilds what the recorder signed from the lines of the file alone, so a signed
// value that the lines cannot carry, or that cannot be rebuilt from them, would make a
// genuine flight fail its check later. This is decided once both signatures were accepted
// and before anything is written; the decision says what becomes of the file and the code
// the run ends with:
//   EXIT_OK                      written; logverif passes it.
//   EXIT_UNKNOWN_RECORD_KIND     nothing written (an existing file is kept): a switch
//                                record that is neither on nor off, which no line carries.
//   EXIT_NOT_IN_COLUMNS          nothing written: a value wider than its column, which
//                                would move every later column of its line.
//   EXIT_FLIGHT_NOT_CHECKABLE    written as it stands, but logverif cannot check the
//                                flight data (it will call them changed).
//   EXIT_TASK_NOT_CHECKABLE      written with the task, which logverif cannot check (it
//                                will call the task changed); the flight data it can.
//   EXIT_TASK_OF_ANOTHER_FLIGHT  the task is signed for another day, another recorder or
//                                with another key than the flight: not this flight's
//                                declaration, so the file is written without it.
// Where several apply, the first in this order decides; a task of another flight is left
// out in every case.
#include <cstdint>
#include <span>
#include <string>

#include "dsf_reader.h"
#include "exit_codes.h"
#include "flight_record.h"
#include "signature.h"
#include "task_points.h"
#include "texts.h"

// What the converter holds once both signatures were accepted.
struct ConversionFacts {
    const FlightData& flight;
    std::span<const FlightRecord> records;  // the flight buffer; its first recordCount slots are the flight's
    const TaskState& task;                  // taskPresent: the task container was read and accepted
    const SignatureBlock& taskSignature;
    const PublicKey& taskKey;             // the key as the task container left it (zero without one)
    const PublicKey& key;                 // the key after both containers: the one the file carries
    std::span<const TrustedKey> trusted;  // the keys the run trusts
    // The comparand over which taskSignature was accepted with taskKey and `trusted`.
    // Where the task lines give it back and the file's key has taskKey's numbers, logverif's
    // task check is that very check and passes: its exponentiation is not made again.
    // Null: the check is made in full.
    const NumberArea* acceptedTaskComparand = nullptr;
};

struct ConversionDecision {
    int exitCode = EXIT_OK;
    bool writesFile = true;
    bool leavesOutTask = false;
    // What is wrong: lines in the run's language (code page 437) without the last line end,
    // one for the code and, when a task of another flight is left out under another code,
    // one for that.
    std::string detail;
};

[[nodiscard]] ConversionDecision decideConversion(const ConversionFacts& facts, Language language);

// The task out of what is written: no task records, and the task signature zero, as
// without a task container.
void leaveOutTask(TaskState& task, SignatureBlock& taskSignature);
