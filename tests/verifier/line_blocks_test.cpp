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

// A comment line that fills the first block, then a lone carriage return as the first
// byte of the next with one byte after it before the line feed: the piece of the line in
// that block is two bytes long, and the carriage return is seen there as in memory.
TEST(IgcLineBlocks, ACarriageReturnThatBeginsABlockIsSeen)
{
    struct Case {
        const char* rest;  // the next block's bytes
        bool lone;
    } const cases[] = {{"\rB\n", true}, {"\r\r\n", true}, {"\r\n", false}, {"B\r\n", false}};
    for (const Case& c : cases) {
        const std::string text = "L" + std::string(FILE_BLOCK_SIZE - 1, 'x') + c.rest;
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
        std::rewind(file);
        ByteSource fromFile = sourceFromFile(file);
        const std::vector<ReadLine> lines = linesOf(fromFile);
        std::fclose(file);
        ASSERT_EQ(lines.size(), 1u) << c.rest;
        EXPECT_EQ(lines[0].loneCarriageReturn, c.lone) << c.rest;
        std::vector<uint8_t> bytes(text.begin(), text.end());
        ByteSource memory = sourceFromBytes(bytes);
        EXPECT_EQ(linesOf(memory), lines) << c.rest;
    }
}

}  // namespace
