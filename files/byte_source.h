#pragma once
// Where both programs read their input from: an open file (binary mode, no translation
// of line ends), read in blocks of 32 KiB as md5sum reads, or bytes in memory (tests and
// fuzz targets read in-process). Reads past the end deliver fewer bytes. A read of the
// file that fails (an I/O error) is not its end: the source records it, delivers nothing
// more from then on, and its reader tells the failure (readFailed) before it judges what it
// read.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

constexpr std::size_t FILE_BLOCK_SIZE = 32768;

struct ByteSource {
    std::FILE* file = nullptr;
    std::span<const uint8_t> bytes{};
    std::size_t position = 0;     // the next byte: of `bytes`, or of `block` for a file
    std::size_t blockLength = 0;  // bytes of `block` that the last read of the file filled
    std::size_t blockOffset = 0;  // where `block` begins in the file
    bool failed = false;          // a read of the file failed
    std::array<uint8_t, FILE_BLOCK_SIZE> block{};
};

ByteSource sourceFromFile(std::FILE* file);
ByteSource sourceFromBytes(std::span<const uint8_t> bytes);

// `source` reads `file` from its next byte on, as sourceFromFile, in the block it has
// (no copy of a block, which a program-wide source would not need).
void attachFile(ByteSource& source, std::FILE* file);

// Back to the first byte, for a second reading. False when the file cannot seek. A read
// that failed stays recorded.
bool rewindSource(ByteSource& source);

// True once a read of the file failed.
inline bool readFailed(const ByteSource& source) { return source.failed; }

// How many bytes of the input have been read (marked read) so far.
inline std::size_t sourceOffset(const ByteSource& source)
{
    return source.file == nullptr ? source.position : source.blockOffset + source.position;
}

// The size of the whole input: the bytes', or the file's as the system tells it; SIZE_MAX
// when it cannot tell.
std::size_t sourceSize(const ByteSource& source);

// The bytes not read yet that are at hand: the rest of the memory input, or of the file's
// current block, which is read anew once used up. Empty only at the end of the input, or
// once a read of the file failed.
// Marking them read is the caller's: source.position += count.
std::span<const uint8_t> unreadBytes(ByteSource& source);

// The same, inline where the bytes are at hand: memory, or the rest of a file's block.
inline std::span<const uint8_t> unreadBytesAtHand(ByteSource& source)
{
    if (source.file == nullptr) return source.bytes.subspan(std::min(source.position, source.bytes.size()));
    if (source.position < source.blockLength) {
        return std::span<const uint8_t>(source.block.data() + source.position, source.blockLength - source.position);
    }
    return unreadBytes(source);
}

// Reads up to destination.size() bytes; returns how many were read.
std::size_t readBytes(ByteSource& source, std::span<uint8_t> destination);
// The next byte, or -1 at the end (or after a failed read).
int readByte(ByteSource& source);
// One line as fgets reads it: at most line.size() - 1 characters, up to and including the
// first line feed. Returns the number of characters read (0 at the end); the line is
// terminated after them.
std::size_t readLineOf(ByteSource& source, std::span<char> line);
// Passes over `count` bytes (fewer at the end).
void skipBytes(ByteSource& source, std::size_t count);
