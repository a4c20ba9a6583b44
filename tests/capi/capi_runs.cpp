/*
 * Runs conversions and verifications through the C API and copies what each handle gives into
 * plain Seen values, which stay valid after the handle is freed. The overloads that take a case
 * parse its key text first, then pass the raw key pointer to the overloads that make the call,
 * keeping the key handle alive until that call returns. Verification also has a path through the
 * library's C++ calls that fills the same SeenVerdict, so both results can be compared with ==.
 * The recorded sample's IGC text is converted once and shared.
 */
#include "capi_runs.h"

#include <filesystem>
#include <span>

#include "console.h"
#include "scratch_dir.h"
#include "trusted_keys.h"
#include "verdict_json.h"
#include "verify.h"
#include "warnings.h"

namespace {

const std::filesystem::path EXAMPLES = std::filesystem::path(TEST_SOURCE_DIR) / "examples";

// Null gives an empty string whatever the length, because std::string must not be built from a
// null pointer with a length above zero. With the explicit length, zero bytes inside a text
// survive the copy.
std::string stringOf(const char* text, std::size_t length) { return text != nullptr ? std::string(text, length) : ""; }

// Serves conversions and verdicts alike, since the three accessors come in as arguments and must
// belong to the same handle type.
template <typename Handle, typename Count, typename Code, typename Text>
std::vector<SeenWarning> warningsOf(const Handle* handle, Count count, Code code, Text text)
{
    std::vector<SeenWarning> warnings;
    for (std::size_t i = 0; i < count(handle); ++i) {
        std::size_t length = 0;
        const char* bytes = text(handle, i, &length);
        warnings.push_back({code(handle, i), stringOf(bytes, length)});
    }
    return warnings;
}

template <typename Handle, typename Accessor>
std::string textOf(const Handle* handle, Accessor accessor)
{
    // The accessor sets length as it returns the pointer, so it needs a statement of its own:
    // nested in the call to stringOf, length could be read before it is set.
    std::size_t length = 0;
    const char* text = accessor(handle, &length);
    return stringOf(text, length);
}

SeenFix seenFixOf(const logtools_fix& fix)
{
    SeenFix seen{fix.latitude, fix.longitude,  fix.seconds_of_day, fix.pressure_altitude,
                 std::nullopt, fix.valid != 0, fix.event_mark != 0};
    // Without the flag the altitude stays nullopt, which compares unequal to a measured altitude
    // of 0.
    if (fix.has_gps_altitude != 0) seen.gpsAltitude = fix.gps_altitude;
    return seen;
}

// Turns the library's warning codes into their names, so that they compare with the code strings
// the C API gives.
std::vector<SeenWarning> seenWarningsOf(const std::vector<Warning>& warnings)
{
    std::vector<SeenWarning> seen;
    for (const Warning& warning : warnings) seen.push_back({std::string(warningCodeName(warning.code)), warning.text});
    return seen;
}

Bytes fileBytes(const char* name)
{
    const std::vector<unsigned char> bytes = readFileBytes(EXAMPLES / name);
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace

KeysHandle keysFromText(const std::string& text)
{
    // The handle takes ownership. If the call returns null, the unique_ptr is empty and its
    // deleter is not run.
    return KeysHandle(logtools_keys_from_text(text.data(), text.size()));
}

SeenConversion convertThroughC(const Bytes& flight, const std::optional<Bytes>& task, const std::string& flightName,
                               const logtools_keys* keys)
{
    // An empty vector may hold no storage; an empty task container is still one.
    static constexpr uint8_t NO_BYTE = 0;
    // The size is 0 both without a task and with an empty one, so only the pointer tells them
    // apart: nullopt gives null, an empty vector gives &NO_BYTE.
    const uint8_t* taskBytes = !task ? nullptr : task->empty() ? &NO_BYTE : task->data();
    const ConversionHandle run(
        logtools_convert(flight.data(), flight.size(), taskBytes, task ? task->size() : 0, flightName.c_str(), keys));
    SeenConversion seen;
    // Without a run the defaults remain, exitCode -1 and igc nullopt among them.
    if (!run) return seen;
    seen.exitCode = logtools_conversion_exit_code(run.get());
    seen.out = textOf(run.get(), logtools_conversion_stdout);
    seen.err = textOf(run.get(), logtools_conversion_stderr);
    std::size_t length = 0;
    // A null pointer leaves igc as nullopt; a non-null one of length 0 makes it an empty string,
    // and the two compare unequal.
    if (const uint8_t* igc = logtools_conversion_igc(run.get(), &length)) {
        seen.igc = std::string(reinterpret_cast<const char*>(igc), length);
    }
    seen.igcName = logtools_conversion_igc_name(run.get());
    seen.warnings = warningsOf(run.get(), logtools_conversion_warning_count, logtools_conversion_warning_code,
                               logtools_conversion_warning_text);
    return seen;
}

SeenVerdict verifyThroughC(const std::string& igcFile, const std::string& fileName, const logtools_keys* keys)
{
    const VerdictHandle run(
        logtools_verify(reinterpret_cast<const uint8_t*>(igcFile.data()), igcFile.size(), fileName.c_str(), keys));
    return seenVerdictOf(run.get());
}

VerdictHandle verifyWith(logtools_verifier* verifier, const std::string& igcFile, const std::string& fileName,
                         const logtools_keys* keys)
{
    // The verdict itself is returned, so the caller decides how long it lives and when
    // seenVerdictOf reads it.
    return VerdictHandle(logtools_verifier_verify(verifier, reinterpret_cast<const uint8_t*>(igcFile.data()),
                                                  igcFile.size(), fileName.c_str(), keys));
}

SeenVerdict seenVerdictOf(const logtools_verdict* run)
{
    SeenVerdict seen;
    if (run == nullptr) return seen;
    seen.exitCode = logtools_verdict_exit_code(run);
    seen.result = logtools_verdict_result(run);
    seen.out = textOf(run, logtools_verdict_stdout);
    seen.err = textOf(run, logtools_verdict_stderr);
    seen.json = textOf(run, logtools_verdict_json);
    seen.lineNumber = logtools_verdict_line_number(run);
    seen.lineExpected = textOf(run, logtools_verdict_line_expected);
    seen.warnings =
        warningsOf(run, logtools_verdict_warning_count, logtools_verdict_warning_code, logtools_verdict_warning_text);
    std::size_t count = 0;
    const logtools_fix* fixes = logtools_verdict_fixes(run, &count);
    for (std::size_t i = 0; i < count; ++i) seen.fixes.push_back(seenFixOf(fixes[i]));
    return seen;
}

Bytes recordedFlight() { return fileBytes("91JD0011.dsf"); }
Bytes recordedTask() { return fileBytes("91JD0011.dfo"); }
std::string recordedKeysText() { return readFileText(EXAMPLES / "trusted-keys.txt"); }

const std::string& recordedIgc()
{
    // Initialising a local static runs once even if several threads arrive together, and later
    // calls return the same string. A conversion without an IGC file leaves it empty.
    static const std::string igc = [] {
        const KeysHandle keys = keysFromText(recordedKeysText());
        return convertThroughC(recordedFlight(), recordedTask(), "91JD0011.dsf", keys.get()).igc.value_or("");
    }();
    return igc;
}

SeenConversion convertThroughC(const ConversionCase& c)
{
    const KeysHandle keys = keysFromText(c.keysText);
    return convertThroughC(c.flight, c.task, c.flightName, keys.get());
}

SeenVerdict verifyThroughC(const VerificationCase& c)
{
    const KeysHandle keys = keysFromText(c.keysText);
    return verifyThroughC(c.igc, c.fileName, keys.get());
}

SeenVerdict verifyThroughCpp(const VerificationCase& c)
{
    const std::vector<TrustedKey> keys = parseTrustedKeys(c.keysText, "-", nullptr);
    CollectedConsole console;
    // A view into c.igc, not a copy, so the case must outlive the verification.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.igc.data()), c.igc.size());
    const VerificationResult result = verifyFile(console, {c.fileName, {InputStatus::OK, bytes}, keys});
    SeenVerdict seen;
    seen.exitCode = result.exitCode;
    seen.result = resultWord(result.exitCode);
    seen.out = console.out;
    seen.err = console.err;
    seen.json = verdictJson(result, c.fileName);
    // Without such a line the defaults 0 and "" stay, and the C accessors have to give the same
    // for the verdicts to be equal.
    if (result.line) {
        seen.lineNumber = result.line->number;
        seen.lineExpected = result.line->expected;
    }
    seen.warnings = seenWarningsOf(result.warnings);
    for (const Fix& fix : fixesOf(result)) {
        seen.fixes.push_back({fix.latitude, fix.longitude, fix.secondsOfDay, fix.pressureAltitude, fix.gpsAltitude,
                              fix.valid, fix.eventMark});
    }
    return seen;
}
