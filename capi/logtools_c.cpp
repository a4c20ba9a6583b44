// The C calls of include/logtools/logtools.h over the library's conversion and
// verification. Each call that builds a handle runs the C++ call with the console
// collected and moves what callers read into the handle. A verdict keeps the library's
// result and makes its JSON and its fixes on the first call that asks for them (once, also
// when several threads ask at the same time): a caller that only wants the exit code pays
// for neither. No exception leaves a call (a failure to allocate gives NULL).
#include "logtools/logtools.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "convert.h"
#include "exit_codes.h"
#include "input_file.h"
#include "trusted_keys.h"
#include "verdict_json.h"
#include "verify.h"
#include "warnings.h"

// The header's version is the project's (CMake hands it over).
static_assert(LOGTOOLS_VERSION_MAJOR == LOGTOOLS_PROJECT_VERSION_MAJOR);
static_assert(LOGTOOLS_VERSION_MINOR == LOGTOOLS_PROJECT_VERSION_MINOR);
static_assert(LOGTOOLS_VERSION_PATCH == LOGTOOLS_PROJECT_VERSION_PATCH);
// Compared as a string_view so that the characters are compared; == between two literals would
// compare addresses.
static_assert(std::string_view(LOGTOOLS_VERSION) == LOGTOOLS_PROJECT_VERSION);

// Exit codes go to C callers as plain numbers, with no translation on the way, so each constant of
// the header has to equal the library's. A difference stops the build here instead of giving
// callers a wrong meaning.
static_assert(LOGTOOLS_EXIT_OK == EXIT_OK && LOGTOOLS_EXIT_NO_MEMORY == EXIT_NO_MEMORY &&
              LOGTOOLS_EXIT_UNKNOWN_TAG == EXIT_UNKNOWN_TAG && LOGTOOLS_EXIT_USAGE == EXIT_USAGE &&
              LOGTOOLS_EXIT_CANNOT_OPEN == EXIT_CANNOT_OPEN && LOGTOOLS_EXIT_BAD_NAME == EXIT_BAD_NAME &&
              LOGTOOLS_EXIT_WRONG_FORMAT == EXIT_WRONG_FORMAT && LOGTOOLS_EXIT_CANNOT_DECRYPT == EXIT_CANNOT_DECRYPT &&
              LOGTOOLS_EXIT_CANNOT_WRITE == EXIT_CANNOT_WRITE && LOGTOOLS_EXIT_FLIGHT_CHANGED == EXIT_FLIGHT_CHANGED &&
              LOGTOOLS_EXIT_TASK_CHANGED == EXIT_TASK_CHANGED &&
              LOGTOOLS_EXIT_UNKNOWN_RECORD_KIND == EXIT_UNKNOWN_RECORD_KIND &&
              LOGTOOLS_EXIT_TOO_LARGE == EXIT_TOO_LARGE && LOGTOOLS_EXIT_OUTPUT_IS_INPUT == EXIT_OUTPUT_IS_INPUT &&
              LOGTOOLS_EXIT_TASK_NOT_TEXT == EXIT_TASK_NOT_TEXT && LOGTOOLS_EXIT_CANNOT_READ == EXIT_CANNOT_READ &&
              LOGTOOLS_EXIT_CONSOLE_FAILED == EXIT_CONSOLE_FAILED &&
              LOGTOOLS_EXIT_NOT_IN_COLUMNS == EXIT_NOT_IN_COLUMNS &&
              LOGTOOLS_EXIT_FLIGHT_NOT_CHECKABLE == EXIT_FLIGHT_NOT_CHECKABLE &&
              LOGTOOLS_EXIT_TASK_NOT_CHECKABLE == EXIT_TASK_NOT_CHECKABLE &&
              LOGTOOLS_EXIT_TASK_OF_ANOTHER_FLIGHT == EXIT_TASK_OF_ANOTHER_FLIGHT);

// C callers step through an array of these by size and offset, so the layout is part of the binary
// interface. The two 8-byte coordinates end at 16, the time at 20, the altitudes at 24 and the
// three flags at 27, which leaves 5 bytes up to 32. Moving a field breaks programs already
// compiled.
static_assert(sizeof(logtools_fix) == 32);
static_assert(offsetof(logtools_fix, latitude) == 0);
static_assert(offsetof(logtools_fix, longitude) == 8);
static_assert(offsetof(logtools_fix, seconds_of_day) == 16);
static_assert(offsetof(logtools_fix, pressure_altitude) == 20);
static_assert(offsetof(logtools_fix, gps_altitude) == 22);
static_assert(offsetof(logtools_fix, has_gps_altitude) == 24);
static_assert(offsetof(logtools_fix, valid) == 25);
static_assert(offsetof(logtools_fix, event_mark) == 26);
static_assert(offsetof(logtools_fix, reserved) == 27);

namespace {

// The name the warnings of a key text give as the file's.
constexpr std::string_view KEY_TEXT_NAME = "-";

// Both parts are owned strings, so the pointers handed to a caller end in a NUL and stay good
// until the handle is freed.
struct CWarning {
    std::string code;
    std::string text;
};

// The order is kept: the index a caller passes is the position in the library's own list.
std::vector<CWarning> cWarningsOf(const std::vector<Warning>& warnings)
{
    std::vector<CWarning> copied;
    copied.reserve(warnings.size());
    for (const Warning& warning : warnings)
        copied.push_back({std::string(warningCodeName(warning.code)), warning.text});
    return copied;
}

// What both kinds of run give: the exit code, the console and the warnings.
struct RunOutput {
    // Holds until keepRun sets the run's code; exitCodeOf gives the same -1 for a NULL handle.
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<CWarning> warnings;
};

}  // namespace

// keysOf lends this vector to a run without copying it, so the handle must not be freed while a
// call that was given it is still running.
struct logtools_keys {
    std::vector<TrustedKey> keys;
    std::string warnings;
};

// Owns what the verdict getters point into, apart from the literal in `result`; those pointers end
// with logtools_verdict_free. The once_flags can be neither copied nor moved, so a verdict stays
// at the address where it was made.
struct logtools_verdict {
    RunOutput run;
    // A copy, because the JSON is made from it later, when the caller's own string may be gone.
    std::string fileName;
    VerificationResult verification;  // its state holds the records the fixes are read from
    std::string_view result;          // resultWord's, a literal: its bytes end in a NUL for the C caller
    uint32_t lineNumber = 0;
    std::string lineExpected;
    // Made on first use; the flags keep a handle readable from several threads at once.
    mutable std::once_flag jsonMade;
    // Mutable because the getters take a const verdict and still fill this in on first use. Once
    // made it is not written again, so pointers into it stay good.
    mutable std::string json;
    mutable std::once_flag fixesMade;
    mutable std::vector<logtools_fix> fixes;
};

// Holds the store that verdictOf hands to each verification made through this verifier, so that
// states can be reused from one call to the next.
struct logtools_verifier {
    std::shared_ptr<VerifierStateStore> states;
};

struct logtools_conversion {
    RunOutput run;
    // Tells a conversion that stored an output, even an empty one, from one that stored none; an
    // empty `igc` alone could not.
    bool written = false;
    std::string igc;
    std::string igcName;
};

namespace {

// The text and its length for a caller; NULL (length 0) for no handle.
const char* textOf(const std::string* text, std::size_t* length)
{
    // An empty text gives a pointer to "" with length 0, while a missing one gives NULL with
    // length 0, so a caller can tell them apart. The length is optional, but a text that contains
    // a NUL can be read in full only with it.
    if (length != nullptr) *length = text != nullptr ? text->size() : 0;
    return text != nullptr ? text->c_str() : nullptr;
}

// Verdicts and conversions both keep their output in a member named `run`, which lets one set of
// helpers serve both. A NULL handle becomes a NULL run, and the helpers below check only for that.
template <typename Handle>
const RunOutput* runOf(const Handle* handle)
{
    return handle != nullptr ? &handle->run : nullptr;
}

int exitCodeOf(const RunOutput* run) { return run != nullptr ? run->exitCode : -1; }

const char* outOf(const RunOutput* run, std::size_t* length)
{
    return textOf(run != nullptr ? &run->out : nullptr, length);
}

const char* errOf(const RunOutput* run, std::size_t* length)
{
    return textOf(run != nullptr ? &run->err : nullptr, length);
}

std::size_t warningCountOf(const RunOutput* run) { return run != nullptr ? run->warnings.size() : 0; }

// The one bounds check for warnings: with two of them, index 2 gives NULL, which the code and text
// getters pass on to the caller.
const CWarning* warningAt(const RunOutput* run, std::size_t index)
{
    return run != nullptr && index < run->warnings.size() ? &run->warnings[index] : nullptr;
}

const char* warningCodeAt(const RunOutput* run, std::size_t index)
{
    const CWarning* warning = warningAt(run, index);
    return warning != nullptr ? warning->code.c_str() : nullptr;
}

const char* warningTextAt(const RunOutput* run, std::size_t index, std::size_t* length)
{
    const CWarning* warning = warningAt(run, index);
    return textOf(warning != nullptr ? &warning->text : nullptr, length);
}

// The run's console text and warnings moved into the handle's part.
void keepRun(RunOutput& run, int exitCode, CollectedConsole& console, const std::vector<Warning>& warnings)
{
    run.exitCode = exitCode;
    // The console's strings are moved out, so this has to come after the run has finished writing
    // to it, and the console's text must not be read afterwards.
    run.out = std::move(console.out);
    run.err = std::move(console.err);
    run.warnings = cWarningsOf(warnings);
}

// A view into the handle, not a copy. A NULL handle is allowed and means a run with no keys.
std::span<const TrustedKey> keysOf(const logtools_keys* keys)
{
    if (keys == nullptr) return {};
    return keys->keys;
}

// Bytes of a caller as the library's input: more than `maxBytes` count as a file too large.
InputBytes inputOf(const uint8_t* data, std::size_t size, std::size_t maxBytes)
{
    // A size of exactly `maxBytes` is still accepted. Above it the bytes are not passed on at all,
    // and the run itself reports the excess through its exit code.
    if (size > maxBytes) return {InputStatus::TOO_LARGE, {}};
    // The caller's buffer is viewed, not copied, so it has to stay unchanged until the call
    // returns.
    return {InputStatus::OK, {data, size}};
}

// The switch has no default, so a compiler that checks enumerations can point out a status added
// to InputStatus and not mapped here. The return after it covers values outside the enumeration.
logtools_status statusOf(InputStatus status)
{
    switch (status) {
        case InputStatus::OK: return LOGTOOLS_STATUS_OK;
        case InputStatus::CANNOT_OPEN: return LOGTOOLS_STATUS_CANNOT_OPEN;
        case InputStatus::NOT_REGULAR: return LOGTOOLS_STATUS_NOT_REGULAR;
        case InputStatus::READ_ERROR: return LOGTOOLS_STATUS_READ_ERROR;
        case InputStatus::TOO_LARGE: return LOGTOOLS_STATUS_TOO_LARGE;
    }
    return LOGTOOLS_STATUS_READ_ERROR;
}

// Callers may pass NULL when they don't want the status.
void tell(logtools_status* status, logtools_status value)
{
    if (status != nullptr) *status = value;
}

// The handle belongs to the unique_ptr until it is complete, so an exception from the parsing
// frees it; release then passes ownership to the C caller, who ends it with logtools_keys_free.
logtools_keys* keysFromText(std::string_view text, std::string_view fileName)
{
    auto keys = std::make_unique<logtools_keys>();
    keys->keys = parseTrustedKeys(text, fileName, &keys->warnings);
    return keys.release();
}

logtools_fix cFixOf(const Fix& fix)
{
    // The braces zero all the fields, so `reserved`, which is not set below, reaches the caller as
    // zeros.
    logtools_fix c{};
    c.latitude = fix.latitude;
    c.longitude = fix.longitude;
    c.seconds_of_day = fix.secondsOfDay;
    c.pressure_altitude = fix.pressureAltitude;
    // A missing GPS altitude is given as 0, which is also a possible height; only has_gps_altitude
    // tells the two apart.
    c.gps_altitude = fix.gpsAltitude.value_or(0);
    c.has_gps_altitude = fix.gpsAltitude.has_value() ? 1 : 0;
    c.valid = fix.valid ? 1 : 0;
    c.event_mark = fix.eventMark ? 1 : 0;
    return c;
}

// Serves both verifying calls of the C interface. A verification that fails is still a verdict,
// with its exit code and texts; only an exception keeps one from being made, and the callers turn
// that into NULL.
logtools_verdict* verdictOf(const uint8_t* data, std::size_t size, std::string_view fileName, const logtools_keys* keys,
                            logtools_verifier* verifier)
{
    CollectedConsole console;
    VerificationRequest request{fileName, inputOf(data, size, MAX_IGC_FILE_BYTES), keysOf(keys)};
    // Without a verifier the request keeps its default and no store is shared between calls.
    if (verifier != nullptr) request.states = verifier->states;
    VerificationResult result = verifyFile(console, request);
    auto verdict = std::make_unique<logtools_verdict>();
    keepRun(verdict->run, result.exitCode, console, result.warnings);
    verdict->fileName = fileName;
    verdict->result = resultWord(result.exitCode);
    // A result that names no line leaves the number 0 and the expected text empty.
    if (result.line) {
        verdict->lineNumber = result.line->number;
        verdict->lineExpected = result.line->expected;
    }
    // Last, because the move empties `result`: the warnings, the exit code and the line have to be
    // taken from it before.
    verdict->verification = std::move(result);
    return verdict.release();
}

// The JSON of a verdict, made the first time it is asked for; NULL when memory runs out.
const std::string* jsonOf(const logtools_verdict* verdict)
{
    if (verdict == nullptr) return nullptr;
    try {
        // Threads that ask together wait here until one has made the text. If making it throws,
        // the flag stays unset, so this call gives NULL and a later one tries again.
        std::call_once(verdict->jsonMade,
                       [verdict] { verdict->json = verdictJson(verdict->verification, verdict->fileName); });
    } catch (...) {
        return nullptr;
    }
    return &verdict->json;
}

// The fixes of a verdict, read from the records the first time they are asked for; NULL
// when memory runs out.
const std::vector<logtools_fix>* fixesOfVerdict(const logtools_verdict* verdict)
{
    if (verdict == nullptr) return nullptr;
    try {
        std::call_once(verdict->fixesMade, [verdict] {
            const std::vector<Fix> fixes = fixesOf(verdict->verification);
            // Filled apart and moved into the verdict only when complete, so a failed allocation
            // midway leaves no partial list behind and the next call can start over.
            std::vector<logtools_fix> copied;
            copied.reserve(fixes.size());
            for (const Fix& fix : fixes) copied.push_back(cFixOf(fix));
            verdict->fixes = std::move(copied);
        });
    } catch (...) {
        return nullptr;
    }
    return &verdict->fixes;
}

logtools_conversion* conversionOf(const uint8_t* flight, std::size_t flightSize, const uint8_t* task,
                                  std::size_t taskSize, std::string_view flightName, const logtools_keys* keys)
{
    CollectedConsole console;
    ConversionRequest request;
    request.argument = flightName;
    request.flight = inputOf(flight, flightSize, MAX_CONTAINER_BYTES);
    // A NULL task means that none was given, and its size is then ignored. A task pointer with
    // size 0 is different: it goes in as an empty input.
    if (task != nullptr) request.task = inputOf(task, taskSize, MAX_CONTAINER_BYTES);
    request.keys = keysOf(keys);
    IgcInMemory destination;
    const ConversionResult result = convertFlight(console, request, destination);
    auto conversion = std::make_unique<logtools_conversion>();
    keepRun(conversion->run, result.exitCode, console, result.warnings);
    conversion->written = destination.stored;
    // The bytes are taken only if the run stored them, so whatever else the destination holds does
    // not reach the caller.
    if (conversion->written) conversion->igc = std::move(destination.bytes);
    // Kept whether or not a file was stored, so the name getter can answer after a failed
    // conversion too.
    conversion->igcName = result.outputName;
    return conversion.release();
}

}  // namespace

extern "C" {

const char* logtools_version(void) noexcept { return LOGTOOLS_PROJECT_VERSION; }

logtools_keys* logtools_keys_from_text(const char* text, size_t length) noexcept
{
    // NULL with length 0 counts as an empty text and still gives a handle; NULL with any other
    // length is refused.
    if (text == nullptr && length != 0) return nullptr;
    // The function is noexcept, so an exception that got past this block would end the calling
    // program. The other calls that build a handle are guarded in the same way.
    try {
        return keysFromText(text == nullptr ? std::string_view() : std::string_view(text, length), KEY_TEXT_NAME);
    } catch (...) {
        return nullptr;
    }
}

logtools_keys* logtools_keys_from_file(const char* path, logtools_status* status) noexcept
{
    if (path == nullptr) {
        tell(status, LOGTOOLS_STATUS_INVALID_ARGUMENT);
        return nullptr;
    }
    try {
        InputBuffer bytes;
        const InputStatus read = readWholeFile(path, LOGTOOLS_MAX_KEY_FILE_BYTES, bytes);
        // Told before the parsing, so a file that was read sets OK here; if the parsing then
        // throws, the handler below replaces it with NO_MEMORY.
        tell(status, statusOf(read));
        if (read != InputStatus::OK) return nullptr;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data.get()), bytes.size);
        return keysFromText(text, path);
    } catch (...) {
        tell(status, LOGTOOLS_STATUS_NO_MEMORY);
        return nullptr;
    }
}

size_t logtools_keys_count(const logtools_keys* keys) noexcept { return keys != nullptr ? keys->keys.size() : 0; }

const char* logtools_keys_warnings(const logtools_keys* keys, size_t* length) noexcept
{
    return textOf(keys != nullptr ? &keys->warnings : nullptr, length);
}

void logtools_keys_free(logtools_keys* keys) noexcept { delete keys; }

logtools_verdict* logtools_verify(const uint8_t* data, size_t size, const char* file_name,
                                  const logtools_keys* keys) noexcept
{
    // NULL data with size 0 is an empty file and goes on to the verification, which gives a
    // verdict on it. The NULL returned here means arguments that cannot be used, not a file that
    // failed.
    if (file_name == nullptr || (data == nullptr && size != 0)) return nullptr;
    try {
        return verdictOf(data, size, file_name, keys, nullptr);
    } catch (...) {
        return nullptr;
    }
}

logtools_verifier* logtools_verifier_new(void) noexcept
{
    try {
        // Owned by the unique_ptr while the store is made, so a failure there does not leak the
        // verifier.
        auto verifier = std::make_unique<logtools_verifier>();
        verifier->states = newVerifierStateStore();
        return verifier.release();
    } catch (...) {
        return nullptr;
    }
}

// A NULL verifier is accepted and makes this the same as logtools_verify.
logtools_verdict* logtools_verifier_verify(logtools_verifier* verifier, const uint8_t* data, size_t size,
                                           const char* file_name, const logtools_keys* keys) noexcept
{
    if (file_name == nullptr || (data == nullptr && size != 0)) return nullptr;
    try {
        return verdictOf(data, size, file_name, keys, verifier);
    } catch (...) {
        return nullptr;
    }
}

void logtools_verifier_free(logtools_verifier* verifier) noexcept { delete verifier; }

int logtools_verdict_exit_code(const logtools_verdict* verdict) noexcept { return exitCodeOf(runOf(verdict)); }

const char* logtools_verdict_result(const logtools_verdict* verdict) noexcept
{
    return verdict != nullptr ? verdict->result.data() : nullptr;
}

const char* logtools_verdict_stdout(const logtools_verdict* verdict, size_t* length) noexcept
{
    return outOf(runOf(verdict), length);
}

const char* logtools_verdict_stderr(const logtools_verdict* verdict, size_t* length) noexcept
{
    return errOf(runOf(verdict), length);
}

// The first call does the work of building the JSON; later ones return the same pointer. NULL with
// length 0 means no verdict or a failure to build it.
const char* logtools_verdict_json(const logtools_verdict* verdict, size_t* length) noexcept
{
    return textOf(jsonOf(verdict), length);
}

uint32_t logtools_verdict_line_number(const logtools_verdict* verdict) noexcept
{
    // 0 stands both for a NULL verdict and for a result that names no line.
    return verdict != nullptr ? verdict->lineNumber : 0;
}

const char* logtools_verdict_line_expected(const logtools_verdict* verdict, size_t* length) noexcept
{
    return textOf(verdict != nullptr ? &verdict->lineExpected : nullptr, length);
}

size_t logtools_verdict_warning_count(const logtools_verdict* verdict) noexcept
{
    return warningCountOf(runOf(verdict));
}

const char* logtools_verdict_warning_code(const logtools_verdict* verdict, size_t index) noexcept
{
    return warningCodeAt(runOf(verdict), index);
}

const char* logtools_verdict_warning_text(const logtools_verdict* verdict, size_t index, size_t* length) noexcept
{
    return warningTextAt(runOf(verdict), index, length);
}

const logtools_fix* logtools_verdict_fixes(const logtools_verdict* verdict, size_t* count) noexcept
{
    const std::vector<logtools_fix>* fixes = fixesOfVerdict(verdict);
    // An empty vector's data() may or may not be null, so the empty case is settled here: no
    // verdict, a failure and a flight without fixes all give NULL and count 0.
    const bool any = fixes != nullptr && !fixes->empty();
    if (count != nullptr) *count = any ? fixes->size() : 0;
    return any ? fixes->data() : nullptr;
}

void logtools_verdict_free(logtools_verdict* verdict) noexcept { delete verdict; }

logtools_conversion* logtools_convert(const uint8_t* flight, size_t flight_size, const uint8_t* task, size_t task_size,
                                      const char* flight_name, const logtools_keys* keys) noexcept
{
    // The task is not checked against its size as the flight is, since a NULL task is a valid way
    // to say there is none.
    if (flight_name == nullptr || (flight == nullptr && flight_size != 0)) return nullptr;
    try {
        return conversionOf(flight, flight_size, task, task_size, flight_name, keys);
    } catch (...) {
        return nullptr;
    }
}

int logtools_conversion_exit_code(const logtools_conversion* conversion) noexcept
{
    return exitCodeOf(runOf(conversion));
}

const uint8_t* logtools_conversion_igc(const logtools_conversion* conversion, size_t* length) noexcept
{
    const bool written = conversion != nullptr && conversion->written;
    if (length != nullptr) *length = written ? conversion->igc.size() : 0;
    // c_str is never null, so a stored but empty file gives a pointer with length 0, and NULL is
    // left to mean that nothing was stored.
    return written ? reinterpret_cast<const uint8_t*>(conversion->igc.c_str()) : nullptr;
}

const char* logtools_conversion_igc_name(const logtools_conversion* conversion) noexcept
{
    return conversion != nullptr ? conversion->igcName.c_str() : nullptr;
}

const char* logtools_conversion_stdout(const logtools_conversion* conversion, size_t* length) noexcept
{
    return outOf(runOf(conversion), length);
}

const char* logtools_conversion_stderr(const logtools_conversion* conversion, size_t* length) noexcept
{
    return errOf(runOf(conversion), length);
}

size_t logtools_conversion_warning_count(const logtools_conversion* conversion) noexcept
{
    return warningCountOf(runOf(conversion));
}

const char* logtools_conversion_warning_code(const logtools_conversion* conversion, size_t index) noexcept
{
    return warningCodeAt(runOf(conversion), index);
}

const char* logtools_conversion_warning_text(const logtools_conversion* conversion, size_t index,
                                             size_t* length) noexcept
{
    return warningTextAt(runOf(conversion), index, length);
}

// Deleting NULL does nothing, so a caller may free the result of a failed call. The pointers the
// conversion's getters gave out end here.
void logtools_conversion_free(logtools_conversion* conversion) noexcept { delete conversion; }

}  // extern "C"
