/*
 * Delivers container bytes from an open file or from memory. The byte, line and skip functions all
 * draw on readInput, which picks the source by whether file is null, so calls can be mixed freely
 * on one input.
 */
#include "dsf_input.h"

#include <algorithm>
#include <cstring>

DsfInput fileInput(std::FILE* file) { return DsfInput{file, {}, 0}; }

DsfInput memoryInput(std::span<const uint8_t> bytes) { return DsfInput{nullptr, bytes, 0}; }

std::size_t readInput(DsfInput& input, std::span<uint8_t> destination)
{
    if (destination.empty()) return 0;
    if (input.file != nullptr) return std::fread(destination.data(), 1, destination.size(), input.file);
    // Clamped so that the subtraction cannot wrap: size 10 with position 12 leaves 0.
    std::size_t available = input.memory.size() - std::min(input.position, input.memory.size());
    std::size_t count = std::min(destination.size(), available);
    if (count > 0) std::memcpy(destination.data(), input.memory.data() + input.position, count);
    input.position += count;
    return count;
}

int readInputByte(DsfInput& input)
{
    uint8_t byte;
    // A byte 0xFF comes back as 255, distinct from the -1 for the end.
    return readInput(input, {&byte, 1}) == 1 ? byte : -1;
}

std::size_t readInputLine(DsfInput& input, std::span<char> line)
{
    if (line.empty()) return 0;
    std::size_t count = 0;
    while (count + 1 < line.size()) {
        int byte = readInputByte(input);
        if (byte < 0) break;
        line[count++] = static_cast<char>(byte);
        if (byte == '\n') break;
    }
    line[count] = '\0';
    return count;
}

void skipInput(DsfInput& input, std::size_t count)
{
    // The count is tested first, so a count of 0 consumes nothing.
    while (count-- > 0 && readInputByte(input) >= 0) {
    }
}
