#pragma once
// The two programs' runs in-process: the reading code of each, called in the order its
// driver calls it, with the exit code the driver would end with. Thousands of altered
// inputs go through these; the end-to-end tests hold a sample of them against the
// programs themselves, so that the models cannot drift from the drivers unnoticed. The
// verifier's model is its run itself (runVerification); the header speaks in bytes and
// text only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The exit codes of both programs (the source folders of both are on this program's
// include path, and both have a fatal_exit.h, so the tests spell the codes here).
namespace code {
constexpr int OK = 0;
constexpr int UNKNOWN_TAG = 2;        // logtrans: a flight container tag; logverif: a line's first letter
constexpr int USAGE = 3;
constexpr int CANNOT_OPEN = 4;
constexpr int BAD_NAME = 5;
constexpr int NOT_DSF = 6;            // logtrans only
constexpr int CANNOT_DECRYPT = 7;
constexpr int CANNOT_WRITE = 8;       // logtrans only
constexpr int CHANGED = 9;            // the flight data (logtrans: or the task) were changed
constexpr int TASK_CHANGED = 10;      // logverif only
constexpr int UNKNOWN_RECORD = 11;    // logtrans: a flight record of unknown kind
constexpr int TOO_LARGE = 12;         // logtrans: a block beyond its area
constexpr int OUTPUT_IS_INPUT = 13;   // logtrans
constexpr int TASK_NOT_TEXT = 14;     // logtrans: a task text holds a control byte
}  // namespace code

// The codes each program may end with on any input whose name is a valid short name.
inline bool isConverterCode(int c)
{
    return c == code::OK || c == code::UNKNOWN_TAG || c == code::CANNOT_OPEN || c == code::NOT_DSF ||
           c == code::CANNOT_DECRYPT || c == code::CANNOT_WRITE || c == code::CHANGED ||
           c == code::UNKNOWN_RECORD || c == code::TOO_LARGE || c == code::TASK_NOT_TEXT;
}
inline bool isVerifierCode(int c)
{
    return c == code::OK || c == code::UNKNOWN_TAG || c == code::CANNOT_OPEN || c == code::CANNOT_DECRYPT ||
           c == code::CHANGED || c == code::TASK_CHANGED;
}

struct ConversionOutcome {
    int exitCode = -1;
    std::string igcText;  // what logtrans writes; empty unless exitCode is 0
};

// logtrans on a flight container and, when given, the task container beside it.
ConversionOutcome convertInProcess(const Bytes& flight, const std::optional<Bytes>& task);

// logverif's exit code for an IGC file's bytes, and the line that names what differs
// (empty where none is named).
struct VerificationOutcome {
    int exitCode = -1;
    std::string namedLine;
};
VerificationOutcome verifyInProcessNamingTheLine(const std::string& igcText);
int verifyInProcess(const std::string& igcText);

// Sets the program-wide trusted keys for both models (the key lines' text).
void trustKeysInProcess(const std::string& trustedKeysText);
