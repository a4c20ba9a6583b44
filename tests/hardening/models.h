#pragma once
// The two programs' runs in-process: the reading code of each, called in the order its
// driver calls it, with the exit code the driver would end with. Thousands of altered
// inputs go through these; the end-to-end tests hold a sample of them against the
// programs themselves, so that the models cannot drift from the drivers unnoticed. The
// converter's model is the library's conversion; the verifier's is its run itself
// (runVerification). The header speaks in bytes and text only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "texts.h"

struct TrustedKey;

using Bytes = std::vector<uint8_t>;

// The codes each program may end with on any input whose name is a valid short name.
inline bool isConverterCode(int c)
{
    return c == EXIT_OK || c == EXIT_UNKNOWN_TAG || c == EXIT_CANNOT_OPEN || c == EXIT_WRONG_FORMAT ||
           c == EXIT_CANNOT_DECRYPT || c == EXIT_CANNOT_WRITE || c == EXIT_FLIGHT_CHANGED ||
           c == EXIT_UNKNOWN_RECORD_KIND || c == EXIT_TOO_LARGE || c == EXIT_TASK_NOT_TEXT ||
           c == EXIT_NOT_IN_COLUMNS || c == EXIT_FLIGHT_NOT_CHECKABLE || c == EXIT_TASK_NOT_CHECKABLE ||
           c == EXIT_TASK_OF_ANOTHER_FLIGHT;
}
inline bool isVerifierCode(int c)
{
    return c == EXIT_OK || c == EXIT_UNKNOWN_TAG || c == EXIT_CANNOT_OPEN || c == EXIT_CANNOT_DECRYPT ||
           c == EXIT_FLIGHT_CHANGED || c == EXIT_TASK_CHANGED;
}

struct ConversionOutcome {
    int exitCode = -1;
    std::string igcText;  // what logtrans writes; empty when it writes no file
    std::string err;      // what logtrans writes on standard error, for the sample's names
    // For the codes decided once both checks passed (convertibility.h): the line or lines
    // that name why, as standard error shows them after the message.
    std::string detail;
};

// logtrans on a flight container and, when given, the task container beside it.
ConversionOutcome convertInProcess(const Bytes& flight, const std::optional<Bytes>& task,
                                   Language language = Language::GERMAN);

// logverif's exit code for an IGC file's bytes, and the line that names what differs
// (empty where none is named).
struct VerificationOutcome {
    int exitCode = -1;
    std::string namedLine;
};
VerificationOutcome verifyInProcessNamingTheLine(const std::string& igcText);
int verifyInProcess(const std::string& igcText);
// The whole verification of the text written to a file and read from there, as the
// program reads it.
VerificationOutcome verifyInProcessFromFile(const std::string& igcText);

// Sets the trusted keys of both models (the key lines' text), and gives them.
void trustKeysInProcess(const std::string& trustedKeysText);
std::span<const TrustedKey> keysInProcess();
