/*
 * Checks how an eight-character flight name is taken apart, from the explanation of a whole name
 * down to the value of a single piece. The name table covers accepted names and the number of the
 * check that refuses the others, and a second table calls pieceValue directly with base 36. The
 * last test ties the month and maker tables to the numbers by which those characters are looked
 * up.
 */
#include "short_name.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

struct NameCase {
    const char* path;
    // 0 for success, otherwise the number of the failed check: 1 day, 2 month, 3 year, 5 serial
    // number, 6 flight of the day.
    int result;
    const char* explanation;  // expected on success
};

// The characters stand for year, month, day, maker, three of serial number and flight. In 93A1ZZZZ
// the day A is 10 and ZZZ is 35 * 1296 + 35 * 36 + 35 = 46655. A character that is no digit ends
// its piece, so 1_2 reads as 1 and a lone '-' as 0. The day is checked before the month, which is
// why 00000000 reports 1.
const NameCase NAME_CASES[] = {
    {"91JD0011", 0, "Datum: 19. Januar x9, Herst.: Dravinko Variometer, SN: 1, Flug-Nr.: 1"},
    {"91jd0011", 0, "Datum: 19. Januar x9, Herst.: Dravinko Variometer, SN: 1, Flug-Nr.: 1"},
    {"93A1ZZZZ", 0, "Datum: 10. M\x84rz x9, Herst.: Collins, SN: 46655, Flug-Nr.: 35"},
    {"-1JD0011", 0, "Datum: 19. Januar x0, Herst.: Dravinko Variometer, SN: 1, Flug-Nr.: 1"},
    {"_1JD0011", 0, "Datum: 19. Januar x0, Herst.: Dravinko Variometer, SN: 1, Flug-Nr.: 1"},
    {"91JA0011", 0, "Datum: 19. Januar x9, Herst.: , SN: 1, Flug-Nr.: 1"},
    {"91JD1_21", 0, "Datum: 19. Januar x9, Herst.: Dravinko Variometer, SN: 1, Flug-Nr.: 1"},
    {"9C1Z0001", 0, "Datum: 01. Dezember x9, Herst.: Zander, SN: 0, Flug-Nr.: 1"},
    {"C:\\FLUG\\91JD0011.XYZ", 0, "Datum: 19. Januar x9, Herst.: Dravinko Variometer, SN: 1, Flug-Nr.: 1"},
    {"/data/v1.2/91JD0011", 0, "Datum: 19. Januar x9, Herst.: Dravinko Variometer, SN: 1, Flug-Nr.: 1"},
    {"flights/91JD0011.igc", 0, "Datum: 19. Januar x9, Herst.: Dravinko Variometer, SN: 1, Flug-Nr.: 1"},
    // Only the first eight characters are read: a copy's name still explains the flight.
    {"91JD0011EXTRA.igc", 0, "Datum: 19. Januar x9, Herst.: Dravinko Variometer, SN: 1, Flug-Nr.: 1"},
    {"91JD0011 (1).dsf", 0, "Datum: 19. Januar x9, Herst.: Dravinko Variometer, SN: 1, Flug-Nr.: 1"},
    // Each check in turn; a name wrong in several places reports the first check.
    {"91WD0011", 1, nullptr},
    {"910D0011", 1, nullptr},
    {"00000000", 1, nullptr},
    {"9DJD0011", 2, nullptr},
    {"90JD0011", 2, nullptr},
    {"A1JD0011", 3, nullptr},
    {"Z1JD0011", 3, nullptr},
    // A single character always reads 0 to 35, so the manufacturer check never fails.
    {"91J-0011", 0, "Datum: 19. Januar x9, Herst.: , SN: 1, Flug-Nr.: 1"},
    {"91JD-1Z1", 5, nullptr},
    {"91JD0010", 6, nullptr},
    {"91JD001", 6, nullptr},
    {"91JD001.igc", 6, nullptr},
    {"", 1, nullptr},
    {"dir/.igc", 1, nullptr},
};

TEST(ShortName, DecodesAndChecksInOrder)
{
    for (const NameCase& c : NAME_CASES) {
        std::array<char, SHORT_NAME_TEXT_SIZE> text;
        text.fill('#');
        const int result = static_cast<int>(decodeShortName(c.path, text));  // the number of the check that failed
        EXPECT_EQ(result, c.result) << c.path;
        if (c.result == 0) {
            EXPECT_STREQ(text.data(), c.explanation) << c.path;
        } else {
            EXPECT_EQ(text[0], '#') << "explanation written for " << c.path;
        }
    }
}

TEST(ShortName, LongestExplanationFitsTheBuffer)
{
    // V is day 31 and ZZZ the largest serial number three characters can give, so no field can be
    // wider. The text's 77 characters need a buffer of at least 78.
    std::array<char, SHORT_NAME_TEXT_SIZE> text;
    ASSERT_EQ(decodeShortName("99VDZZZZ", text), NameResult::OK);
    EXPECT_STREQ(text.data(), "Datum: 31. September x9, Herst.: Dravinko Variometer, SN: 46655, Flug-Nr.: 35");
    EXPECT_EQ(std::strlen(text.data()), 77u);
    ASSERT_EQ(decodeShortName("99VDZZZZ", text, nullptr, Language::ENGLISH), NameResult::OK);
    EXPECT_STREQ(text.data(), "Date: 31 September x9, Maker: Dravinko Variometer, SN: 46655, Flight no.: 35");
}

TEST(ShortName, PieceValueReadsLikeStrtoll)
{
    // As with strtoll, leading blanks are skipped, a sign is accepted and reading ends at the
    // first character that is no digit: "-1Z" is -(36 + 35) = -71. A start at or past the end of
    // the text gives 0. Seven z are 36^7 - 1 = 78364164095, which needs the 64-bit result.
    struct PieceCase {
        const char* text;
        std::size_t start;
        std::size_t length;
        int64_t value;
    } cases[] = {
        {"91JD0011", 2, 1, 19},
        {"91JD0011", 4, 3, 1},
        {"abcZZZ", 3, 3, 46655},
        {"ab-1Z", 2, 3, -71},
        {"x 7", 1, 2, 7},
        {"x+z", 1, 2, 35},
        {"1_2", 0, 3, 1},
        {"_", 0, 1, 0},
        {"abc", 3, 1, 0},
        {"abc", 10, 1, 0},
        {"zz", 0, 2, 1295},
        // Beyond 32 bits, alike on every platform.
        {"zzzzzzz", 0, 7, 78364164095},
    };
    for (const PieceCase& c : cases) {
        EXPECT_EQ(pieceValue(c.text, c.start, c.length, 36), c.value) << c.text << " @" << c.start;
    }
}

TEST(ShortName, TablesMatchTheirIndices)
{
    // Months count from 1, so December sits at index 12. Makers are found by the base 36 value of
    // their character: D is 13, T is 29 and Z is 35.
    EXPECT_STREQ(textsFor(Language::GERMAN).monthNames[0], "");
    EXPECT_STREQ(textsFor(Language::GERMAN).monthNames[12], "Dezember");
    EXPECT_STREQ(MAKER_NAMES[13], "Dravinko Variometer");
    EXPECT_STREQ(MAKER_NAMES[29], "PathTracker");
    EXPECT_STREQ(MAKER_NAMES[35], "Zander");
}

}  // namespace
