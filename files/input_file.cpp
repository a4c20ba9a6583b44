#include "input_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "prefault.h"

std::FILE* openInputFile(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

namespace {

// A buffer of `room` bytes holding the first `used` bytes of `old`, its pages mapped in
// one call (a page fault for each page would cost more than reading into it).
std::unique_ptr<uint8_t[]> grown(std::unique_ptr<uint8_t[]> old, std::size_t used, std::size_t room)
{
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[room]);
    if (!buffer) return buffer;
    prefaultPages({reinterpret_cast<std::byte*>(buffer.get()), room});
    if (used > 0) std::memcpy(buffer.get(), old.get(), used);
    return buffer;
}

}  // namespace

InputStatus readWholeFile(const char* path, std::size_t maxBytes, InputBuffer& buffer)
{
    buffer = {};
    std::FILE* file = openInputFile(path);
    if (file == nullptr) return errno == EISDIR ? InputStatus::NOT_REGULAR : InputStatus::CANNOT_OPEN;
    // Room for the whole file and one byte more, so that its end is seen in the first pass.
    std::size_t room = 65536;
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && status.st_size > 0) room = static_cast<std::size_t>(status.st_size) + 1;
    room = std::min(room, maxBytes + 1);
    InputStatus outcome = InputStatus::OK;
    std::unique_ptr<uint8_t[]> data;
    std::size_t capacity = 0;
    std::size_t used = 0;
    while (true) {
        if (used > maxBytes) {
            outcome = InputStatus::TOO_LARGE;
            break;
        }
        if (used == capacity) {
            capacity = std::min(std::max(room, 2 * used), maxBytes + 1);
            data = grown(std::move(data), used, capacity);
            if (!data) {
                outcome = InputStatus::TOO_LARGE;
                break;
            }
        }
        const std::size_t got = std::fread(data.get() + used, 1, capacity - used, file);
        used += got;
        if (got == 0) {
            if (std::ferror(file)) outcome = InputStatus::READ_ERROR;
            break;
        }
    }
    std::fclose(file);
    if (outcome == InputStatus::OK) buffer = {std::move(data), used};
    return outcome;
}
