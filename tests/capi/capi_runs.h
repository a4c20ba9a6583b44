#pragma once
// The C API's runs as the tests see them: the handles freed when they go, and all a run
// gives copied into plain values that compare as a whole; the same values from the
// library's C++ calls on the shared cases (tests/core/library_cases.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library_cases.h"
#include "logtools/logtools.h"

struct KeysFree {
    void operator()(logtools_keys* keys) const noexcept { logtools_keys_free(keys); }
};
struct VerdictFree {
    void operator()(logtools_verdict* verdict) const noexcept { logtools_verdict_free(verdict); }
};
struct VerifierFree {
    void operator()(logtools_verifier* verifier) const noexcept { logtools_verifier_free(verifier); }
};
struct ConversionFree {
    void operator()(logtools_conversion* conversion) const noexcept { logtools_conversion_free(conversion); }
};
using KeysHandle = std::unique_ptr<logtools_keys, KeysFree>;
using VerdictHandle = std::unique_ptr<logtools_verdict, VerdictFree>;
using VerifierHandle = std::unique_ptr<logtools_verifier, VerifierFree>;
using ConversionHandle = std::unique_ptr<logtools_conversion, ConversionFree>;

KeysHandle keysFromText(const std::string& text);

struct SeenWarning {
    std::string code;
    std::string text;
    bool operator==(const SeenWarning&) const = default;
};

struct SeenConversion {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::optional<std::string> igc;
    std::string igcName;
    std::vector<SeenWarning> warnings;
    bool operator==(const SeenConversion&) const = default;
};

struct SeenFix {
    double latitude = 0;
    double longitude = 0;
    uint32_t secondsOfDay = 0;
    int16_t pressureAltitude = 0;
    std::optional<int16_t> gpsAltitude;
    bool valid = false;
    bool eventMark = false;
    bool operator==(const SeenFix&) const = default;
};

struct SeenVerdict {
    int exitCode = -1;
    std::string result;
    std::string out;
    std::string err;
    std::string json;
    uint32_t lineNumber = 0;
    std::string lineExpected;
    std::vector<SeenWarning> warnings;
    std::vector<SeenFix> fixes;
    bool operator==(const SeenVerdict&) const = default;
};

// A run through the C API; the task NULL when there is none.
SeenConversion convertThroughC(const Bytes& flight, const std::optional<Bytes>& task, const std::string& flightName,
                               const logtools_keys* keys);
SeenVerdict verifyThroughC(const std::string& igcFile, const std::string& fileName, const logtools_keys* keys);
// The same through a verifier.
VerdictHandle verifyWith(logtools_verifier* verifier, const std::string& igcFile, const std::string& fileName,
                         const logtools_keys* keys);
// All a verdict gives; the JSON asked for before the fixes.
SeenVerdict seenVerdictOf(const logtools_verdict* verdict);
// A case through the C API, its keys read from its text.
SeenConversion convertThroughC(const ConversionCase& c);
SeenVerdict verifyThroughC(const VerificationCase& c);

// The same verification through the library's C++ calls (convertWithLibrary of
// library_cases.h is the conversion's).
SeenVerdict verifyThroughCpp(const VerificationCase& c);

// examples/: the recorded sample's containers, its key file's text and the IGC file
// logtrans writes for it.
Bytes recordedFlight();
Bytes recordedTask();
std::string recordedKeysText();
const std::string& recordedIgc();
