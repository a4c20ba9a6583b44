#include "igc_line_reader.h"

#include <algorithm>
#include <cstring>

namespace {

// The bytes not read yet: the rest of the memory input, or of the file's current block,
// which is read anew once used up. Empty at the end of the input.
std::span<const uint8_t> unreadBytes(IgcInput& input)
{
    if (input.file == nullptr) return input.bytes.subspan(std::min(input.position, input.bytes.size()));
    if (input.position >= input.blockLength) {
        input.blockLength = std::fread(input.block.data(), 1, input.block.size(), input.file);
        input.position = 0;
    }
    return std::span<const uint8_t>(input.block.data() + input.position, input.blockLength - input.position);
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
    // Up to and including the next line feed, at most LINE_READ_LIMIT characters; a line
    // may continue in the next block of a file.
    std::size_t length = 0;
    while (length < LINE_READ_LIMIT) {
        std::span<const uint8_t> unread = unreadBytes(input);
        if (unread.empty()) break;
        std::size_t room = std::min(unread.size(), LINE_READ_LIMIT - length);
        const void* lineFeed = std::memchr(unread.data(), '\n', room);
        std::size_t count = room;
        if (lineFeed != nullptr) count = static_cast<std::size_t>(static_cast<const uint8_t*>(lineFeed) - unread.data()) + 1;
        std::memcpy(buffer.data() + length, unread.data(), count);
        input.position += count;
        length += count;
        if (lineFeed != nullptr) break;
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
