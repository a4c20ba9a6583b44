// The bounded field reads against the C library's sscanf and strtol on the same text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "field_scan.h"

namespace {

// Short texts built from the characters that matter to a numeric conversion.
std::vector<std::string> sampleTexts()
{
    const std::string alphabet[] = {"", " ", "\t", "+", "-", "0", "7", "9", "x", "N", "\r"};
    std::vector<std::string> texts;
    for (const auto& a : alphabet)
        for (const auto& b : alphabet)
            for (const auto& c : alphabet)
                for (const auto& d : alphabet) texts.push_back(a + b + c + d + "5");
    texts.push_back("-0012");
    texts.push_back("999999");
    texts.push_back("  -99999x");
    return texts;
}

TEST(FieldScan, DecimalReadsAgreeWithSscanf)
{
    for (const std::string& text : sampleTexts()) {
        for (int width : {1, 2, 3, 5}) {
            const std::string format = "%" + std::to_string(width) + "ld%n";
            long expected = 0;
            int consumed = 0;
            bool expectedRead = std::sscanf(text.c_str(), format.c_str(), &expected, &consumed) == 1;
            FieldCursor cursor{text, 0};
            long value = -1;
            bool read = readDecimal(cursor, static_cast<std::size_t>(width), value);
            ASSERT_EQ(read, expectedRead) << '"' << text << "\" width " << width;
            if (read) {
                EXPECT_EQ(value, expected) << text;
                EXPECT_EQ(cursor.at, static_cast<std::size_t>(consumed)) << text;
            }
        }
    }
}

TEST(FieldScan, UnsignedReadsWrapNegativeValuesLikeSscanf)
{
    for (const char* text : {"-0012", "65535", "-1", "00000", "+42"}) {
        unsigned expected = 0;
        ASSERT_EQ(std::sscanf(text, "%5u", &expected), 1);
        FieldCursor cursor{text, 0};
        uint32_t value = 0;
        ASSERT_TRUE(readUnsigned(cursor, 5, value));
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(FieldScan, LeadingNumberAgreesWithStrtol)
{
    for (const std::string& text : sampleTexts()) {
        std::string line = "HFRFWFIRMWAREVERSION:" + text;
        EXPECT_EQ(leadingNumber(line, 22), std::strtol(text.c_str(), nullptr, 10)) << text;
    }
    EXPECT_EQ(leadingNumber("HFRFWFIRMWAREVERSION:99999999999999999999999", 22), LONG_MAX);
}

TEST(FieldScan, ColumnsBeyondTheLineYieldNothing)
{
    const std::string_view line = "B12";
    for (long column : {-5L, 0L, 4L, 40L}) {
        FieldCursor cursor = cursorAtColumn(line, column);
        long value = 7;
        EXPECT_FALSE(readDecimal(cursor, 2, value)) << column;
        EXPECT_EQ(value, 7);
        EXPECT_EQ(textFromColumn(line, column), "") << column;
    }
    EXPECT_EQ(textFromColumn(line, 2), "12");
}

TEST(FieldScan, CharacterReadsNeedEveryCharacter)
{
    FieldCursor cursor{"RE", 0};
    char code[3] = {'a', 'b', 'c'};
    EXPECT_FALSE(readChars(cursor, code));
    EXPECT_EQ(std::string(code, 3), "abc");
    EXPECT_EQ(cursor.at, 0u);
    cursor = {" EON", 0};
    EXPECT_TRUE(readChars(cursor, code));
    EXPECT_EQ(std::string(code, 3), " EO");
}

}  // namespace
