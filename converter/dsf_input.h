#pragma once
// The byte source a container is read from: an open file, or bytes in memory (tests and
// fuzz targets read containers in-process). Reads past the end deliver fewer bytes and
// never fail otherwise.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

struct DsfInput {
    std::FILE* file = nullptr;          // read when not null
    std::span<const uint8_t> memory{};  // read otherwise
    std::size_t position = 0;           // next byte of `memory`
};

DsfInput fileInput(std::FILE* file);
DsfInput memoryInput(std::span<const uint8_t> bytes);

// Reads up to destination.size() bytes; returns how many were read.
std::size_t readInput(DsfInput& input, std::span<uint8_t> destination);
// The next byte, or -1 at the end.
int readInputByte(DsfInput& input);
// One line as fgets reads it: at most line.size() - 1 characters, up to and including the
// first line feed. Returns the number of characters read (0 at the end); the line is
// terminated after them.
std::size_t readInputLine(DsfInput& input, std::span<char> line);
// Passes over `count` bytes (fewer at the end).
void skipInput(DsfInput& input, std::size_t count);
