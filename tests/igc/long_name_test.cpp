/*
 * Runs tables of file paths through decodeLongName and decodeFlightFileName and checks the
 * returned result and the text left in the caller's buffer. NameCase rows go through
 * expectDecoded, which takes the decoder as a parameter, so one loop serves both the long form
 * alone and either form. The other two tests call the decoders directly, one to compare the
 * decoded fields, the other to measure the longest text against the buffer size.
 */
#include "long_name.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

constexpr const char* FIRST_FLIGHT = "Datum: 19. Januar 2019, Herst.: Dravinko Variometer, SN: 1, Flug-Nr.: 1";

// A failing row carries nullptr as its explanation; expectDecoded reads that field only when the
// row expects OK.
struct NameCase {
    const char* path;
    NameResult result;
    const char* explanation;  // expected on success
};

// The limits show in neighbouring rows: month 00 and 13, day 00 and 32 and flight 00 are refused,
// while year 0000 and serial number 00000 pass. Serial and flight numbers lose their leading zeros
// in the text but the day keeps two digits, so 2023-03-05 gives "05.". The byte 0x84 is the a
// umlaut of code page 437.
const NameCase LONG_NAME_CASES[] = {
    {"2019-01-19-DRV-00001-01.igc", NameResult::OK, FIRST_FLIGHT},
    {"2019-01-19-drv-00001-01.IGC", NameResult::OK, FIRST_FLIGHT},
    {"2019-01-19-DrV-00001-01", NameResult::OK, FIRST_FLIGHT},
    {"C:\\FLUG\\2019-01-19-DRV-00001-01.igc", NameResult::OK, FIRST_FLIGHT},
    {"/data/v1.2/2019-01-19-DRV-00001-01.igc", NameResult::OK, FIRST_FLIGHT},
    // As with the short name, only the name form at the start counts (a second download).
    {"2019-01-19-DRV-00001-01 (1).igc", NameResult::OK, FIRST_FLIGHT},
    // Another maker's code is shown as it reads.
    {"2023-03-05-lxn-12345-12.igc", NameResult::OK, "Datum: 05. M\x84rz 2023, Herst.: LXN, SN: 12345, Flug-Nr.: 12"},
    {"0000-12-31-XXX-00000-99.igc", NameResult::OK, "Datum: 31. Dezember 0000, Herst.: XXX, SN: 0, Flug-Nr.: 99"},
    {"2019-00-19-DRV-00001-01.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"2019-13-19-DRV-00001-01.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"2019-01-00-DRV-00001-01.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"2019-01-32-DRV-00001-01.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"2019-01-19-DRV-00001-00.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"2019-01-19-D1V-00001-01.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"2019-01-19-DRV-0000A-01.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"2019-01-19-DRV-0001-01.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"2019-01-19-DRV-00001-1.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"2019_01_19_DRV_00001_01.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"+019-01-19-DRV-00001-01.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {" 2019-01-19-DRV-00001-01.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"2019-1-19-DRV-000001-01.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"dir/2019-01-19-DRV-00001-01/flight.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"91JD0011.igc", NameResult::NOT_A_LONG_NAME, nullptr},
    {"", NameResult::NOT_A_LONG_NAME, nullptr},
};

// Each case through `decode`: its result, and the explanation on success, an untouched
// buffer otherwise.
template <typename Decoder, std::size_t N>
void expectDecoded(Decoder decode, const NameCase (&cases)[N])
{
    for (const NameCase& c : cases) {
        std::array<char, FILE_NAME_TEXT_SIZE> text;
        // No expected text begins with '#', so one still in front after a refused name shows that
        // the start of the buffer was not written.
        text.fill('#');
        EXPECT_EQ(decode(c.path, text), c.result) << c.path;
        if (c.result == NameResult::OK) {
            EXPECT_STREQ(text.data(), c.explanation) << c.path;
        } else {
            EXPECT_EQ(text[0], '#') << "explanation written for " << c.path;
        }
    }
}

TEST(LongName, DecodesTheLongForm)
{
    expectDecoded(
        [](std::string_view path, std::span<char, FILE_NAME_TEXT_SIZE> text) { return decodeLongName(path, text); },
        LONG_NAME_CASES);
}

TEST(LongName, GivesWhatEitherFormSaysOfTheFlight)
{
    // A short name has a single year digit, so 91JD01A2 gives year 9 with wholeYear false. Its J
    // is 19 in base 36, the day, and its serial number 01A is 0 * 1296 + 1 * 36 + 10 = 46.
    struct Case {
        const char* path;
        FlightFileName says;
    } const cases[] = {
        {"dir/2019-01-19-DRV-00042-03.igc", {19, 1, 2019, true, 42, 3}},
        {"91JD01A2.igc", {19, 1, 9, false, 1 * 36 + 10, 2}},
    };
    for (const Case& c : cases) {
        std::array<char, FILE_NAME_TEXT_SIZE> text;
        FlightFileName name;
        ASSERT_EQ(decodeFlightFileName(c.path, text, &name), NameResult::OK) << c.path;
        EXPECT_EQ(name.day, c.says.day) << c.path;
        EXPECT_EQ(name.month, c.says.month) << c.path;
        EXPECT_EQ(name.year, c.says.year) << c.path;
        EXPECT_EQ(name.wholeYear, c.says.wholeYear) << c.path;
        EXPECT_EQ(name.serialNumber, c.says.serialNumber) << c.path;
        EXPECT_EQ(name.flightOfDay, c.says.flightOfDay) << c.path;
    }
}

TEST(LongName, LongestExplanationFitsTheBuffer)
{
    // September is the longest German month name, and its day 31 passes because the day is not
    // weighed against the month. The German text has 79 characters and fills the buffer with its
    // terminating zero; the English one has 78.
    std::array<char, FILE_NAME_TEXT_SIZE> text;
    ASSERT_EQ(decodeLongName("9999-09-31-DRV-99999-99", text), NameResult::OK);
    EXPECT_STREQ(text.data(), "Datum: 31. September 9999, Herst.: Dravinko Variometer, SN: 99999, Flug-Nr.: 99");
    EXPECT_EQ(std::strlen(text.data()), FILE_NAME_TEXT_SIZE - 1);
    ASSERT_EQ(decodeLongName("9999-09-31-DRV-99999-99", text, nullptr, Language::ENGLISH), NameResult::OK);
    EXPECT_STREQ(text.data(), "Date: 31 September 9999, Maker: Dravinko Variometer, SN: 99999, Flight no.: 99");
}

// Either form; a name of neither reports the short name's first failed check.
TEST(LongName, FlightFileNamesOfEitherForm)
{
    // The name with month 13 is no long name, and its BAD_MONTH comes from reading it as a short
    // one: the second character is the month there, and 0 is no month.
    const NameCase cases[] = {
        {"91JD0011.igc", NameResult::OK, "Datum: 19. Januar x9, Herst.: Dravinko Variometer, SN: 1, Flug-Nr.: 1"},
        {"2019-01-19-DRV-00001-01.igc", NameResult::OK, FIRST_FLIGHT},
        {"90JD0011.igc", NameResult::BAD_MONTH, nullptr},
        {"2019-13-19-DRV-00001-01.igc", NameResult::BAD_MONTH, nullptr},
        {"91JD0010.igc", NameResult::BAD_FLIGHT, nullptr},
    };
    expectDecoded([](std::string_view path,
                     std::span<char, FILE_NAME_TEXT_SIZE> text) { return decodeFlightFileName(path, text); },
                  cases);
}

}  // namespace
