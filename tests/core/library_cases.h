#pragma once
// Inputs that both programs and the library's calls are run on, and the library's
// results in the programs' terms: exit code, both console streams, the IGC file.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct ConversionCase {
    std::string what;
    std::string flightName;
    Bytes flight;
    std::optional<Bytes> task;  // the task container beside the flight's
    std::string keysText;       // the key file's text
    int exitCode = 0;           // what logtrans ends with
};

struct VerificationCase {
    std::string what;
    std::string fileName;
    std::string igc;
    std::string keysText;
    int exitCode = 0;  // what logverif ends with
};

// The bundled sample, a fixture flight with and without its task, a changed record, a
// changed task, an untrusted key, a key wider than the file carries, an unknown tag, a
// file that is no container, a name that is none.
std::vector<ConversionCase> conversionCases();
// The fixture flight's IGC file first (genuine, with its task), then changed, cut,
// renamed, untrusted and misnamed forms of it, and the flight without task in both forms.
std::vector<VerificationCase> verificationCases();

// The fixes and photo marks of the fixture flight.
std::size_t sampleFixCount();
// The file with the last digit of its first fix line's pressure altitude changed.
std::string withOneFixDigitChanged(const std::string& igc);

// A text's bytes as the library's calls take them.
std::span<const uint8_t> bytesOfText(const std::string& text);

std::string taskNameOf(const std::string& flightName);
std::string igcNameOf(const std::string& flightName);

struct LibraryConversion {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::optional<std::string> igc;
};
struct LibraryVerification {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The whole of each program as the library's calls, the keys parsed from the case's text.
LibraryConversion convertWithLibrary(const ConversionCase& c);
LibraryVerification verifyWithLibrary(const VerificationCase& c);
