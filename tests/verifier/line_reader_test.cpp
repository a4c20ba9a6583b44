// Line reading: a line runs to its line feed, a carriage return right before it belongs
// to the line end, any other one in a comment line is reported, long lines are kept in
// part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "igc_line_reader.h"

namespace {

// A line as text with its flags: "<text>" then "|cut", "|no end", "|lone CR" as they hold.
std::string describe(const IgcLine& line)
{
    std::string text(line.text);
    if (line.cut) text += "|cut";
    if (!line.lineEnd) text += "|no end";
    if (line.loneCarriageReturn) text += "|lone CR";
    return text;
}

std::vector<std::string> readAllLines(const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    ByteSource source = sourceFromBytes(bytes);
    LineBuffer buffer;
    std::vector<std::string> lines;
    while (auto line = readIgcLine(buffer, source)) lines.push_back(describe(*line));
    return lines;
}

TEST(IgcLineReader, SplitsAtLineFeedsAndReportsWhatReadersMightSplitDifferently)
{
    const std::string kept(LINE_KEEP_LENGTH, 'x');
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"carriage return and line feed", "ADRV12345\r\nLcomment\r\n", {"ADRV12345", "Lcomment"}},
        {"line feed alone", "B123\nI013132GSU\n", {"B123", "I013132GSU"}},
        {"both in one file", "B1\r\nB2\nB3\r\n", {"B1", "B2", "B3"}},
        {"blanks stay", " \t  L x\r\n", {" \t  L x"}},
        {"last line without a line end", "Lab\r\nLxyz", {"Lab", "Lxyz|no end"}},
        {"an empty line", "\r\n\n", {"", ""}},
        {"a carriage return inside", "Lab\rB12\r\n", {"Lab\rB12|lone CR"}},
        // One rule for a last comment line: whatever it ends with, nothing follows it.
        {"a carriage return at the end of the file", "Lab\r", {"Lab|no end"}},
        {"two carriage returns at the end of the file", "Lab\r\r", {"Lab\r|no end|lone CR"}},
        {"a record's carriage return at the end of the file is its text", "B12\r", {"B12\r|no end"}},
        {"two before the line feed", "Lab\r\r\n", {"Lab\r|lone CR"}},
        {"a zero byte stays", std::string("Lab\0cd\r\n", 8), {std::string("Lab\0cd", 6)}},
        {"the longest kept line", kept + "\r\n", {kept}},
        {"a longer line is cut", kept + "yz\r\nB1\r\n", {kept + "|cut", "B1"}},
        {"a carriage return beyond the kept part",
         "L" + kept + "\rz\r\n",
         {std::string("L").append(kept, 1).append("|cut|lone CR")}},
        {"a carriage return in a record is its text", "B1\r2\r\n", {"B1\r2"}},
        {"nothing at all", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(readAllLines(c.text), c.lines) << c.name;
}

// Taking the next line as a given text succeeds exactly when readIgcLine would read that
// text as a whole, ended line, and then leaves the input where readIgcLine does; else
// nothing is read. Texts and inputs from the bytes that matter to line ends.
TEST(IgcLineReader, ALineTakenAsAGivenTextIsTheLineReadIgcLineReads)
{
    std::mt19937 random(7);
    const std::string alphabet = "B1\r\nL ";
    const auto randomText = [&](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        return text;
    };
    int taken = 0;
    for (int i = 0; i < 200000; ++i) {
        const bool longLine = random() % 50 == 0;
        const std::size_t length = longLine ? LINE_KEEP_LENGTH - 2 + random() % 5 : random() % 10;
        std::string text = randomText(length);
        // Often the input is the text itself with a line end, a changed byte or more after it.
        std::string input = random() % 3 ? text + randomText(random() % 4) : randomText(random() % 14);
        if (random() % 4 == 0 && !input.empty()) input[random() % input.size()] = alphabet[random() % alphabet.size()];
        if (random() % 3 == 0) text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());

        const std::vector<uint8_t> bytes(input.begin(), input.end());
        ByteSource reading = sourceFromBytes(bytes);
        LineBuffer buffer;
        const auto line = readIgcLine(buffer, reading);
        const bool expected = line && line->text == text && line->lineEnd && !line->cut;
        ByteSource taking = sourceFromBytes(bytes);
        ASSERT_EQ(readLineIfItIs(taking, text), expected) << "text \"" << text << "\" input \"" << input << "\"";
        EXPECT_EQ(taking.position, expected ? reading.position : 0u);
        if (expected) ++taken;
    }
    EXPECT_GT(taken, 5000);
}

}  // namespace
