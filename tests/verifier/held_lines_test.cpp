// The held lines read back as the lines they were held from, as far as the comparison
// with the written lines looks at them: the same text and marks (cut, line end), and for
// a comment line its letter, its line end and whether it holds a lone carriage return.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "flight_record.h"
#include "held_lines.h"
#include "read_lines.h"

namespace {

// A comment line as far as the comparison looks at it: its letter, line end and lone
// carriage return.
std::vector<ReadLine> linesOf(std::string_view text, HeldLines* held = nullptr)
{
    ByteSource source = sourceFromBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return readLines(source, [held](const IgcLine& line) {
        if (held != nullptr) holdLine(*held, line);
        if (!line.text.starts_with('L')) return asRead(line);
        return ReadLine{"L", false, line.lineEnd, line.loneCarriageReturn};
    });
}

TEST(HeldLines, ReadBackAsTheLinesTheyWereHeldFrom)
{
    std::mt19937 random(64);
    for (int round = 0; round < 200; ++round) {
        // Lines of 0 to 200 characters, comment lines among them, a carriage return or a
        // zero byte now and then, most ending in CR LF, some in LF alone, the last one
        // often without a line feed.
        std::string text;
        for (int i = 0; i < 40; ++i) {
            std::string line = random() % 3 == 0 ? "L" : "";
            for (std::size_t length = random() % 201; length > 0; --length) {
                const unsigned pick = random() % 31;
                line += pick == 0 ? '\0' : pick == 1 ? '\r' : static_cast<char>('A' + random() % 26);
            }
            text += line + (i == 39 && random() % 2 == 0 ? "" : random() % 4 == 0 ? "\n" : "\r\n");
        }
        HeldLines held;
        const std::vector<ReadLine> read = linesOf(text, &held);
        ASSERT_TRUE(held.complete);
        ASSERT_EQ(linesOf(held.bytes), read) << "round " << round;
        EXPECT_LE(held.bytes.size(), text.size() + read.size() * 2);
    }
}

TEST(HeldLines, StopAtTheirLimit)
{
    HeldLines held;
    const std::string line(100, 'H');
    while (held.complete) holdLine(held, IgcLine{line, false, true, false});
    EXPECT_TRUE(held.bytes.empty());
}

// Fix lines one after the other make one run; a line between them, a record out of turn
// or one beyond the rebuilt records ends it.
TEST(HeldLines, FixLinesAreHeldInRuns)
{
    HeldLines held;
    holdFixLines(held, 0, 2);
    for (std::size_t record = 2; record < 5; ++record) holdFixLines(held, record, 1);
    holdLine(held, IgcLine{"E120000PEVFoto-Markierung", false, true, false});
    holdFixLines(held, 5, 1);
    holdFixLines(held, 7, 1);
    ASSERT_EQ(held.fixRuns.size(), 3u);
    EXPECT_EQ(held.fixRuns[0].place, 0u);
    EXPECT_EQ(held.fixRuns[0].count, 5u);
    EXPECT_EQ(held.fixRuns[1].place, held.bytes.size());
    EXPECT_EQ(held.fixRuns[1].firstRecord, 5u);
    EXPECT_EQ(held.fixRuns[2].firstRecord, 7u);
    holdFixLines(held, FLIGHT_BUFFER_SLOTS - 1, 2);
    EXPECT_FALSE(held.complete);
    EXPECT_TRUE(held.fixRuns.empty());
}

}  // namespace
