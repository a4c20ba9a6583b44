// The fixed-column field helpers against the C library's own conversions: a table of
// tricky cases, then millions of generated fields compared with snprintf and sscanf.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <random>
#include <string>

#include "fixed_fields.h"

namespace {

std::string formatted(long value, int width)
{
    // Room for the longest text tested, 30 columns, so a cut line would mean a fault in the helper
    // and not a short buffer.
    std::array<char, 64> buffer;
    FieldLine line = fieldLineIn(buffer);
    appendDecimal(line, value, width);
    EXPECT_FALSE(line.cut);
    return std::string(lineText(line));
}

std::string formattedUnsigned(unsigned long value, int width)
{
    std::array<char, 64> buffer;
    FieldLine line = fieldLineIn(buffer);
    appendUnsigned(line, value, width);
    EXPECT_FALSE(line.cut);
    return std::string(lineText(line));
}

std::string printfSigned(long value, int width)
{
    char text[64];
    // The star takes the width from the argument list. It is a minimum that includes the sign: -12
    // at width 5 gives "-0012", and 123 at width 2 stays "123".
    std::snprintf(text, sizeof text, "%0*ld", width, value);
    return text;
}

std::string printfUnsigned(unsigned long value, int width)
{
    char text[64];
    std::snprintf(text, sizeof text, "%0*lu", width, value);
    return text;
}

struct ScanResult {
    bool read = false;
    long long value = 0;
    int consumed = 0;
};

// sscanf with "%<width>d%n" (or "u") over the field alone.
ScanResult scanfField(const std::string& field, std::size_t width, bool isUnsigned)
{
    char format[16];
    // Each %% leaves a single percent sign and %zu becomes the width, so width 5 gives "%5llu%n"
    // or "%5lld%n".
    std::snprintf(format, sizeof format, isUnsigned ? "%%%zullu%%n" : "%%%zulld%%n", width);
    ScanResult result;
    if (isUnsigned) {
        unsigned long long value = 0;
        result.read = std::sscanf(field.c_str(), format, &value, &result.consumed) == 1;
        // Both kinds share one signed value. The fields compared here have at most six columns, so
        // the cast loses nothing.
        result.value = static_cast<long long>(value);
    } else {
        result.read = std::sscanf(field.c_str(), format, &result.value, &result.consumed) == 1;
    }
    return result;
}

TEST(FixedFields, FormatsTrickyValuesAsPrintfDoes)
{
    // The table covers values wider than their column, signs that use up a column, and both ends
    // of long. LONG_MIN matters because its magnitude does not fit in a long, so plain negation
    // would overflow.
    struct Case {
        long value;
        int width;
        const char* expected;
    } const cases[] = {
        {0, 2, "00"},
        {7, 2, "07"},
        {59, 2, "59"},
        {123, 2, "123"},
        {-12, 5, "-0012"},
        {-1, 2, "-1"},
        {-5, 3, "-05"},
        {-10000, 5, "-10000"},
        {1234, 5, "01234"},
        {32767, 5, "32767"},
        {-32768, 5, "-32768"},
        {99999, 5, "99999"},
        {123456, 5, "123456"},
        {0, 0, "0"},
        {-7, 0, "-7"},
        {42, 1, "42"},
        {LONG_MAX, 5, "9223372036854775807"},
        {LONG_MIN, 5, "-9223372036854775808"},
        {5, 30, "000000000000000000000000000005"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatted(c.value, c.width), c.expected) << c.value << " width " << c.width;
        // Checking against snprintf as well confirms the expected texts written in the table.
        EXPECT_EQ(formatted(c.value, c.width), printfSigned(c.value, c.width));
    }
    EXPECT_EQ(formattedUnsigned(5678, 5), "05678");
    EXPECT_EQ(formattedUnsigned(65535, 5), "65535");
    EXPECT_EQ(formattedUnsigned(0, 5), "00000");
    EXPECT_EQ(formattedUnsigned(ULONG_MAX, 5), printfUnsigned(ULONG_MAX, 5));
}

TEST(FixedFields, HexBytesAsPrintfDoes)
{
    for (int byte = 0; byte < 256; ++byte) {
        // Exactly two characters of room: a line that is just full must not count as cut.
        std::array<char, 2> buffer;
        FieldLine line = fieldLineIn(buffer);
        appendHexByte(line, static_cast<uint8_t>(byte));
        char expected[3];
        std::snprintf(expected, sizeof expected, "%02X", byte);
        EXPECT_EQ(lineText(line), expected);
        EXPECT_FALSE(line.cut);
    }
}

TEST(FixedFields, AFullLineKeepsItsBufferAndSaysItWasCut)
{
    std::array<char, 8> storage{};
    // The line gets only six of the eight bytes. The last two stay zero as guards that would show
    // a write past the end.
    FieldLine line = fieldLineIn(std::span<char>(storage.data(), 6));
    appendText(line, "B12");
    // Three places are left, so "-00" is written and the rest dropped: a cut number keeps its
    // leading characters.
    appendDecimal(line, -12, 5);  // "-0012" does not fit after "B12"
    EXPECT_EQ(lineText(line), "B12-00");
    EXPECT_TRUE(line.cut);
    // Once the line is full, further appends must change nothing.
    appendChar(line, 'X');
    appendHexByte(line, 0xAB);
    EXPECT_EQ(lineText(line), "B12-00");
    EXPECT_EQ(storage[6], '\0');
    EXPECT_EQ(storage[7], '\0');
}

TEST(FixedFields, GeneratedValuesFormatAsPrintfDoes)
{
    // The fixed seed makes every run test the same values, so a failure can be repeated.
    std::mt19937_64 random(1995);
    // Small numbers, the 16-bit ranges of the record fields, and anything at all.
    auto value = [&random]() -> long {
        switch (random() % 4) {
            // The three bounded ranges are -100 to 99, -32768 to 32767 and -100000 to 99999, so
            // values fall on both sides of the widths 0 to 7 drawn below.
            case 0: return static_cast<long>(random() % 200) - 100;
            case 1: return static_cast<long>(random() % 65536) - 32768;
            case 2: return static_cast<long>(random() % 200000) - 100000;
            default: return static_cast<long>(random());
        }
    };
    for (int i = 0; i < 600'000; ++i) {
        long v = value();
        int width = static_cast<int>(random() % 8);
        ASSERT_EQ(formatted(v, width), printfSigned(v, width)) << v << " width " << width;
        // A negative value turns into a very large unsigned one, and -1 becomes ULONG_MAX. The
        // mask on the next line brings about half of them back to 0 to 65535.
        unsigned long u = static_cast<unsigned long>(v);
        if (random() % 2) u &= 0xFFFF;
        ASSERT_EQ(formattedUnsigned(u, width), printfUnsigned(u, width)) << u << " width " << width;
    }
}

TEST(FixedFields, ReadsFieldsThatFillTheirColumnsAsScanfDoes)
{
    struct Case {
        const char* text;
        std::size_t width;
        bool read;
        int64_t value;
    } const cases[] = {
        {"12", 2, true, 12},     {"07", 2, true, 7},     {"00000", 5, true, 0}, {"45123", 5, true, 45123},
        {"-0012", 5, true, -12}, {"+0012", 5, true, 12}, {"-1", 2, true, -1},   {"-32768", 6, true, -32768},
        {"123", 2, true, 12},  // the field ends at its width, the rest belongs to the next one
        {" 5", 2, false, 0},   // white space: the general conversion skips it
        {"5 ", 2, false, 0},   // stops at the blank: the general conversion reads 5
        {"1a", 2, false, 0},     {"-", 1, false, 0},     {"--1", 3, false, 0},  {"+-1", 3, false, 0},
        {"1-", 2, false, 0},     {"5", 2, false, 0},  // the text ends inside the field
        {"", 1, false, 0},       {"N", 1, false, 0},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so a refused read that still wrote its output would be
        // noticed.
        int64_t value = 4711;
        bool read = readFixedDecimal(c.text, 0, c.width, value);
        EXPECT_EQ(read, c.read) << '"' << c.text << "\" width " << c.width;
        if (!read) {
            EXPECT_EQ(value, 4711) << c.text;
            // Refused fields are not compared with sscanf, which may well read them: " 5" gives 5
            // there but is refused here.
            continue;
        }
        EXPECT_EQ(value, c.value) << c.text;
        ScanResult scanned = scanfField(std::string(c.text).substr(0, c.width), c.width, false);
        EXPECT_TRUE(scanned.read);
        EXPECT_EQ(scanned.value, value) << c.text;
        // The count must equal the width, since an accepted field fills all its columns and the
        // next one starts right after it.
        EXPECT_EQ(static_cast<std::size_t>(scanned.consumed), c.width) << c.text;
    }
    uint64_t digits = 1;
    EXPECT_TRUE(readFixedDigits("05678N", 0, 5, digits));
    EXPECT_EQ(digits, 5678u);
    EXPECT_FALSE(readFixedDigits("-0012", 0, 5, digits));  // "%5u" would wrap it: the general way
    EXPECT_FALSE(readFixedDigits("+0012", 0, 5, digits));
    // From offset 1 only "012" remains, three characters for a width of five.
    EXPECT_FALSE(readFixedDigits("0012", 1, 5, digits));
    // The value of the last successful read is still there after three refusals.
    EXPECT_EQ(digits, 5678u);
    // Offsets count from 0: characters 9 to 13 are "45123", and the digits before them and the N
    // after them are ignored.
    EXPECT_TRUE(readFixedDigits("B1234565045123N", 9, 5, digits));
    EXPECT_EQ(digits, 45123u);
}

TEST(FixedFields, GeneratedFieldsReadAsScanfDoes)
{
    std::mt19937_64 random(2001);
    // Mostly digits, so that most fields fill their columns, with everything the general
    // conversion treats specially mixed in.
    constexpr std::string_view alphabet = "0123456789012345678901234567890123456789+- \t\nNAx";
    std::string text;
    long accepted = 0;
    for (int i = 0; i < 1'200'000; ++i) {
        std::size_t width = 1 + random() % 6;
        // The text is never shorter than its field, and up to two more characters follow that the
        // read must leave alone. Texts that end too early are covered by the table above.
        std::size_t length = width + random() % 3;
        text.clear();
        for (std::size_t k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        const bool isUnsigned = random() % 2 == 0;
        int64_t value = 0;
        uint64_t digits = 0;
        bool read = isUnsigned ? readFixedDigits(text, 0, width, digits) : readFixedDecimal(text, 0, width, value);
        if (isUnsigned) value = static_cast<int64_t>(digits);

        // The expected outcome is worked out from the characters alone: every column a digit, or,
        // for signed reads, one sign followed by digits only.
        std::string_view field = std::string_view(text).substr(0, width);
        bool fillsColumns = field.find_first_not_of("0123456789") == std::string_view::npos;
        // The size check matters for a lone sign: searching "-" from position 1 finds nothing,
        // which would otherwise count as filled.
        if (!isUnsigned && !fillsColumns && field.size() > 1 && (field[0] == '-' || field[0] == '+')) {
            fillsColumns = field.find_first_not_of("0123456789", 1) == std::string_view::npos;
        }
        ASSERT_EQ(read, fillsColumns) << '"' << text << "\" width " << width;
        if (!read) continue;
        ++accepted;
        // The whole text is passed, so the width in the format has to end the conversion: "123" at
        // width 2 must give 12.
        ScanResult scanned = scanfField(text, width, isUnsigned);
        ASSERT_TRUE(scanned.read) << text;
        ASSERT_EQ(scanned.value, value) << '"' << text << "\" width " << width;
        ASSERT_EQ(static_cast<std::size_t>(scanned.consumed), width) << text;
    }
    // Guards against a run in which nearly every field is refused and the comparisons with sscanf
    // are hardly reached. About one character in six is not a digit, so roughly half the fields
    // should pass.
    EXPECT_GT(accepted, 100'000);
}

}  // namespace
