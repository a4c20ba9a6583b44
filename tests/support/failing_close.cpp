// Preloaded into a program (LD_PRELOAD), an fclose that closes the stream as usual and
// then reports an error, as a network file system can report a write only at the close,
// for the files whose name ends in FAILING_CLOSE_SUFFIX. Every other stream closes as
// without it.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using CloseFunction = int (*)(std::FILE*);

bool namedWithFailingSuffix(std::FILE* stream)
{
    const char* suffix = std::getenv("FAILING_CLOSE_SUFFIX");
    if (suffix == nullptr || stream == nullptr) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(stream));
    char target[4096];
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) return false;
    target[length] = '\0';
    const std::size_t suffixLength = std::strlen(suffix);
    return static_cast<std::size_t>(length) >= suffixLength &&
           std::strcmp(target + length - suffixLength, suffix) == 0;
}

}  // namespace

extern "C" int fclose(std::FILE* stream)
{
    static const auto realClose = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "fclose"));
    const bool fail = namedWithFailingSuffix(stream);
    const int result = realClose(stream);
    if (!fail) return result;
    errno = EIO;
    return EOF;
}
