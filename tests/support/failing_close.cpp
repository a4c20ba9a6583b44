// Preloaded into a program (LD_PRELOAD), an fclose that closes the stream as usual and
// then reports an error, as a network file system can report a write only at the close,
// for the streams open for writing other than the standard ones when FAILING_CLOSE is
// "written". Every other stream closes as without it, and all of them without the variable.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using CloseFunction = int (*)(std::FILE*);

bool failsToClose(std::FILE* stream)
{
    const char* which = std::getenv("FAILING_CLOSE");
    if (which == nullptr || std::strcmp(which, "written") != 0 || stream == nullptr) return false;
    const int fd = fileno(stream);
    if (fd <= STDERR_FILENO) return false;
    const int flags = fcntl(fd, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

}  // namespace

extern "C" int fclose(std::FILE* stream)
{
    static const auto realClose = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "fclose"));
    const bool fail = failsToClose(stream);
    const int result = realClose(stream);
    if (!fail) return result;
    errno = EIO;
    return EOF;
}
