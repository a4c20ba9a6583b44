#include "input_file.h"

#include <sys/stat.h>

#include <cerrno>

#if defined(_WIN32) || defined(__EMSCRIPTEN__)
#define LOGTOOLS_INPUT_THROUGH_STDIO 1
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The file is read in pieces of this size; a file larger than its bound is found out
// after at most one piece more than the bound.
constexpr std::size_t READ_PIECE = 65536;

// errno for a file that is there but is no regular file.
void setNotRegularError(bool isFolder) { errno = isFolder ? EISDIR : EINVAL; }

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

InputStatus readAll(std::FILE* file, std::size_t maxBytes, std::vector<uint8_t>& bytes)
{
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + READ_PIECE);
        const std::size_t count = std::fread(bytes.data() + had, 1, READ_PIECE, file);
        bytes.resize(had + count);
        if (bytes.size() > maxBytes) return InputStatus::TOO_LARGE;
        if (count < READ_PIECE) return std::ferror(file) != 0 ? InputStatus::READ_ERROR : InputStatus::OK;
    }
}

#else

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
InputStatus readAll(int fd, std::size_t maxBytes, std::vector<uint8_t>& bytes)
{
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + READ_PIECE);
        const ssize_t count = read(fd, bytes.data() + had, READ_PIECE);
        bytes.resize(had + (count > 0 ? static_cast<std::size_t>(count) : 0));
        if (count < 0) {
            if (errno == EINTR) continue;
            return InputStatus::READ_ERROR;
        }
        if (bytes.size() > maxBytes) return InputStatus::TOO_LARGE;
        if (count == 0) return InputStatus::OK;
    }
}

#endif

}  // namespace

#ifdef LOGTOOLS_INPUT_THROUGH_STDIO

InputStatus readWholeFile(const char* path, std::size_t maxBytes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    InputStatus status = InputStatus::OK;
    std::FILE* file = openRegular(path, status);
    if (file == nullptr) return status;
    status = readAll(file, maxBytes, bytes);
    std::fclose(file);
    return status;
}

std::FILE* openInputFile(const char* path)
{
    InputStatus status = InputStatus::OK;
    return openRegular(path, status);
}

#else

InputStatus readWholeFile(const char* path, std::size_t maxBytes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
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
    status = readAll(fd, maxBytes, bytes);
    close(fd);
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
