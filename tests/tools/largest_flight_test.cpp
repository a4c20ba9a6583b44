// The benchmark's largest flight: it must fill the data model to its limits and pass both
// programs, or the end-to-end benchmark would time an early failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "largest_flight.h"
#include "process_runner.h"
#include "scratch_dir.h"

namespace {

int countKind(const dsf::FlightFixture& flight, uint16_t kind)
{
    return static_cast<int>(std::count_if(flight.records.begin(), flight.records.end(),
                                          [kind](const FlightRecord& r) { return recordKind(r) == kind; }));
}

int countLines(const std::string& text, char letter)
{
    int count = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == letter) ++count;
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return count;
}

TEST(LargestFlight, FillsTheFlightBufferAndEveryTaskSlot)
{
    const dsf::FlightFixture flight = largest::largestFlight();
    ASSERT_EQ(flight.records.size(), FLIGHT_BUFFER_SLOTS);
    EXPECT_TRUE(isExtendedForm(flight.containerVersion));
    EXPECT_EQ(countKind(flight, RECORD_PHOTO_MARK), largest::PHOTO_MARKS);
    EXPECT_EQ(countKind(flight, RECORD_SWITCH), 2 + 2 * largest::SWITCH_PAUSES);
    EXPECT_EQ(switchView(flight.records.front()).switchState, SWITCH_ON);
    EXPECT_EQ(switchView(flight.records.back()).switchState, SWITCH_OFF);
    for (std::size_t i = 0; i + 1 < flight.records.size(); ++i) {
        const FlightRecord& r = flight.records[i];
        if (recordKind(r) != RECORD_SWITCH) continue;
        // Each switch-on is followed by a fix, each switch-off follows one, so every
        // synthesised B line carries a position.
        if (switchView(r).switchState == SWITCH_ON) {
            EXPECT_NE(recordKind(flight.records[i + 1]), RECORD_SWITCH) << i;
        } else {
            EXPECT_NE(recordKind(flight.records[i - 1]), RECORD_SWITCH) << i;
        }
    }

    const dsf::TaskFixture task = largest::largestTask();
    ASSERT_EQ(task.turnPoints.size(), static_cast<std::size_t>(TURN_POINT_SLOTS));
    for (const std::string* text :
         {&task.pilot, &task.gliderType, &task.competitionClass, &task.gliderId, &task.taskType, &task.startType}) {
        EXPECT_EQ(text->size(), SLOT_TEXT_LENGTH) << *text;
        EXPECT_NE(text->back(), ' ') << *text;
    }
    for (const auto& point : task.turnPoints) {
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(point->name.size(), POINT_NAME_LENGTH) << point->name;
        EXPECT_NE(point->name.back(), ' ') << point->name;
    }
}

// The largest flight, and the shorter flight of the same kind that bench/end_to_end
// measures the cost per record with.
TEST(LargestFlight, ConvertsAndVerifiesUnchanged)
{
    for (const std::string records : {"", "1000"}) {
        ScratchDir scratch;
        std::vector<std::string> arguments = {scratch.path().string()};
        if (!records.empty()) arguments.push_back(records);
        RunResult made = runProgram(MAKE_LARGEST_EXE, arguments);
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const std::string name(largest::SHORT_NAME);
        auto logtrans = installProgram(LOGTRANS_EXE, scratch.path());
        auto logverif = installProgram(LOGVERIF_EXE, scratch.path());

        RunResult converted = runProgram(logtrans, {name + ".dsf"}, {.workDir = scratch.path()});
        ASSERT_EQ(converted.exitCode, 0) << converted.out << converted.err;
        const std::string igc = readFileText(scratch / (name + ".igc"));
        EXPECT_EQ(countLines(igc, 'B'), records.empty() ? static_cast<int>(FLIGHT_BUFFER_SLOTS) : 1000);
        EXPECT_EQ(countLines(igc, 'C'), 1 + TURN_POINT_SLOTS + 4);

        RunResult verified = runProgram(logverif, {name + ".igc"}, {.workDir = scratch.path()});
        EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
        EXPECT_NE(verified.out.find("Die Flugaufgabe wurde nicht ge\x84ndert"), std::string::npos);
        if (!records.empty()) continue;

        // One fix line more than the flight buffer holds: the signed records are the same,
        // the file is not.
        const std::size_t lastFix = igc.rfind("\r\nB") + 2;
        const std::size_t afterIt = igc.find("\r\n", lastFix) + 2;
        writeFileText(scratch / (name + ".igc"),
                      std::string(igc).insert(afterIt, igc.substr(lastFix, afterIt - lastFix)));
        verified = runProgram(logverif, {name + ".igc"}, {.workDir = scratch.path()});
        EXPECT_EQ(verified.exitCode, EXIT_FLIGHT_CHANGED) << verified.out << verified.err;
    }
}

}  // namespace
