#include "byte_source.h"

#include <algorithm>
#include <cstring>

ByteSource sourceFromFile(std::FILE* file) { return ByteSource{file, {}, 0, 0, {}}; }

ByteSource sourceFromBytes(std::span<const uint8_t> bytes) { return ByteSource{nullptr, bytes, 0, 0, {}}; }

void attachFile(ByteSource& source, std::FILE* file)
{
    source.file = file;
    source.bytes = {};
    source.position = 0;
    source.blockLength = 0;
}

bool rewindSource(ByteSource& source)
{
    source.position = 0;
    source.blockLength = 0;
    return source.file == nullptr || std::fseek(source.file, 0, SEEK_SET) == 0;
}

std::span<const uint8_t> unreadBytes(ByteSource& source)
{
    if (source.file == nullptr) return source.bytes.subspan(std::min(source.position, source.bytes.size()));
    if (source.position >= source.blockLength) {
        source.blockLength = std::fread(source.block.data(), 1, source.block.size(), source.file);
        source.position = 0;
    }
    return std::span<const uint8_t>(source.block.data() + source.position, source.blockLength - source.position);
}

std::size_t readBytes(ByteSource& source, std::span<uint8_t> destination)
{
    std::size_t count = 0;
    while (count < destination.size()) {
        const std::span<const uint8_t> unread = unreadBytes(source);
        if (unread.empty()) break;
        const std::size_t take = std::min(unread.size(), destination.size() - count);
        std::memcpy(destination.data() + count, unread.data(), take);
        source.position += take;
        count += take;
    }
    return count;
}

int readByte(ByteSource& source)
{
    const std::span<const uint8_t> unread = unreadBytes(source);
    if (unread.empty()) return -1;
    ++source.position;
    return unread[0];
}

std::size_t readLineOf(ByteSource& source, std::span<char> line)
{
    if (line.empty()) return 0;
    std::size_t count = 0;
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
    while (count > 0) {
        const std::span<const uint8_t> unread = unreadBytes(source);
        if (unread.empty()) return;
        const std::size_t take = std::min(unread.size(), count);
        source.position += take;
        count -= take;
    }
}
