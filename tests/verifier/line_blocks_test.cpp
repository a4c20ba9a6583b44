// A file is read in blocks: lines that cross a block boundary, a line end split across
// one (the carriage return in one block, the line feed in the next) and long lines must
// come out as they do from the same bytes in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "read_lines.h"

namespace {

std::vector<ReadLine> linesOf(ByteSource& source) { return readLines(source, asRead); }

TEST(IgcLineBlocks, AFileReadsAsTheSameBytesInMemory)
{
    std::mt19937 random(38);
    std::string text;
    while (text.size() < 3 * FILE_BLOCK_SIZE + 100) {
        // Lines of 0 to 200 characters, a zero byte or a carriage return now and then,
        // most ending in CR LF, some in LF alone.
        std::size_t length = random() % 201;
        std::string line = random() % 3 == 0 ? "L" : "";
        for (std::size_t i = 0; i < length; ++i) {
            const unsigned pick = random() % 97;
            line += pick == 0 ? '\0' : pick == 1 ? '\r' : static_cast<char>('A' + random() % 26);
        }
        line += random() % 4 == 0 ? "\n" : "\r\n";
        text += line;
    }
    text += "Blast line without a line end\r";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    ByteSource memory = sourceFromBytes(bytes);
    const std::vector<ReadLine> expected = linesOf(memory);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    std::rewind(file);
    ByteSource fromFile = sourceFromFile(file);
    EXPECT_EQ(linesOf(fromFile), expected);
    std::fclose(file);
    EXPECT_GT(expected.size(), 3 * FILE_BLOCK_SIZE / 201);
}

}  // namespace
