#pragma once
// The digests of an IGC file's two checks: the flight stream rebuilt from the flight
// lines, and the task block rebuilt from the task lines with its tail completed from
// the flight. Both are held against their signatures with the key from the G records
// by the one check of both programs, verifyComparand (signature.h).
#include <cstdint>

#include "igc_file.h"
#include "signature.h"

// The digest of the rebuilt flight stream, placed in the comparand.
void digestRebuiltFlight(const VerifierState& state, NumberArea& comparand);

// The rebuilt block with the flight's date and serial number in its tail; its digest,
// placed in the comparand.
void digestRebuiltTask(const VerifierState& state, NumberArea& comparand);
