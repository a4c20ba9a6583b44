// A file is read in blocks: lines that cross a block boundary, long lines split across
// one and a zero byte at one must come out as they do from the same bytes in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "igc_line_reader.h"

namespace {

std::vector<std::string> linesOf(IgcInput& input)
{
    LineBuffer buffer;
    std::vector<std::string> lines;
    while (auto line = readIgcLine(buffer, input)) lines.emplace_back(*line);
    return lines;
}

TEST(IgcLineBlocks, AFileReadsAsTheSameBytesInMemory)
{
    std::mt19937 random(38);
    std::string text;
    while (text.size() < 3 * FILE_BLOCK_SIZE + 100) {
        // Lines of 0 to 120 characters, some with blanks before the letter, a zero byte
        // now and then, most ending in CR LF, some in LF alone.
        std::size_t length = random() % 121;
        std::string line = random() % 5 == 0 ? "  " : "";
        for (std::size_t i = 0; i < length; ++i) line += static_cast<char>(random() % 97 == 0 ? '\0' : 'A' + random() % 26);
        line += random() % 4 == 0 ? "\n" : "\r\n";
        text += line;
    }
    text += "Blast line without a line end";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    IgcInput memory = inputFromBytes(bytes);
    const std::vector<std::string> expected = linesOf(memory);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    std::rewind(file);
    IgcInput fromFile = inputFromFile(file);
    EXPECT_EQ(linesOf(fromFile), expected);
    std::fclose(file);
    EXPECT_GT(expected.size(), 3 * FILE_BLOCK_SIZE / 121);
}

}  // namespace
