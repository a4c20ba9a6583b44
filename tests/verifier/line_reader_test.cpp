// Line reading: 79-character reads, leading blanks and tabs skipped, the last two
// characters cut, long lines split.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "igc_line_reader.h"

namespace {

std::vector<std::string> readAllLines(const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    IgcInput input = inputFromBytes(bytes);
    LineBuffer buffer;
    std::vector<std::string> lines;
    while (auto line = readIgcLine(buffer, input)) lines.emplace_back(*line);
    return lines;
}

TEST(IgcLineReader, CutsLineEndsSkipsLeadingBlanksAndSplitsLongLines)
{
    const std::string seventySeven(77, 'x');
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"carriage return and line feed", "ADRV12345\r\nLcomment\r\n", {"ADRV12345", "Lcomment"}},
        {"line feed only loses a character", "B123\nI013132GSU\n", {"B12", "I013132GS"}},
        {"blanks and tabs before the letter", " \t  L x\r\n\tb1\r\n", {"L x", "b1"}},
        {"last line without a line end", "Lab\r\nLxyz", {"Lab", "Lx"}},
        {"a line of blanks only is empty", "    \r\n", {""}},
        {"a lone line feed is empty", "\n", {""}},
        {"a last line of one character is empty", "Lab\r\nL", {"Lab", ""}},
        {"blanks before a short last line", "   L", {"L"}},
        {"77 characters fit", seventySeven + "\r\n", {seventySeven}},
        {"78 characters split before the line feed", "L" + seventySeven + "\r\n", {"L" + std::string(76, 'x'), ""}},
        {"a long line goes on as the next line",
         "L" + std::string(78, 'y') + "Babc\r\n",
         {"L" + std::string(76, 'y'), "Babc"}},
        {"a zero byte ends the text", std::string("Lab\0cd\r\n", 8), {"Lab"}},
        {"nothing at all", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(readAllLines(c.text), c.lines) << c.name;
}

TEST(IgcLineReader, ReadsFromAnOpenFileInBinaryMode)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("ADRV00001\r\n  HFDTE010203\r\n", file);
    std::rewind(file);
    IgcInput input = inputFromFile(file);
    LineBuffer buffer;
    auto first = readIgcLine(buffer, input);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, "ADRV00001");
    auto second = readIgcLine(buffer, input);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, "HFDTE010203");
    EXPECT_FALSE(readIgcLine(buffer, input));
    std::fclose(file);
}

}  // namespace
