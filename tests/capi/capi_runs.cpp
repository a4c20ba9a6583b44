#include "capi_runs.h"

#include <filesystem>

#include "dsf_builder.h"
#include "scratch_dir.h"

namespace {

const std::filesystem::path EXAMPLES = std::filesystem::path(TEST_SOURCE_DIR) / "examples";

std::string stringOf(const char* text, std::size_t length) { return text != nullptr ? std::string(text, length) : ""; }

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
    std::size_t length = 0;
    const char* text = accessor(handle, &length);
    return stringOf(text, length);
}

SeenFix seenFixOf(const logtools_fix& fix)
{
    SeenFix seen{fix.latitude, fix.longitude,  fix.seconds_of_day, fix.pressure_altitude,
                 std::nullopt, fix.valid != 0, fix.event_mark != 0};
    if (fix.has_gps_altitude != 0) seen.gpsAltitude = fix.gps_altitude;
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
    return KeysHandle(logtools_keys_from_text(text.data(), text.size()));
}

SeenConversion convertThroughC(const Bytes& flight, const std::optional<Bytes>& task, const std::string& flightName,
                               const logtools_keys* keys)
{
    // An empty vector may hold no storage; an empty task container is still one.
    static constexpr uint8_t NO_BYTE = 0;
    const uint8_t* taskBytes = !task ? nullptr : task->empty() ? &NO_BYTE : task->data();
    const ConversionHandle run(
        logtools_convert(flight.data(), flight.size(), taskBytes, task ? task->size() : 0, flightName.c_str(), keys));
    SeenConversion seen;
    if (!run) return seen;
    seen.exitCode = logtools_conversion_exit_code(run.get());
    seen.out = textOf(run.get(), logtools_conversion_stdout);
    seen.err = textOf(run.get(), logtools_conversion_stderr);
    std::size_t length = 0;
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
    SeenVerdict seen;
    if (!run) return seen;
    seen.exitCode = logtools_verdict_exit_code(run.get());
    seen.result = logtools_verdict_result(run.get());
    seen.out = textOf(run.get(), logtools_verdict_stdout);
    seen.err = textOf(run.get(), logtools_verdict_stderr);
    seen.json = textOf(run.get(), logtools_verdict_json);
    seen.lineNumber = logtools_verdict_line_number(run.get());
    seen.lineExpected = textOf(run.get(), logtools_verdict_line_expected);
    seen.warnings = warningsOf(run.get(), logtools_verdict_warning_count, logtools_verdict_warning_code,
                               logtools_verdict_warning_text);
    std::size_t count = 0;
    const logtools_fix* fixes = logtools_verdict_fixes(run.get(), &count);
    for (std::size_t i = 0; i < count; ++i) seen.fixes.push_back(seenFixOf(fixes[i]));
    return seen;
}

Bytes sampleFlight() { return fileBytes("91JD0011.dsf"); }
Bytes sampleTask() { return fileBytes("91JD0011.dfo"); }
std::string sampleKeysText() { return readFileText(EXAMPLES / "trusted-keys.txt"); }

const std::string& sampleIgc()
{
    static const std::string igc = [] {
        const KeysHandle keys = keysFromText(sampleKeysText());
        return convertThroughC(sampleFlight(), sampleTask(), "91JD0011.dsf", keys.get()).igc.value_or("");
    }();
    return igc;
}

Bytes builtFlight(const char* keyName, bool changeRecord)
{
    dsf::FlightFixture flight;
    flight.records = {
        dsf::fix(9, 30, 0, 47, 12345, 11, 23456, FLAG_VALID, 812, 830),
        dsf::photoMark(9, 30, 10, 47, 12400, 11, 23500, FLAG_VALID, 820, 838),
        dsf::fix(9, 30, 20, 47, 12455, 11, 23544, FLAG_VALID | FLAG_SOUTH | FLAG_WEST, 828, 846),
    };
    dsf::Container container = dsf::flightContainer(flight, dsf::testKey(keyName));
    if (changeRecord) container.items[container.find(dsf::TAG_RECORDS)].payload.back() ^= 0x01;
    return dsf::containerBytes(container);
}

Bytes builtTask(const char* keyName, bool changeBlock)
{
    dsf::TaskFixture task;
    task.takeoff = dsf::PointText{"Unterwoessen", "474400N", "0122600E"};
    task.start = task.takeoff;
    task.turnPoints = {dsf::PointText{"Kufstein", "473500N", "0121000E"}};
    task.finish = task.takeoff;
    task.flightDate = dsf::FlightFixture{}.flightDate;
    dsf::Container container = dsf::taskContainer(dsf::taskBlock(task), dsf::testKey(keyName));
    if (changeBlock) container.items[container.find(dsf::TAG_TASK_BLOCK)].payload[3] ^= 0x01;
    return dsf::containerBytes(container);
}
