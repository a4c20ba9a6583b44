// The IGC file name decoders (short, long and either form) on any path text, and
// pieceValue on any piece of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "long_name.h"
#include "short_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view path(reinterpret_cast<const char*>(data), size);
    char explanation[SHORT_NAME_TEXT_SIZE + 1];
    std::memset(explanation, 0x5A, sizeof explanation);
    const NameResult result =
        decodeShortName(path, std::span<char, SHORT_NAME_TEXT_SIZE>(explanation, SHORT_NAME_TEXT_SIZE));
    if (result > NameResult::BAD_FLIGHT) std::abort();  // a short name check of its own
    if (result == NameResult::OK) {
        // The explanation is terminated inside its 78 bytes and nothing beyond is written.
        if (std::memchr(explanation, '\0', SHORT_NAME_TEXT_SIZE) == nullptr) std::abort();
    } else if (explanation[0] != 0x5A) {
        std::abort();  // a failed check leaves the buffer unwritten
    }
    if (explanation[SHORT_NAME_TEXT_SIZE] != 0x5A) std::abort();

    // Either form: a terminated explanation inside its 80 bytes, nothing beyond, nothing at
    // all on failure.
    char either[FILE_NAME_TEXT_SIZE + 1];
    std::memset(either, 0x5A, sizeof either);
    const NameResult eitherResult =
        decodeFlightFileName(path, std::span<char, FILE_NAME_TEXT_SIZE>(either, FILE_NAME_TEXT_SIZE));
    if (eitherResult > NameResult::BAD_FLIGHT) std::abort();  // the short name's result when neither form
    if (result == NameResult::OK && eitherResult != NameResult::OK) std::abort();
    if (eitherResult == NameResult::OK) {
        if (std::memchr(either, '\0', FILE_NAME_TEXT_SIZE) == nullptr) std::abort();
    } else if (either[0] != 0x5A) {
        std::abort();
    }
    if (either[FILE_NAME_TEXT_SIZE] != 0x5A) std::abort();

    if (size >= 2) {
        int64_t value = pieceValue(path.substr(2), data[0] % 16, data[1] % 16, 36);
        (void)value;
    }
    return 0;
}
