// A competition day as an official checks it: 200 flights of many recorders in one folder,
// a few of them altered, renamed, signed by a recorder whose key is not trusted or cut
// short, some without task and two of the older form, all checked in one run of logverif
// --json. Each file's verdict is read back from its JSON line; the summary and the exit
// code are the run's.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "convert.h"
#include "exit_codes.h"
#include "sample_task.h"
#include "trusted_keys.h"
#include "verifier_run.h"

namespace {

// Five rounds of the 40 steps in kindOf; the totals at the end of the test rest on this number.
constexpr int FLIGHTS = 200;
constexpr const char* UNTRUSTED_KEY = "test512-e3";

enum class Kind { GENUINE, ALTERED, RENAMED, UNTRUSTED, CUT };

// What one file was made from, kept so that the verdict can be compared with it after the run.
struct DayFlight {
    Kind kind = Kind::GENUINE;
    bool withTask = true;
    bool olderForm = false;
    int32_t serial = 0;
    uint8_t day = 0;
    std::size_t records = 0;
    std::string name;
    std::string igc;
};

// Each 40 flights hold one of each special kind. Their numbers end in 3, while flights without
// task end in 5, so the two never fall on the same flight.
Kind kindOf(int i)
{
    switch (i % 40) {
        case 3: return Kind::ALTERED;
        case 13: return Kind::RENAMED;
        case 23: return Kind::UNTRUSTED;
        case 33: return Kind::CUT;
        default: return Kind::GENUINE;
    }
}

// The value must lie from 0 to 35; there is no range check.
char base36(int value) { return "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value]; }

// The short name of a flight of July 2001: day, maker D, serial number, flight of the day.
std::string shortName(uint8_t day, int32_t serial, int flightOfDay)
{
    // The serial number takes three base-36 digits: 1000 is 0, 27 and 28, so flight 1 of day 1 is
    // named "171D0RS1.igc".
    return std::string{'1',
                       '7',
                       base36(day),
                       'D',
                       base36(serial / 1296),
                       base36(serial / 36 % 36),
                       base36(serial % 36),
                       base36(flightOfDay)} +
           ".igc";
}

std::vector<FlightRecord> randomFixes(std::mt19937& random, std::size_t count)
{
    std::vector<FlightRecord> records;
    for (std::size_t i = 0; i < count; ++i) {
        // One fix every 4 seconds from 10:00:00. With at most 319 fixes the last is at 10:21:12,
        // so no flight crosses midnight.
        const auto second = static_cast<unsigned>(36000 + 4 * i);
        records.push_back(dsf::fix(static_cast<uint8_t>(second / 3600), static_cast<uint8_t>(second / 60 % 60),
                                   static_cast<uint8_t>(second % 60), static_cast<uint8_t>(45 + random() % 10),
                                   static_cast<uint16_t>(random() % 60000), static_cast<uint8_t>(5 + random() % 10),
                                   static_cast<uint16_t>(random() % 60000), FLAG_VALID,
                                   static_cast<int16_t>(random() % 3000), static_cast<int16_t>(random() % 3000)));
    }
    return records;
}

// The IGC file logtrans writes for the flight, signed with `keyName`.
std::string convertedIgc(const DayFlight& flight, std::mt19937& random, const char* keyName)
{
    const dsf::TestKey& key = dsf::testKey(keyName);
    dsf::FlightFixture fixture;
    fixture.containerVersion = flight.olderForm ? 256 : 257;
    fixture.serialNumber = flight.serial;
    fixture.flightDate = {flight.day, 7, 2001};
    fixture.gpsDatum = 100;
    fixture.records = randomFixes(random, flight.records);
    const dsf::Bytes container = dsf::containerBytes(dsf::flightContainer(fixture, key));
    dsf::Bytes task;
    if (flight.withTask) {
        dsf::TaskFixture declared = sampleTask();
        // Serial number and date must be those of this flight, not the sample's. The pilot's name
        // carries the serial number too, which lets the test see that a verdict reports the task
        // of its own file.
        declared.serialNumber = flight.serial;
        declared.flightDate = fixture.flightDate;
        declared.pilot = "Pilot " + std::to_string(flight.serial);
        task = dsf::containerBytes(dsf::taskContainer(dsf::taskBlock(declared), key));
    }
    // Trusts the very key that signed, so a flight of the untrusted key converts as well and is
    // refused only by logverif.
    const std::vector<TrustedKey> keys = parseTrustedKeys(trustedKeysText({keyName}), "k", nullptr);
    ConversionRequest request;
    request.argument = "17HD0001.dsf";
    request.flight = {InputStatus::OK, container};
    if (flight.withTask) request.task = {InputStatus::OK, task};
    request.keys = keys;
    DiscardedConsole console;
    IgcInMemory file;
    // An ASSERT would not compile here, because it returns without a value from a function that
    // has to return a string.
    EXPECT_EQ(convertFlight(console, request, file).exitCode, EXIT_OK) << flight.serial;
    return file.bytes;
}

std::vector<DayFlight> dayOfFlights()
{
    // The fixed seed gives the same day on each run.
    std::mt19937 random(20);
    std::vector<DayFlight> flights;
    for (int i = 0; i < FLIGHTS; ++i) {
        DayFlight flight;
        flight.kind = kindOf(i);
        flight.withTask = i % 10 != 5;
        flight.olderForm = i % 100 == 55;
        // Serial numbers run from 1000 to 8363 without repeats, so file names stay distinct
        // although the days repeat after 28 flights.
        flight.serial = 1000 + 37 * i;
        flight.day = static_cast<uint8_t>(1 + i % 28);
        flight.records = 20 + random() % 300;
        flight.igc = convertedIgc(flight, random, flight.kind == Kind::UNTRUSTED ? UNTRUSTED_KEY : SAMPLE_KEY);
        // The signed task says flight 1, so a name ending in 2 contradicts it while the content
        // stays untouched.
        flight.name = shortName(flight.day, flight.serial, flight.kind == Kind::RENAMED ? 2 : 1);
        if (flight.kind == Kind::ALTERED) {
            // Counted from the B, the altitude fills places 25 to 29, so this is its last digit.
            const std::size_t digit = flight.igc.find("\r\nB") + 2 + 29;  // the first fix's pressure altitude
            // The digit stays a digit and the line keeps its length: the file still reads well,
            // but its altitude is off by one.
            flight.igc[digit] = flight.igc[digit] == '9' ? '8' : static_cast<char>(flight.igc[digit] + 1);
        }
        // The signature stands at the end of an IGC file, so the first half has none.
        if (flight.kind == Kind::CUT) flight.igc.resize(flight.igc.size() / 2);
        flights.push_back(flight);
    }
    return flights;
}

struct Expected {
    const char* result;
    int exitCode;
    std::vector<std::string> warnings;
};

// Derives the verdict from how the flight was made. Only genuine flights reach the warnings below
// the switch; renamed ones have a task and the newer form, so the name is their one warning.
Expected expectedOf(const DayFlight& flight)
{
    switch (flight.kind) {
        case Kind::ALTERED: return {"FAILED", EXIT_FLIGHT_CHANGED, {}};
        case Kind::UNTRUSTED:
        case Kind::CUT: return {"ERROR", EXIT_CANNOT_DECRYPT, {}};
        case Kind::RENAMED: return {"PASSED", EXIT_OK, {"renamed_file"}};
        case Kind::GENUINE: break;
    }
    // The lists are compared in order, so the date comes first. Flights 55 and 155 are of the
    // older form and have no task, and so expect both warnings.
    std::vector<std::string> warnings;
    if (flight.olderForm) warnings.emplace_back("unsigned_date");
    if (!flight.withTask) warnings.emplace_back("unsigned_flight_number");
    return {"PASSED", EXIT_OK, warnings};
}

TEST(DayFolder, TwoHundredFlightsInOneRunOfLogverif)
{
    const std::vector<DayFlight> flights = dayOfFlights();
    InstalledPrograms programs;
    std::vector<std::string> args = {"--json"};
    for (const DayFlight& flight : flights) {
        writeFileText(programs / flight.name, flight.igc);
        // Verdicts are matched to flights by position, so the arguments keep the order of
        // `flights`.
        args.push_back(flight.name);
    }
    const RunResult run = runProgram(programs.logverif, args, {.workDir = programs.dir.path()});

    std::vector<nlohmann::json> verdicts;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) verdicts.push_back(nlohmann::json::parse(line));
    // Stops the test here on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(verdicts.size(), flights.size()) << run.err;

    std::map<std::string, unsigned> counts;
    unsigned withWarnings = 0;
    int firstFailure = EXIT_OK;
    for (std::size_t i = 0; i < flights.size(); ++i) {
        const DayFlight& flight = flights[i];
        const nlohmann::json& verdict = verdicts[i];
        const Expected expected = expectedOf(flight);
        SCOPED_TRACE(flight.name);
        EXPECT_EQ(verdict["file"], flight.name);
        EXPECT_EQ(verdict["result"], expected.result);
        EXPECT_EQ(verdict["exit_code"], expected.exitCode);
        std::vector<std::string> warnings;
        for (const auto& warning : verdict["warnings"]) warnings.push_back(warning["code"]);
        EXPECT_EQ(warnings, expected.warnings);
        if (expected.exitCode == EXIT_OK) {
            const nlohmann::json& facts = verdict["signed"];
            EXPECT_EQ(facts["serial"], flight.serial);
            EXPECT_EQ(facts["records"], flight.records);
            const std::string date = "2001-07-" + std::string(flight.day < 10 ? "0" : "") + std::to_string(flight.day);
            // The older form does not sign the date, so null is expected there, just as the pilot
            // is null without a task.
            EXPECT_EQ(facts["date"], flight.olderForm ? nlohmann::json() : nlohmann::json(date));
            EXPECT_EQ(facts["pilot"],
                      flight.withTask ? nlohmann::json("Pilot " + std::to_string(flight.serial)) : nlohmann::json());
        } else {
            EXPECT_TRUE(verdict["signed"].is_null());
        }
        ++counts[expected.result];
        if (expected.exitCode == EXIT_OK && !expected.warnings.empty()) ++withWarnings;
        // Keeps the first failure in argument order. Flight 3 is altered, so the run should end
        // with EXIT_FLIGHT_CHANGED even though later files cannot be decrypted.
        if (firstFailure == EXIT_OK) firstFailure = expected.exitCode;
    }
    EXPECT_EQ(counts["FAILED"], 5u);
    // Five untrusted and five cut flights; the 185 passed are 180 genuine and five renamed.
    EXPECT_EQ(counts["ERROR"], 10u);
    EXPECT_EQ(counts["PASSED"], 185u);
    EXPECT_EQ(run.exitCode, firstFailure);
    // withWarnings comes to 25: five renamed flights and 20 without task, the two older ones among
    // them. The literal is split after \x81 because the letters "fba" would otherwise be read as
    // more hex digits of the escape.
    EXPECT_EQ(run.err, "Dateien: 200, unver\x84ndert: 185 (mit Warnung: " + std::to_string(withWarnings) +
                           "), ge\x84ndert: 5, nicht pr\x81"
                           "fbar: 10\n");
}

}  // namespace
