#pragma once
// Reading a whole IGC file: every line dispatched by its first letter, the flight and the
// task rebuilt, the signatures and the key collected. Nothing here ends the process; the
// driver turns the status into an exit code.
#include <string_view>

#include "flight_rebuild.h"
#include "held_lines.h"
#include "igc_line_reader.h"
#include "signature.h"
#include "task_points.h"
#include "task_rebuild.h"

enum class ReadStatus : uint8_t {
    OK = 0,
    UNKNOWN_RECORD = 2,  // a line whose first character has no handler
};

struct VerifierState {
    FlightReading flight;
    TaskReading task;
    SignatureBlock flightSignature{};
    SignatureBlock taskSignature{};
    PublicKey key{};  // its bit count is neither set nor read
    HeldLines held;   // what the comparison needs of the lines (held_lines.h)
    // The task as the converter would hold it after reading the rebuilt block (empty without
    // a task): prepared once the file is read, for the comparison and the facts.
    TaskState writtenTask = emptyTaskState();
};

// One line as read: blanks and tabs at its start are passed over, then its first
// character, in either case, chooses the handler. ReadStatus::UNKNOWN_RECORD for an empty line
// and for a first character other than a letter from A to M.
[[nodiscard]] ReadStatus dispatchIgcLine(VerifierState& state, std::string_view line);

// Every line of `source`, then the written task prepared. Stops at the first line that
// dispatchIgcLine refuses and returns ReadStatus::UNKNOWN_RECORD; later lines are not read.
[[nodiscard]] ReadStatus readIgcFile(VerifierState& state, ByteSource& source);
