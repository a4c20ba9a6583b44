#include "byte_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

ByteSource sourceFromFile(std::FILE* file)
{
    ByteSource source;
    source.file = file;
    return source;
}

ByteSource sourceFromBytes(std::span<const uint8_t> bytes)
{
    ByteSource source;
    source.bytes = bytes;
    return source;
}

void attachFile(ByteSource& source, std::FILE* file)
{
    source.file = file;
    source.bytes = {};
    source.position = 0;
    source.blockLength = 0;
    source.blockOffset = 0;
    source.failed = false;
}

bool rewindSource(ByteSource& source)
{
    source.position = 0;
    source.blockLength = 0;
    source.blockOffset = 0;
    return source.file == nullptr || std::fseek(source.file, 0, SEEK_SET) == 0;
}

std::span<const uint8_t> unreadBytes(ByteSource& source)
{
    if (source.file == nullptr) return source.bytes.subspan(std::min(source.position, source.bytes.size()));
    if (source.position >= source.blockLength && !source.failed) {
        source.blockOffset += source.blockLength;
        source.blockLength = std::fread(source.block.data(), 1, source.block.size(), source.file);
        source.position = 0;
        // A short block is the end of the file or a failed read; only the C library's
        // error flag tells which. What a failed read delivered is not used.
        if (source.blockLength < source.block.size() && std::ferror(source.file) != 0) {
            source.failed = true;
            source.blockLength = 0;
        }
    }
    if (source.failed) return {};
    return std::span<const uint8_t>(source.block.data() + source.position, source.blockLength - source.position);
}

std::size_t sourceSize(const ByteSource& source)
{
    if (source.file == nullptr) return source.bytes.size();
#ifdef _WIN32
    struct _stat64 info;
    if (_fstat64(_fileno(source.file), &info) != 0 || info.st_size < 0) return SIZE_MAX;
#else
    struct stat info;
    if (fstat(fileno(source.file), &info) != 0 || info.st_size < 0) return SIZE_MAX;
#endif
    return static_cast<uintmax_t>(info.st_size) > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(info.st_size);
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
