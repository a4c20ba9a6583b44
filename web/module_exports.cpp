// The web module's functions for its JavaScript side (web/logtools.js): plain C functions
// on the module's memory, 32-bit addresses. The caller writes the call's arguments, one
// CallArguments with the bytes it names, into memory it got from malloc, calls
// logtools_verify or logtools_convert, reads the run's RunReport and gives the run back
// with logtools_free_run.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "web_run.h"

namespace {

// Bytes in the module's memory: an address and a length.
struct ByteRun {
    uint32_t at;
    uint32_t size;
};
static_assert(sizeof(ByteRun) == 8);

struct CallArguments {
    ByteRun name;      // the IGC file's or the flight container's name (UTF-8)
    ByteRun file;      // the IGC file or the flight container
    ByteRun task;      // the task container
    ByteRun taskName;  // the name it was read under; empty: the derived one
    ByteRun keysName;  // the key file's name, as the warnings name it
    ByteRun keys;      // the key file's text
    uint32_t hasTask;
    uint32_t hasKeys;
    uint32_t withFixes;
    uint32_t language;  // of the console text: 0 German, 1 English
};
static_assert(sizeof(CallArguments) == 64);
static_assert(offsetof(CallArguments, keys) == 40 && offsetof(CallArguments, withFixes) == 56 &&
              offsetof(CallArguments, language) == 60);

// What the JavaScript side reads of a run; igc.at is 0 when no IGC file was written, the
// fix columns hold fixCount values each.
struct RunReport {
    int32_t exitCode;
    uint32_t fixCount;
    ByteRun out;
    ByteRun err;
    ByteRun json;
    ByteRun explanation;
    ByteRun igc;
    uint32_t fixSeconds;      // uint32_t each
    uint32_t fixLatitude;     // double each
    uint32_t fixLongitude;    // double each
    uint32_t fixPressure;     // int16_t each
    uint32_t fixGps;          // int16_t each
    uint32_t fixFlags;        // uint8_t each
    uint32_t pointCount;      // of the signed task, which the verdict's JSON leaves out
    uint32_t pointLatitude;   // double each
    uint32_t pointLongitude;  // double each
    uint32_t pointTextUnits;  // uint32_t each, two per point
    ByteRun pointTexts;
};
static_assert(sizeof(RunReport) == 96);
static_assert(offsetof(RunReport, igc) == 40 && offsetof(RunReport, fixFlags) == 68 &&
              offsetof(RunReport, pointCount) == 72 && offsetof(RunReport, pointTexts) == 88);

struct ExportedRun {
    WebRun run;
    RunReport report{};
};

uint32_t addressOf(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

ByteRun runOf(const std::string& bytes) { return {addressOf(bytes.data()), static_cast<uint32_t>(bytes.size())}; }

std::string_view viewOf(const ByteRun& bytes)
{
    return {reinterpret_cast<const char*>(static_cast<uintptr_t>(bytes.at)), bytes.size};
}

KeyFileText keysOf(const CallArguments& arguments)
{
    KeyFileText keys{viewOf(arguments.keysName), std::nullopt};
    if (arguments.hasKeys != 0) keys.text = viewOf(arguments.keys);
    return keys;
}

Language languageOf(const CallArguments& arguments)
{
    return arguments.language == 1 ? Language::ENGLISH : Language::GERMAN;
}

ExportedRun* exported(WebRun run)
{
    auto* handle = new (std::nothrow) ExportedRun{std::move(run)};
    if (handle == nullptr) return nullptr;
    const WebRun& kept = handle->run;
    RunReport& report = handle->report;
    report.exitCode = kept.exitCode;
    report.out = runOf(kept.out);
    report.err = runOf(kept.err);
    report.json = runOf(kept.json);
    report.explanation = runOf(kept.explanation);
    if (kept.igc) report.igc = runOf(*kept.igc);
    const FixColumns& fixes = kept.fixes;
    report.fixCount = static_cast<uint32_t>(fixes.secondsOfDay.size());
    report.fixSeconds = addressOf(fixes.secondsOfDay.data());
    report.fixLatitude = addressOf(fixes.latitude.data());
    report.fixLongitude = addressOf(fixes.longitude.data());
    report.fixPressure = addressOf(fixes.pressureAltitude.data());
    report.fixGps = addressOf(fixes.gpsAltitude.data());
    report.fixFlags = addressOf(fixes.flags.data());
    const TaskPointColumns& points = kept.taskPoints;
    report.pointCount = static_cast<uint32_t>(points.latitude.size());
    report.pointLatitude = addressOf(points.latitude.data());
    report.pointLongitude = addressOf(points.longitude.data());
    report.pointTextUnits = addressOf(points.textUnits.data());
    report.pointTexts = runOf(points.texts);
    return handle;
}

}  // namespace

extern "C" {

ExportedRun* logtools_verify(const CallArguments* arguments)
{
    return exported(verifyForWeb({viewOf(arguments->name), viewOf(arguments->file), keysOf(*arguments),
                                  arguments->withFixes != 0, languageOf(*arguments)}));
}

ExportedRun* logtools_convert(const CallArguments* arguments)
{
    WebConvertCall call;
    call.argument = viewOf(arguments->name);
    call.flight = viewOf(arguments->file);
    if (arguments->hasTask != 0) call.task = viewOf(arguments->task);
    call.taskName = viewOf(arguments->taskName);
    call.keys = keysOf(*arguments);
    call.language = languageOf(*arguments);
    return exported(convertForWeb(call));
}

const RunReport* logtools_run_report(const ExportedRun* run) { return &run->report; }

void logtools_free_run(ExportedRun* run) { delete run; }

}  // extern "C"
