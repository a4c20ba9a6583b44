#include "input_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "prefault.h"

#if defined(_WIN32) || defined(__EMSCRIPTEN__)
#define LOGTOOLS_INPUT_THROUGH_STDIO 1
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Room for a file whose size is not known beforehand (a file of /proc says 0); it grows
// by doubling.
constexpr std::size_t FIRST_ROOM = 65536;

// errno for a file that is there but is no regular file.
void setNotRegularError(bool isFolder) { errno = isFolder ? EISDIR : EINVAL; }

// The buffer being read into: its room grows by doubling, and the pages of each new room
// are mapped in one call (a page fault for each page would cost more than reading into it).
struct Filling {
    std::unique_ptr<uint8_t[]> data;
    std::size_t room = 0;
    std::size_t used = 0;
};

// Room for at least one more byte, at most `limit` in all; false when there is no memory.
bool makeRoom(Filling& filling, std::size_t wanted, std::size_t limit)
{
    const std::size_t room = std::min(std::max(wanted, 2 * filling.room), limit);
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[room]);
    if (!data) return false;
    prefaultPages({reinterpret_cast<std::byte*>(data.get()), room});
    if (filling.used > 0) std::memcpy(data.get(), filling.data.get(), filling.used);
    filling.data = std::move(data);
    filling.room = room;
    return true;
}

#ifdef LOGTOOLS_INPUT_THROUGH_STDIO

// Where the C library is the interface: no FIFOs that block, and the C library's
// error flag tells a failed read from the end.
std::FILE* openRegular(const char* path, InputStatus& status)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        status = InputStatus::CANNOT_OPEN;
        return nullptr;
    }
#ifdef _WIN32
    struct _stat64 info;
    const bool known = _fstat64(_fileno(file), &info) == 0;
    const bool regular = known && (info.st_mode & _S_IFMT) == _S_IFREG;
    const bool folder = known && (info.st_mode & _S_IFMT) == _S_IFDIR;
#else
    struct stat info;
    const bool known = fstat(fileno(file), &info) == 0;
    const bool regular = known && S_ISREG(info.st_mode);
    const bool folder = known && S_ISDIR(info.st_mode);
#endif
    if (!regular) {
        std::fclose(file);
        status = known ? InputStatus::NOT_REGULAR : InputStatus::CANNOT_OPEN;
        if (known) setNotRegularError(folder);
        return nullptr;
    }
    status = InputStatus::OK;
    return file;
}

InputStatus readAll(std::FILE* file, std::size_t maxBytes, std::size_t room, Filling& filling)
{
    for (;;) {
        if (filling.used > maxBytes) return InputStatus::TOO_LARGE;
        if (filling.used == filling.room && !makeRoom(filling, room, maxBytes + 1)) return InputStatus::TOO_LARGE;
        const std::size_t count = std::fread(filling.data.get() + filling.used, 1, filling.room - filling.used, file);
        filling.used += count;
        if (count == 0) return std::ferror(file) != 0 ? InputStatus::READ_ERROR : InputStatus::OK;
    }
}

#else

// The room a file of `size` bytes (0: unknown) needs to be read with its end seen in the
// first pass: its size and one byte more.
std::size_t firstRoom(uintmax_t size, std::size_t maxBytes)
{
    return size > 0 ? static_cast<std::size_t>(std::min<uintmax_t>(size, maxBytes)) + 1 : FIRST_ROOM;
}

void closeKeepingErrno(int fd)
{
    const int error = errno;
    close(fd);
    errno = error;
}

// Opened without blocking, so that a FIFO without a writer does not hold the open up; a
// regular file then reads as with blocking, which is set again for it.
int openRegular(const char* path, InputStatus& status, struct stat& info)
{
    int fd = -1;
    do {
        fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    status = InputStatus::CANNOT_OPEN;
    if (fd < 0) return -1;
    if (fstat(fd, &info) != 0) {
        closeKeepingErrno(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        setNotRegularError(S_ISDIR(info.st_mode));
        status = InputStatus::NOT_REGULAR;
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        closeKeepingErrno(fd);
        return -1;
    }
    status = InputStatus::OK;
    return fd;
}

// read() up to its end: 0 is the end, -1 a failure (a signal's interruption aside).
InputStatus readAll(int fd, std::size_t maxBytes, std::size_t room, Filling& filling)
{
    for (;;) {
        if (filling.used > maxBytes) return InputStatus::TOO_LARGE;
        if (filling.used == filling.room && !makeRoom(filling, room, maxBytes + 1)) return InputStatus::TOO_LARGE;
        const ssize_t count = read(fd, filling.data.get() + filling.used, filling.room - filling.used);
        if (count < 0) {
            if (errno == EINTR) continue;
            return InputStatus::READ_ERROR;
        }
        if (count == 0) return InputStatus::OK;
        filling.used += static_cast<std::size_t>(count);
    }
}

#endif

}  // namespace

#ifdef LOGTOOLS_INPUT_THROUGH_STDIO

InputStatus readWholeFile(const char* path, std::size_t maxBytes, InputBuffer& buffer)
{
    buffer = {};
    InputStatus status = InputStatus::OK;
    std::FILE* file = openRegular(path, status);
    if (file == nullptr) return status;
    Filling filling;
    status = readAll(file, maxBytes, FIRST_ROOM, filling);
    std::fclose(file);
    if (status == InputStatus::OK) buffer = {std::move(filling.data), filling.used};
    return status;
}

std::FILE* openInputFile(const char* path)
{
    InputStatus status = InputStatus::OK;
    return openRegular(path, status);
}

#else

InputStatus readWholeFile(const char* path, std::size_t maxBytes, InputBuffer& buffer)
{
    buffer = {};
    InputStatus status = InputStatus::OK;
    struct stat info;
    const int fd = openRegular(path, status, info);
    if (fd < 0) return status;
    // The size is only a hint (a file of /proc says 0), but one beyond the bound is refused
    // without a read.
    if (info.st_size > 0 && static_cast<uintmax_t>(info.st_size) > maxBytes) {
        close(fd);
        return InputStatus::TOO_LARGE;
    }
    Filling filling;
    status = readAll(fd, maxBytes, firstRoom(static_cast<uintmax_t>(info.st_size), maxBytes), filling);
    close(fd);
    if (status == InputStatus::OK) buffer = {std::move(filling.data), filling.used};
    return status;
}

std::FILE* openInputFile(const char* path)
{
    InputStatus status = InputStatus::OK;
    struct stat info;
    const int fd = openRegular(path, status, info);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) closeKeepingErrno(fd);
    return file;
}

#endif
