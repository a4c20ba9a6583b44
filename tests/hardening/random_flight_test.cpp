// Generated flights of every record kind and form, with and without a generated task,
// converted and checked in-process: each genuine file passes, also with LF line ends and
// comments added, and stays what the converter wrote.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "igc_text.h"
#include "samples.h"

namespace {

// A fix whose every field fits the column its line gives it, as a recorder's do.
FlightRecord randomFix(std::mt19937& random, bool photoMark)
{
    auto below = [&random](unsigned n) { return random() % n; };
    // The draw becomes signed before the subtraction, since unsigned arithmetic would wrap. A draw
    // of 0 gives -9999 and one of 19999 gives 10000, both five characters wide.
    const auto altitude = [&] { return static_cast<int16_t>(static_cast<int>(below(20000)) - 9999); };
    const auto flags = static_cast<uint8_t>(random());
    const uint8_t hours = static_cast<uint8_t>(below(24)), minutes = static_cast<uint8_t>(below(60)),
                  seconds = static_cast<uint8_t>(below(60)), latDegrees = static_cast<uint8_t>(below(90)),
                  lonDegrees = static_cast<uint8_t>(below(181));
    const auto latMinutes = static_cast<uint16_t>(below(60000)), lonMinutes = static_cast<uint16_t>(below(60000));
    return photoMark ? dsf::photoMark(hours, minutes, seconds, latDegrees, latMinutes, lonDegrees, lonMinutes, flags,
                                      altitude(), altitude())
                     : dsf::fix(hours, minutes, seconds, latDegrees, latMinutes, lonDegrees, lonMinutes, flags,
                                altitude(), altitude());
}

// All draws come from the caller's generator, so one draw more or less in here changes every later
// flight of the run.
dsf::FlightFixture randomFlight(std::mt19937& random)
{
    dsf::FlightFixture flight;
    flight.gpsDatum = 100;
    flight.containerVersion = random() % 4 == 0 ? 256 : 257;
    flight.serialNumber = static_cast<int32_t>(random() % 100000);
    // Day 28 is the last one drawn, so the date exists in whichever month comes up. The years 1995
    // to 2094 give each two-digit year once.
    flight.flightDate = {static_cast<uint8_t>(1 + random() % 28), static_cast<uint8_t>(1 + random() % 12),
                         static_cast<uint16_t>(1995 + random() % 100)};
    const std::size_t count = random() % 300;
    for (std::size_t i = 0; i < count; ++i) {
        // On average one record in ten is a switch event, one a photo mark and eight are fixes.
        // Their times are drawn independently, so they need not ascend.
        switch (random() % 10) {
            case 0:
                flight.records.push_back(
                    dsf::switchEvent(static_cast<uint8_t>(random() % 2), static_cast<uint8_t>(random() % 24),
                                     static_cast<uint8_t>(random() % 60), static_cast<uint8_t>(random() % 60),
                                     static_cast<uint8_t>(random() % 100), static_cast<uint8_t>(random() % 100),
                                     static_cast<uint8_t>(random() % 100)));
                break;
            case 1: flight.records.push_back(randomFix(random, true)); break;
            default: flight.records.push_back(randomFix(random, false)); break;
        }
    }
    // This has to follow the loop, as it rewrites the records already in the flight.
    if (flight.containerVersion == 256) toOlderForm(flight);
    return flight;
}

// The number of degree digits sets both width and range: 2 gives 0 to 89, 3 gives 0 to 179. With
// two digits, 7 degrees, 5 minutes, 9 seconds and the letter N become 070509N.
std::string randomCoordinate(std::mt19937& random, int degreeDigits, char positive, char negative)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*u%02u%02u%c", degreeDigits,
                  static_cast<unsigned>(random() % (degreeDigits == 2 ? 90 : 180)),
                  static_cast<unsigned>(random() % 60), static_cast<unsigned>(random() % 60),
                  random() % 2 ? positive : negative);
    return text;
}

// Date and serial number are copied from the flight instead of drawn: the converter has an exit
// code for a task of another flight, and the test expects success.
dsf::TaskFixture randomTask(std::mt19937& random, const dsf::FlightFixture& flight)
{
    auto point = [&random](int n) {
        return dsf::PointText{"Punkt " + std::to_string(n), randomCoordinate(random, 2, 'N', 'S'),
                              randomCoordinate(random, 3, 'E', 'W')};
    };
    dsf::TaskFixture task;
    task.pilot = "Pilot " + std::to_string(random() % 1000) + " \x81\x84\x94";
    task.takeoff = point(0);
    task.start = point(1);
    const std::size_t turnPoints = random() % 15;
    // Takeoff and start have the numbers 0 and 1, so turn points count from 2 to at most 15 and
    // stay clear of the finish's 99.
    for (std::size_t i = 0; i < turnPoints; ++i) task.turnPoints.push_back(point(static_cast<int>(i) + 2));
    if (random() % 4 != 0) task.finish = point(99);
    task.flightDate = flight.flightDate;
    task.serialNumber = flight.serialNumber;
    task.flightNumber = static_cast<int16_t>(1 + random() % 9);
    task.firmwareVersion = static_cast<uint16_t>((random() % 10) | ((random() % 10) << 8));
    return task;
}

// Each significant line gets a comment line before it, the first one included, and ends with a
// line feed alone.
std::string withLineFeedsAndComments(const std::string& text)
{
    std::string changed;
    for (const std::string& line : significantLines(text)) changed += "L comment\n" + line + "\n";
    return changed;
}

TEST(RandomFlights, EveryGenuineFilePassesInEveryLineEndForm)
{
    trustKeysInProcess(trustedKeysText());
    // The fixed seed lets the flight number in a failure message lead back to the same input when
    // the same build runs again.
    std::mt19937 random(1995);
    for (int i = 0; i < 150; ++i) {
        const dsf::FlightFixture flight = randomFlight(random);
        // Only the newer container version gets a task, in about half of the cases. For version
        // 256 the second condition is not evaluated and draws no number.
        const bool withTask = flight.containerVersion > 256 && random() % 2 == 0;
        std::optional<Bytes> task;
        if (withTask)
            task = dsf::containerBytes(
                dsf::taskContainer(dsf::taskBlock(randomTask(random, flight)), dsf::testKey(SAMPLE_KEY)));
        const ConversionOutcome converted =
            convertInProcess(dsf::containerBytes(dsf::flightContainer(flight, dsf::testKey(SAMPLE_KEY))), task);
        ASSERT_EQ(converted.exitCode, EXIT_OK) << "flight " << i;
        EXPECT_EQ(verifyInProcess(converted.igcText), EXIT_OK) << "flight " << i << "\n" << converted.igcText;
        EXPECT_EQ(verifyInProcess(withLineFeedsAndComments(converted.igcText)), EXIT_OK) << "flight " << i;
        EXPECT_EQ(verifyInProcessFromFile(withLineFeedsAndComments(converted.igcText)).exitCode, EXIT_OK)
            << "flight " << i;
    }
}

}  // namespace
