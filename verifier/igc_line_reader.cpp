#include "igc_line_reader.h"

#include <algorithm>
#include <cstring>

namespace {

int nextByte(IgcInput& input)
{
    if (input.file != nullptr) return std::fgetc(input.file);
    if (input.position >= input.bytes.size()) return EOF;
    return input.bytes[input.position++];
}

}  // namespace

void storeLineText(LineText& target, std::string_view text)
{
    target.length = 0;
    appendLineText(target, text);
}

void appendLineText(LineText& target, std::string_view text)
{
    std::size_t count = std::min(target.chars.size() - target.length, text.size());
    std::copy_n(text.begin(), count, target.chars.begin() + static_cast<std::ptrdiff_t>(target.length));
    target.length += count;
}

IgcInput inputFromFile(std::FILE* file) { return IgcInput{file, {}, 0}; }

IgcInput inputFromBytes(std::span<const uint8_t> bytes) { return IgcInput{nullptr, bytes, 0}; }

std::optional<std::string_view> readIgcLine(LineBuffer& buffer, IgcInput& input)
{
    std::size_t length = 0;
    while (length < LINE_READ_LIMIT) {
        int c = nextByte(input);
        if (c == EOF) break;
        buffer[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (length == 0) return std::nullopt;
    buffer[length] = '\0';

    std::size_t start = 0;
    while (start < length && (buffer[start] == ' ' || buffer[start] == '\t')) ++start;
    buffer[length >= 2 ? length - 2 : 0] = '\0';
    // The start may lie beyond the cut (a short last line after blanks); its text then
    // runs to the terminator at the end of what was read.
    return std::string_view(buffer.data() + start, std::strlen(buffer.data() + start));
}
