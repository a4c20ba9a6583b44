// The IGC short name decoder on any path text, and pieceValue on any piece of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "short_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view path(reinterpret_cast<const char*>(data), size);
    char explanation[SHORT_NAME_TEXT_SIZE + 1];
    std::memset(explanation, 0x5A, sizeof explanation);
    int result = decodeShortName(path, std::span<char, SHORT_NAME_TEXT_SIZE>(explanation, SHORT_NAME_TEXT_SIZE));
    if (result < SHORT_NAME_OK || result > SHORT_NAME_BAD_FLIGHT) std::abort();
    if (result == SHORT_NAME_OK) {
        // The explanation is terminated inside its 78 bytes and nothing beyond is written.
        if (std::memchr(explanation, '\0', SHORT_NAME_TEXT_SIZE) == nullptr) std::abort();
    } else if (explanation[0] != 0x5A) {
        std::abort();  // a failed check leaves the buffer unwritten
    }
    if (explanation[SHORT_NAME_TEXT_SIZE] != 0x5A) std::abort();

    if (size >= 2) {
        long value = pieceValue(path.substr(2), data[0] % 16, data[1] % 16, 36);
        (void)value;
    }
    return 0;
}
