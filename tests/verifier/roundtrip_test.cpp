// Round trips: flights and tasks built with the fixture library, converted by logtrans
// and verified by logverif.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console_output.h"
#include "flight_record.h"
#include "texts.h"
#include "verifier_run.h"

namespace {

using dsf::fix;
using dsf::photoMark;
using dsf::switchEvent;

// The time goes into the position and the altitude, so that no two fixes of a flight are alike:
// fixAt(0, 2) gets 45002, 5002 and 402. At 59:59 the sum is 48599, which still fits 16 bits.
FlightRecord fixAt(uint8_t minutes, uint8_t seconds, uint8_t flags = FLAG_VALID | 0x30)
{
    return fix(10, minutes, seconds, 50, static_cast<uint16_t>(45000 + minutes * 60 + seconds), 6,
               static_cast<uint16_t>(5000 + seconds), flags, static_cast<int16_t>(400 + seconds), 420);
}

// Only the time varies. The mark lies south and has negative values at the end, which takes signs
// and the other hemisphere through the conversion as well.
FlightRecord markAt(uint8_t minutes, uint8_t seconds)
{
    return photoMark(10, minutes, seconds, 51, 1234, 7, 4321, FLAG_VALID | FLAG_SOUTH | 0x10, -15, -20);
}

FlightRecord onAt(uint8_t minutes, uint8_t seconds) { return switchEvent(SWITCH_ON, 10, minutes, seconds, 12, 34, 56); }
FlightRecord offAt(uint8_t minutes, uint8_t seconds) { return switchEvent(SWITCH_OFF, 10, minutes, seconds, 1, 2, 3); }

// Version 257 is the extended form, whose signature covers the date; the cases pass 256 for the
// older form, which has no signed date.
dsf::FlightFixture flightOf(std::vector<FlightRecord> records, uint16_t version = 257)
{
    dsf::FlightFixture flight;
    flight.containerVersion = version;
    flight.gpsDatum = 100;
    flight.records = std::move(records);
    return flight;
}

dsf::PointText point(int n)  // n from 1 to 20
{
    char latitude[24];
    char longitude[24];
    // For n = 1 this gives "460107S" and "1690311W", for n = 20 "452020N" and "1500040W". Odd n
    // are south and multiples of 3 are east, so the first six points already cover all four
    // combinations. The remainders keep minutes and seconds below 60.
    std::snprintf(latitude, sizeof latitude, "%02d%02d%02d%c", 45 + n % 10, n % 60, (n * 7) % 60, n % 2 ? 'S' : 'N');
    std::snprintf(longitude, sizeof longitude, "%03d%02d%02d%c", 170 - n, (n * 3) % 60, (n * 11) % 60,
                  n % 3 ? 'W' : 'E');
    return {"Punkt " + std::to_string(n), latitude, longitude};
}

// The turn points are point(1) up to point(turnPoints). The start is point(20), which none of them
// repeats in these tests, where the highest count is 14. Takeoff and finish share a position but
// differ in name.
TaskInput taskWith(int turnPoints)
{
    TaskInput input;
    input.task.takeoff = dsf::PointText{"Startplatz Oerlinghausen", "515600N", "0083900E"};
    input.task.start = point(20);
    for (int i = 0; i < turnPoints; ++i) input.task.turnPoints.push_back(point(i + 1));
    input.task.finish = dsf::PointText{"Ziel", "515600N", "0083900E"};
    return input;
}

// What a case expects: 0 for a pass, 9 when the flight and 10 when the task does not verify, and
// the last stage that the transcript reaches. A pass ends at the flight's verdict without a task
// and at the task's verdict with one.
struct RoundTrip {
    std::string name;
    dsf::FlightFixture flight;
    std::optional<TaskInput> task;
    int exitCode;
    Stage last;
};

// A flight that passed warns of what its name says without a signature: the date of the
// older form, the flight of the day without a task.
std::string unsignedPartsWarning(const RoundTrip& c)
{
    const Texts& german = textsFor(Language::GERMAN);
    // The order is that of standard error: the date warning, then the flight warning. An older
    // form without a task gets both, an extended form with a task neither.
    std::string warnings;
    if (!isExtendedForm(c.flight.containerVersion))
        warnings += formatText(german.unsignedDateWarning, SAMPLE_NAME) + "\n";
    if (!c.task) warnings += formatText(german.unsignedFlightWarning, SAMPLE_NAME) + "\n";
    return warnings;
}

// Takes one case through both programs in a fresh folder and compares the exit code and both
// output streams in full, so that an extra warning fails a case as much as a missing one.
void expectRoundTrip(const RoundTrip& c)
{
    InstalledPrograms programs;
    std::string igc = convertWithLogtrans(programs, "17HD3MV1", c.flight, c.task, dsf::testKey(SAMPLE_KEY));
    // Leaves this function only; the caller's loop goes on with the next case.
    ASSERT_FALSE(igc.empty()) << c.name << ": logtrans failed";
    RunResult run = programs.verify(SAMPLE_NAME);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << igc;
    // The progress sign appears only when there are records to read, so the flight without records
    // must print none.
    const std::string spinner = c.flight.records.empty() ? "" : "-\b";
    EXPECT_EQ(run.out, transcript(SAMPLE_NAME, c.last, spinner)) << c.name;
    // A failed run prints its message without the warnings about unsigned parts, which belong to a
    // flight that passed.
    EXPECT_EQ(run.err, c.exitCode == 0 ? unsignedPartsWarning(c) : messageOf(c.exitCode)) << c.name;
}

// The IGC text has no record for a switch event that stands by itself, so what lies before and
// after it matters for the rebuilding. Hence the events at either end, in a row, beside photo
// marks and alone in a flight.
TEST(RoundTrip, FixesPhotoMarksAndSwitchEventsInEveryNeighbourSituation)
{
    const RoundTrip cases[] = {
        {"no records", flightOf({}), std::nullopt, 0, Stage::FlightVerdict},
        {"fixes with and without EON",
         flightOf({fixAt(0, 1), fixAt(0, 2, FLAG_VALID | FLAG_EON | 0xF0), fixAt(0, 3, FLAG_WEST),
                   fixAt(0, 4, FLAG_EON | FLAG_SOUTH)}),
         std::nullopt, 0, Stage::FlightVerdict},
        {"switch-off first, switch-on last", flightOf({offAt(0, 0), fixAt(0, 1), onAt(0, 2)}), std::nullopt, 0,
         Stage::FlightVerdict},
        {"switch-on before a fix, switch-off after one", flightOf({onAt(0, 0), fixAt(0, 1), fixAt(0, 2), offAt(0, 3)}),
         std::nullopt, 0, Stage::FlightVerdict},
        {"switch events next to photo marks",
         flightOf({markAt(0, 0), offAt(0, 1), onAt(0, 2), markAt(0, 3), fixAt(0, 4)}), std::nullopt, 0,
         Stage::FlightVerdict},
        {"switch events next to each other",
         flightOf({onAt(0, 0), offAt(0, 1), onAt(0, 2), onAt(0, 3), fixAt(0, 4), offAt(0, 5), offAt(0, 6)}),
         std::nullopt, 0, Stage::FlightVerdict},
        {"only a switch-on", flightOf({onAt(0, 0)}), std::nullopt, 0, Stage::FlightVerdict},
        {"only a switch-off", flightOf({offAt(0, 0)}), std::nullopt, 0, Stage::FlightVerdict},
        {"older form with a switch-on before a fix",
         flightOf({markAt(0, 0), onAt(0, 1), fixAt(0, 2), offAt(0, 3), onAt(0, 4), markAt(0, 5), onAt(0, 6)}, 256),
         std::nullopt, 0, Stage::FlightVerdict},
        // What the IGC text cannot carry cannot be rebuilt: logtrans writes the file and
        // says so (tests/hardening/convertibility_test.cpp has every such kind).
        {"older form with EON set", flightOf({fixAt(0, 1, FLAG_EON)}, 256), std::nullopt, 9, Stage::FlightStatus},
    };
    for (const RoundTrip& c : cases) expectRoundTrip(c);
}

TEST(RoundTrip, TasksWithTheirTurnPoints)
{
    // The flight is the same in the cases of the extended form and passes by itself, so a 10 comes
    // from the task.
    const auto flight = flightOf({onAt(0, 0), fixAt(0, 1), markAt(0, 2), fixAt(0, 3), offAt(0, 4)});
    TaskInput gaps = taskWith(3);
    // Of three slots the middle one is vacant. The text closes up the two points that are left,
    // and the slots as they were signed cannot be told from it.
    gaps.task.turnPoints[1].reset();
    TaskInput trailingGap = taskWith(2);
    // Here the vacant slot comes after the points, so two points still mean slots one and two, and
    // the task verifies.
    trailingGap.task.turnPoints.push_back(std::nullopt);
    // No takeoff, start, turn point or finish is set, so every point of this task is a blank one.
    TaskInput noPoints;
    TaskInput fullText = taskWith(1);
    fullText.task.pilot = std::string(40, 'P');
    fullText.task.startType = "";
    TaskInput oldLayout = taskWith(3);
    oldLayout.oldLayout = true;
    const RoundTrip cases[] = {
        {"no turn points", flight, taskWith(0), 0, Stage::TaskVerdict},
        {"one turn point", flight, taskWith(1), 0, Stage::TaskVerdict},
        {"three turn points", flight, taskWith(3), 0, Stage::TaskVerdict},
        {"fourteen turn points", flight, taskWith(14), 0, Stage::TaskVerdict},
        {"vacant slots after the last turn point", flight, trailingGap, 0, Stage::TaskVerdict},
        {"no points at all", flight, noPoints, 0, Stage::TaskVerdict},
        {"full and empty text slots", flight, fullText, 0, Stage::TaskVerdict},
        // The C records list the turn points by their count, not by their slots.
        {"a vacant slot between turn points", flight, gaps, 10, Stage::TaskStatus},
        // The older layout is signed as 408 bytes; the older form has no task H records.
        {"task in the older layout", flight, oldLayout, 10, Stage::TaskStatus},
        {"older form with a task", flightOf(flight.records, 256), taskWith(3), 10, Stage::TaskStatus},
    };
    for (const RoundTrip& c : cases) expectRoundTrip(c);
}

// A blank point (no takeoff, start or finish declared) is written with the letters "N" and
// "E"; another converter following the format writes zero bytes there. Either form passes,
// and only there: a zero byte in place of a declared point's hemisphere is a change.
TEST(RoundTrip, ABlankPointPassesInEitherWritersForm)
{
    TaskInput blank = taskWith(1);
    blank.task.takeoff.reset();
    InstalledPrograms programs;
    const dsf::FlightFixture flight = flightOf({fixAt(0, 1)});
    const std::string igc = convertWithLogtrans(programs, "17HD3MV1", flight, blank, dsf::testKey(SAMPLE_KEY));
    // The "C" and seven digits put the "N" at index 8; eight more digits put the "E" at index 17.
    // With its line end the record has 25 characters.
    const std::string blankLine = "C0000000N00000000E00000\r\n";
    const std::size_t at = igc.find(blankLine);
    ASSERT_NE(at, std::string::npos) << igc;
    // Both letters of the blank takeoff become zero bytes, the form the other writer gives them.
    std::string zeroBytes = igc;
    zeroBytes[at + 8] = '\0';
    zeroBytes[at + 17] = '\0';
    RunResult run = programs.verifyText(SAMPLE_NAME, zeroBytes);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, transcript(SAMPLE_NAME, Stage::TaskVerdict, "-\b"));

    std::string declared = igc;
    // The search starts at the task's header record and finds the next C record, which is the
    // blank takeoff. Adding the length of that line leads to the start, a declared point.
    const std::size_t point = declared.find("\r\nC", declared.find("Flug-Aufgabe")) + 2 + blankLine.size();
    ASSERT_EQ(declared.substr(point, 1), "C");
    // Index 8 is again the letter of the latitude, this time of a point that has a position, so
    // the task must fail.
    declared[point + 8] = '\0';
    run = programs.verifyText(SAMPLE_NAME, declared);
    EXPECT_EQ(run.exitCode, 10) << run.err;
}

}  // namespace
