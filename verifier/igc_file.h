#pragma once
// Reading a whole IGC file: every line dispatched by its first letter, the flight
// stream fed to the sink, the task block rebuilt, the signatures and the key collected.
// Nothing here ends the process; the driver turns the status into an exit code.
#include <string_view>

#include "flight_stream.h"
#include "igc_line_reader.h"
#include "signature.h"
#include "task_rebuild.h"

constexpr int READ_OK = 0;
constexpr int READ_UNKNOWN_RECORD = 2;  // a line whose first character has no handler

struct VerifierState {
    FlightReading flight;
    TaskReading task;
    SignatureBlock flightSignature{};
    SignatureBlock taskSignature{};
    PublicKey key{};  // its bit count is neither set nor read
};

// One line as readIgcLine returned it. READ_UNKNOWN_RECORD for an empty line and for a
// first character other than a letter from A to M in either case.
int dispatchIgcLine(VerifierState& state, std::string_view line);

// Every line of `input`, then the end-of-file step of the flight stream (and the marker
// when the file holds task point records but no task). Stops at the
// first line that dispatchIgcLine refuses and returns READ_UNKNOWN_RECORD; later lines
// are not read and the end-of-file step is not made.
int readIgcFile(VerifierState& state, IgcInput& input);
