#pragma once
// Where both programs read their input from: the file's bytes, held in memory by the
// caller, read from the first on. Reads past the end deliver fewer bytes and never fail
// otherwise.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

struct ByteSource {
    std::span<const uint8_t> bytes{};
    std::size_t position = 0;  // the next byte
};

inline ByteSource sourceFromBytes(std::span<const uint8_t> bytes) { return ByteSource{bytes, 0}; }

// The bytes not read yet; empty only at the end of the input. Marking them read is the
// caller's: source.position += count.
inline std::span<const uint8_t> unreadBytes(const ByteSource& source)
{
    return source.bytes.subspan(std::min(source.position, source.bytes.size()));
}

// Reads up to destination.size() bytes; returns how many were read.
std::size_t readBytes(ByteSource& source, std::span<uint8_t> destination);
// The next byte, or -1 at the end.
int readByte(ByteSource& source);
// One line as fgets reads it: at most line.size() - 1 characters, up to and including the
// first line feed. Returns the number of characters read (0 at the end); the line is
// terminated after them.
std::size_t readLineOf(ByteSource& source, std::span<char> line);
// Passes over `count` bytes (fewer at the end).
void skipBytes(ByteSource& source, std::size_t count);
