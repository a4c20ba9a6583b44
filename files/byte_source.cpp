/*
 * Reads from bytes held in memory through a position that moves past what was taken; a short count
 * or -1 reports the end.
 */
#include "byte_source.h"

#include <cstring>

std::size_t readBytes(ByteSource& source, std::span<uint8_t> destination)
{
    const std::span<const uint8_t> unread = unreadBytes(source);
    const std::size_t count = std::min(unread.size(), destination.size());
    // An empty span may have a null pointer, which memcpy must not be given.
    if (count > 0) std::memcpy(destination.data(), unread.data(), count);
    source.position += count;
    return count;
}

int readByte(ByteSource& source)
{
    if (source.position >= source.bytes.size()) return -1;
    return source.bytes[source.position++];
}

std::size_t readLineOf(ByteSource& source, std::span<char> line)
{
    if (line.empty()) return 0;
    std::size_t count = 0;
    // One place stays free for the terminator: a 4-char span takes at most 3 bytes.
    while (count + 1 < line.size()) {
        const int byte = readByte(source);
        if (byte < 0) break;
        line[count++] = static_cast<char>(byte);
        if (byte == '\n') break;
    }
    line[count] = '\0';
    return count;
}

void skipBytes(ByteSource& source, std::size_t count)
{
    source.position += std::min(count, unreadBytes(source).size());
}
