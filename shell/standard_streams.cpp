/*
 * Guards the process's standard streams from startup to exit code. Startup setup must precede
 * other file opens; console writes then share the C library's stdout and stderr buffers, and the
 * exit code is settled last, because it depends on the error state stdout has gathered by then.
 */
#include "standard_streams.h"

#include <cstdio>
#include <string>

#include "exit_codes.h"
#include "output_encoding.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <signal.h>
#endif

void prepareStandardStreams()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#else
    // Going upwards matters: with all lower descriptors already open, the lowest free number is fd
    // itself.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // open() takes the lowest free number, which is this one.
            if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) _exit(127);
        }
    }
#endif
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    struct sigaction ignoring {};
    ignoring.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignoring, nullptr);
    sigaction(SIGXFSZ, &ignoring, nullptr);
#endif
}

void StandardConsole::write(ConsoleStream stream, std::string_view bytes)
{
    if (stream == ConsoleStream::OUT) {
        consoleWrite(stdout, bytes);
        return;
    }
    std::fflush(stdout);
    consoleWrite(stderr, bytes);
    std::fflush(stderr);
}

void StandardConsole::showProgress() { std::fflush(stdout); }

int exitCodeAfterConsole(int code, const MessageTable& messages)
{
    // The flush reports only on bytes still buffered; ferror also remembers a write that failed
    // earlier.
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    if (code != EXIT_OK || written) return code;
    consoleWrite(stderr, fatalMessageText(messages, EXIT_CONSOLE_FAILED, {}));
    std::fflush(stderr);
    return EXIT_CONSOLE_FAILED;
}
