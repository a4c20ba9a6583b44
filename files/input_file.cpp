#include "input_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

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

InputStatus readWholeFile(const char* path, std::size_t maxBytes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    std::FILE* file = openInputFile(path);
    if (file == nullptr) return errno == EISDIR ? InputStatus::NOT_REGULAR : InputStatus::CANNOT_OPEN;
    // Room for the whole file and one byte more, so that its end is seen in the first pass.
    std::size_t room = 65536;
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && status.st_size > 0) room = static_cast<std::size_t>(status.st_size) + 1;
    InputStatus outcome = InputStatus::OK;
    std::size_t used = 0;
    while (true) {
        if (used > maxBytes) {
            outcome = InputStatus::TOO_LARGE;
            break;
        }
        if (used == bytes.size()) bytes.resize(std::min(std::max(room, 2 * used), maxBytes + 1));
        const std::size_t got = std::fread(bytes.data() + used, 1, bytes.size() - used, file);
        used += got;
        if (got == 0) {
            if (std::ferror(file)) outcome = InputStatus::READ_ERROR;
            break;
        }
    }
    std::fclose(file);
    bytes.resize(outcome == InputStatus::OK ? used : 0);
    return outcome;
}
