/*
 * Runs the verifier or the converter on bytes held in memory and gathers all they produce into one
 * WebRun. Both entry points go the same way: banner, check of the name, keys, then the run itself,
 * with the console text collected and moved out at the end. A name that fails its check skips the
 * keys and the run, but its exit code, console text and JSON are still returned. The inputs are
 * views, so the caller's bytes must stay in place until the call returns.
 */
#include "web_run.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>

#include <nlohmann/json.hpp>

#include "console_output.h"
#include "convert.h"
#include "dsf_reader.h"
#include "exit_codes.h"
#include "file_names.h"
#include "key_file.h"
#include "trusted_keys.h"
#include "verdict_json.h"
#include "verify.h"

namespace {

// A view of the same memory under another type, with no copy made.
std::span<const uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// An input of exactly `maxBytes` is still OK. The bytes go along in both cases, so the status
// alone tells that the input is too large.
InputBytes inputOf(std::string_view bytes, std::size_t maxBytes)
{
    return {bytes.size() > maxBytes ? InputStatus::TOO_LARGE : InputStatus::OK, bytesOf(bytes)};
}

// The keys as the programs load them from the file they find, with the same warnings on
// standard error: the key file's malformed lines, a file with no key, no file at all.
std::vector<TrustedKey> loadKeys(ConsoleSink& console, const KeyFileText& keys, Language language)
{
    const Texts& texts = textsFor(language);
    // No text and a text without keys are different cases: the first gives one warning and returns
    // here, the second goes through the parser and gets its line warnings before the one about no
    // valid key.
    if (!keys.text) {
        writeFormatted(console, ConsoleStream::ERR, texts.noKeyFile, escapeControlBytes(keys.name));
        return {};
    }
    std::string lineWarnings;
    std::vector<TrustedKey> trusted = parseTrustedKeys(*keys.text, keys.name, &lineWarnings, language);
    console.write(ConsoleStream::ERR, lineWarnings);
    if (trusted.empty()) writeFormatted(console, ConsoleStream::ERR, texts.noValidKey, escapeControlBytes(keys.name));
    return trusted;
}

void collectFixes(const VerificationResult& result, FixColumns& columns)
{
    const std::vector<Fix> fixes = fixesOf(result);
    for (const Fix& fix : fixes) {
        columns.secondsOfDay.push_back(fix.secondsOfDay);
        columns.latitude.push_back(fix.latitude);
        columns.longitude.push_back(fix.longitude);
        columns.pressureAltitude.push_back(fix.pressureAltitude);
        columns.gpsAltitude.push_back(fix.gpsAltitude.value_or(0));
        // A valid fix with a GPS altitude and no event mark gives 1 | 4 = 5. The last flag is what
        // tells a missing altitude from a real 0 in the column above.
        columns.flags.push_back(static_cast<uint8_t>((fix.valid ? FIX_VALID : 0) |
                                                     (fix.eventMark ? FIX_EVENT_MARK : 0) |
                                                     (fix.gpsAltitude ? FIX_HAS_GPS_ALTITUDE : 0)));
    }
}

// The UTF-16 code units of well-formed UTF-8: one for each character, two for those above
// U+FFFF (four bytes).
uint32_t utf16UnitsOf(std::string_view utf8)
{
    uint32_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) add nothing, any other byte adds one, and a lead byte from
        // 0xF0 adds a second for the surrogate pair. C3 A9 gives 1 + 0 = 1, and F0 9F 98 80 gives
        // 2 + 0 + 0 + 0 = 2.
        units += static_cast<uint32_t>((byte & 0xC0) != 0x80) + static_cast<uint32_t>(byte >= 0xF0);
    }
    return units;
}

// The texts are joined without a separator, so the two columns must grow together: the unit counts
// are the only way to find where each text ends.
void appendPointText(TaskPointColumns& columns, std::string_view utf8)
{
    columns.texts += utf8;
    columns.textUnits.push_back(utf16UnitsOf(utf8));
}

bool isAscii(std::string_view text)
{
    // The cast matters where char is signed: a byte such as 0x84 would be negative there and pass
    // as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The names in code page 437, converted as the verdict's JSON converts them (ASCII stays).
void collectTaskPoints(const VerificationResult& result, TaskPointColumns& columns)
{
    // Without facts or without a task the columns stay empty, which reads as zero points. The exit
    // code isn't looked at here.
    if (!result.facts || !result.facts->task) return;
    const std::vector<TaskPointFact>& points = result.facts->task->points;
    columns.latitude.reserve(points.size());
    columns.longitude.reserve(points.size());
    columns.textUnits.reserve(2 * points.size());
    std::size_t textBytes = 0;
    // Only an estimate for the reservation: some characters of code page 437 take three bytes in
    // UTF-8, and the string then grows by itself.
    for (const TaskPointFact& point : points) textBytes += 2 * point.name.size() + point.role.size();
    columns.texts.reserve(textBytes);
    // A column of doubles has no null, so NaN marks a missing coordinate and keeps the rows of all
    // columns aligned.
    constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
    for (const TaskPointFact& point : points) {
        columns.latitude.push_back(point.latitude.value_or(NONE));
        columns.longitude.push_back(point.longitude.value_or(NONE));
        if (isAscii(point.name)) {
            appendPointText(columns, point.name);
        } else {
            appendPointText(columns, cp437ToUtf8(point.name));
        }
        // The role follows its name at once and is taken as it stands, without conversion; this
        // order gives the two unit counts per point.
        appendPointText(columns, point.role);
    }
}

std::string conversionJson(const ConversionResult& result)
{
    nlohmann::json warnings = nlohmann::json::array();
    for (const Warning& warning : result.warnings) {
        warnings.push_back({{"code", warningCodeName(warning.code)}, {"text", cp437ToUtf8(warning.text)}});
    }
    const nlohmann::json facts = {{"igc_name", result.outputName}, {"warnings", std::move(warnings)}};
    // Non-ASCII characters stay as UTF-8 here. With `replace`, a byte sequence that isn't valid
    // UTF-8, as the unconverted output name might hold, becomes a replacement character instead of
    // an exception.
    return facts.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The derived name when the caller's is none of the names logtrans seeks the task under.
std::string taskNameOf(const WebConvertCall& call)
{
    const std::string derived = deriveFileNames(call.argument).taskFile;
    for (const std::string& candidate : taskFileCandidates(derived)) {
        // The comparison is exact, so a name that differs only in case from every candidate falls
        // back to the derived one.
        if (candidate == call.taskName) return candidate;
    }
    return derived;
}

}  // namespace

WebRun verifyForWeb(const WebVerifyCall& call)
{
    WebRun run;
    CollectedConsole console;
    writeVerifierBanner(console, call.language);
    CheckedName name;
    VerificationResult result;
    result.exitCode = checkVerifierName(console, call.fileName, name, call.language);
    if (result.exitCode == EXIT_OK) {
        const std::vector<TrustedKey> keys = loadKeys(console, call.keys, call.language);
        // Replaces the whole result, including the exit code of the name check, which was EXIT_OK
        // to get here.
        result = runVerificationOf(console,
                                   {call.fileName, inputOf(call.bytes, MAX_IGC_FILE_BYTES), keys, call.language}, name);
        run.explanation = name.explanation;
        if (call.withFixes) collectFixes(result, run.fixes);
    }
    run.exitCode = result.exitCode;
    // Built outside the branch, so a refused name gets a verdict as well.
    run.json = asciiJson(verdictJson(result, call.fileName, TaskPoints::LEFT_OUT));
    collectTaskPoints(result, run.taskPoints);
    run.out = std::move(console.out);
    run.err = std::move(console.err);
    return run;
}

WebRun convertForWeb(const WebConvertCall& call)
{
    WebRun run;
    CollectedConsole console;
    writeConverterBanner(console, call.language);
    ConversionResult result;
    result.exitCode = checkConverterArgument(console, call.argument, call.language);
    if (result.exitCode == EXIT_OK) {
        const std::vector<TrustedKey> keys = loadKeys(console, call.keys, call.language);
        // The name and the keys are locals declared before the request, so they outlive it and the
        // run even where the request only refers to them.
        const std::string taskName = taskNameOf(call);
        ConversionRequest request;
        request.argument = call.argument;
        request.flight = inputOf(call.flight, MAX_CONTAINER_BYTES);
        // An absent task leaves the field unset, while an empty one is passed on as an input of
        // zero bytes.
        if (call.task) request.task = inputOf(*call.task, TASK_CONTAINER_MAX_BYTES);
        request.taskName = taskName;
        request.keys = keys;
        request.language = call.language;
        IgcInMemory igc;
        result = runConversion(console, request, igc);
        // Without a stored file `run.igc` stays unset, which is different from a file with no
        // bytes; the exported report shows it as address 0.
        if (igc.stored) run.igc = std::move(igc.bytes);
    }
    run.exitCode = result.exitCode;
    run.json = conversionJson(result);
    run.out = std::move(console.out);
    run.err = std::move(console.err);
    return run;
}
