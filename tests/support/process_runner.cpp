/*
 * Starts a program in a child process and returns what it wrote to standard output and standard
 * error, kept apart, with its exit code or the signal that ended it. runProgram opens one channel
 * for each stream and forks; the child sets up its streams, limits, signals and environment in
 * execChild, while the parent collects both streams until they end and then waits for the child.
 * installProgram copies a program into a folder, to be run from there.
 */
#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace {

// Does a single read, so it is to be called when poll has reported the descriptor. An interrupted
// or empty-handed read leaves the stream open for the next round. Any other error ends it, such as
// the EIO that Linux gives on a pseudo-terminal once its other side is closed.
void drainInto(int fd, std::string& sink, bool& open)
{
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        sink.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        open = false;
    }
}

// Never returns to the caller's code: a failed set-up step it checks ends the child with 126, and
// a failed execv with 127. It leaves by _exit, so that buffers and exit handlers inherited from
// the parent do not run a second time.
[[noreturn]] void execChild(const std::filesystem::path& exe, const std::vector<std::string>& args,
                            const RunOptions& options, int outFd, int errFd)
{
    int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    if (options.closeStdout) {
        close(STDOUT_FILENO);
    } else if (!options.stdoutFile.empty()) {
        const int file = open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0) _exit(126);
        dup2(file, STDOUT_FILENO);
    } else if (options.brokenStdout) {
        int broken[2];
        if (pipe(broken) != 0) _exit(126);
        // With the reading end closed, the program's first write to standard output meets a pipe
        // without a reader.
        close(broken[0]);
        dup2(broken[1], STDOUT_FILENO);
    } else {
        dup2(outFd, STDOUT_FILENO);
    }
    dup2(errFd, STDERR_FILENO);
    if (options.fileSizeLimit) {
        rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit), static_cast<rlim_t>(*options.fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The signals as a shell hands them to a program it starts, whatever this process does
    // with them: a write past the size limit raises SIGXFSZ, one into a pipe without a
    // reader SIGPIPE, and each ends the program unless it sees to them itself.
    for (const int signalNumber : {SIGXFSZ, SIGPIPE, SIGINT, SIGTERM, SIGHUP}) signal(signalNumber, SIG_DFL);
    // The settings a user may have that change where the keys are read, the language and
    // the encoding: a test sets them itself when it is about them.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "APPDATA", "LOGTOOLS_KEYS", "LOGTOOLS_LANG",
                             "LOGTOOLS_ENCODING", "LC_ALL", "LC_CTYPE", "LANG"}) {
        unsetenv(name);
    }
    // Comes after the removal above, so a test can set those same names again. The split is at the
    // first '=', and a value may contain more of them.
    for (const std::string& setting : options.environment) {
        const std::size_t equals = setting.find('=');
        if (equals == std::string::npos) _exit(126);
        setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    // The output file was opened before this, so its relative name counts from the caller's
    // folder, while a relative program path is looked up from the new one.
    if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    std::string program = exe.string();
    argv.push_back(program.data());
    // execv wants writable pointers, which these copies provide. The vector is complete before
    // pointers into it are taken, as growing it could move the strings.
    std::vector<std::string> copies(args);
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// A channel like a pipe, [0] to read and [1] for the child, either a pipe or a raw
// pseudo-terminal.
void openChannel(int ends[2], bool terminal)
{
    if (!terminal) {
        if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
        return;
    }
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("no pseudo-terminal");
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) throw std::runtime_error("no pseudo-terminal");
    // Raw mode keeps the terminal from turning each newline into carriage return and newline, so
    // the collected bytes are the ones written.
    termios mode{};
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    ends[0] = master;
    ends[1] = slave;
}

}  // namespace

RunResult runProgram(const std::filesystem::path& exe, const std::vector<std::string>& args, const RunOptions& options)
{
    int outPipe[2];
    int errPipe[2];
    openChannel(outPipe, options.outputOnTerminal);
    openChannel(errPipe, options.errorOnTerminal);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        execChild(exe, args, options, outPipe[1], errPipe[1]);
    }
    // The parent must give up its writing ends before it reads, or the streams would never come to
    // an end.
    close(outPipe[1]);
    close(errPipe[1]);

    RunResult result;
    bool outOpen = true;
    bool errOpen = true;
    // Both streams are read in one loop: waiting for the end of one alone could hang once the
    // child blocks on the other's full pipe.
    while (outOpen || errOpen) {
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) drainInto(outPipe[0], result.out, outOpen);
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) drainInto(errPipe[0], result.err, errOpen);
        if (!outOpen) fds[0].fd = -1;
        if (!errOpen) fds[1].fd = -1;
    }
    close(outPipe[0]);
    close(errPipe[0]);

    int status = 0;
    // Waiting comes after reading for the same reason, and is repeated when a signal interrupts
    // it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

std::filesystem::path installProgram(const std::filesystem::path& exe, const std::filesystem::path& folder)
{
    auto target = folder / exe.filename();
    std::filesystem::copy_file(exe, target, std::filesystem::copy_options::overwrite_existing);
    return target;
}
