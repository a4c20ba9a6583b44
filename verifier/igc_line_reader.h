#pragma once
// Line reading of an IGC file: at most 79 characters up to and including the line
// feed, blanks and tabs at the start skipped, the last two characters (the carriage
// return and line feed the converter writes) cut.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

constexpr std::size_t LINE_BUFFER_SIZE = 80;  // 79 characters and a terminator
constexpr std::size_t LINE_READ_LIMIT = LINE_BUFFER_SIZE - 1;

using LineBuffer = std::array<char, LINE_BUFFER_SIZE>;

// A line's text kept beyond the next read, without its line end.
struct LineText {
    std::array<char, LINE_BUFFER_SIZE> chars{};
    std::size_t length = 0;
    std::string_view view() const { return {chars.data(), length}; }
};

// Replaces the text, or appends to it; what does not fit the buffer is cut off.
void storeLineText(LineText& target, std::string_view text);
void appendLineText(LineText& target, std::string_view text);

// A file is read in blocks of this size (as md5sum reads), not a character at a time.
constexpr std::size_t FILE_BLOCK_SIZE = 32768;

// Where the lines come from: an open file (binary mode, no translation of line ends)
// or bytes in memory.
struct IgcInput {
    std::FILE* file = nullptr;
    std::span<const uint8_t> bytes{};
    std::size_t position = 0;      // the next byte: of `bytes`, or of `block` for a file
    std::size_t blockLength = 0;   // bytes of `block` that the last read of the file filled
    std::array<uint8_t, FILE_BLOCK_SIZE> block{};
};

IgcInput inputFromFile(std::FILE* file);
IgcInput inputFromBytes(std::span<const uint8_t> bytes);

// Reads the next line into `buffer` and returns its text, or nothing at the end of the
// input. The text ends at the first zero byte, so a zero byte in a line cuts it there.
// A read of a single character (a lone line feed, or a last line of one character
// without a line end) loses that character and gives the empty text.
std::optional<std::string_view> readIgcLine(LineBuffer& buffer, IgcInput& input);
