// The bounded field reads against the C library's sscanf and strtoll on the same text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "field_scan.h"

namespace {

// Short texts built from the characters that matter to a numeric conversion.
std::vector<std::string> sampleTexts()
{
    // The empty piece lets the four loops build texts of one to five characters, and the closing
    // "5" puts a digit in every text. A narrow width can still stop before it: "+-5" has no number
    // at any width, while "0x5" reads as 0 and stops at the x.
    const std::string alphabet[] = {"", " ", "\t", "+", "-", "0", "7", "9", "x", "N", "\r"};
    std::vector<std::string> texts;
    for (const auto& a : alphabet)
        for (const auto& b : alphabet)
            for (const auto& c : alphabet)
                for (const auto& d : alphabet) texts.push_back(a + b + c + d + "5");
    texts.push_back("-0012");
    texts.push_back("999999");
    // Leading blanks do not count toward a scanf width but a sign does: width 5 takes "-9999" here
    // and leaves the cursor at 7.
    texts.push_back("  -99999x");
    return texts;
}

TEST(FieldScan, DecimalReadsAgreeWithSscanf)
{
    for (const std::string& text : sampleTexts()) {
        for (int width : {1, 2, 3, 5}) {
            std::string format = "%";
            format += std::to_string(width);
            format += "lld%n";
            long long expected = 0;
            int consumed = 0;
            // %n is reached only after a successful conversion, so consumed means something only
            // when the result is 1.
            bool expectedRead = std::sscanf(text.c_str(), format.c_str(), &expected, &consumed) == 1;
            FieldCursor cursor{text, 0};
            int64_t value = -1;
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
    // A minus sign is accepted and the value wraps modulo 2^32: "-0012" gives 4294967284 and "-1"
    // gives 4294967295.
    for (const char* text : {"-0012", "65535", "-1", "00000", "+42"}) {
        unsigned expected = 0;
        ASSERT_EQ(std::sscanf(text, "%5u", &expected), 1);
        FieldCursor cursor{text, 0};
        uint32_t value = 0;
        ASSERT_TRUE(readUnsigned(cursor, 5, value));
        EXPECT_EQ(value, expected) << text;
    }
}

// Without a width the read is strtoll's, held at the 64-bit limits on every platform (a
// 32-bit long, as on WebAssembly and Windows, would hold 4294967297 at 2147483647).
TEST(FieldScan, ReadsWithoutAWidthAgreeWithStrtoll)
{
    // The text is a copy because the inner loop keeps appending to it: "5" becomes "54294967297",
    // then that followed by 23 nines, which passes the 64-bit limit.
    for (std::string text : sampleTexts()) {
        for (const char* more : {"", "4294967297", "99999999999999999999999"}) {
            text += more;
            FieldCursor cursor{text, 0};
            int64_t value = 0;
            const bool read = readDecimal(cursor, 0, value);
            char* end = nullptr;
            const long long expected = std::strtoll(text.c_str(), &end, 10);
            // strtoll leaves end at the start of the text when it converts nothing, which tells a
            // failed read from a real 0.
            ASSERT_EQ(read, end != text.c_str()) << text;
            if (read) {
                EXPECT_EQ(value, expected) << text;
            }
        }
    }
    FieldCursor cursor{"-99999999999999999999999", 0};
    int64_t value = 0;
    ASSERT_TRUE(readDecimal(cursor, 0, value));
    EXPECT_EQ(value, INT64_MIN);
}

TEST(FieldScan, ColumnsBeyondTheLineYieldNothing)
{
    const std::string_view line = "B12";
    // Columns count from 1, so 0 and -5 lie before the line and 4 is the first one past "B12".
    // INT64_MAX would show an overflow in the column arithmetic.
    for (int64_t column : std::initializer_list<int64_t>{-5, 0, 4, 40, INT64_MAX}) {
        FieldCursor cursor = cursorAtColumn(line, column);
        // The 7 must survive, since a failed read leaves its output untouched.
        int64_t value = 7;
        EXPECT_FALSE(readDecimal(cursor, 2, value)) << column;
        EXPECT_EQ(value, 7);
        EXPECT_EQ(textFromColumn(line, column), "") << column;
    }
    EXPECT_EQ(textFromColumn(line, 2), "12");
}

TEST(FieldScan, CharacterReadsNeedEveryCharacter)
{
    // Two characters cannot fill three places, so neither the array nor the cursor may change.
    FieldCursor cursor{"RE", 0};
    char code[3] = {'a', 'b', 'c'};
    EXPECT_FALSE(readChars(cursor, code));
    EXPECT_EQ(std::string(code, 3), "abc");
    EXPECT_EQ(cursor.at, 0u);
    // Blanks are ordinary characters here, not skipped as in the numeric reads.
    cursor = {" EON", 0};
    EXPECT_TRUE(readChars(cursor, code));
    EXPECT_EQ(std::string(code, 3), " EO");
}

}  // namespace
