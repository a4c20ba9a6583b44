#pragma once
// Runs one of the programs as a child process and captures what it writes, byte for
// byte, together with its exit status.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct RunResult {
    std::string out;    // standard output
    std::string err;    // standard error
    int exitCode = -1;  // the exit status byte; -1 when the process did not exit normally
    int signal = 0;     // the signal that ended it, 0 when it exited
};

struct RunOptions {
    std::filesystem::path workDir{};      // current folder of the child; empty: inherit
    bool closeStdout = false;             // start the child with standard output closed
    std::filesystem::path stdoutFile{};   // standard output into this file or device (/dev/full), not captured
    bool brokenStdout = false;            // standard output a pipe whose reading end is closed
    std::optional<long> fileSizeLimit{};  // RLIMIT_FSIZE in bytes (ulimit -f), SIGXFSZ at its default action
    // "NAME=value" set in the child's environment. Without them the child has none of HOME,
    // XDG_CONFIG_HOME, APPDATA, LC_ALL, LC_CTYPE, LANG and the programs' own LOGTOOLS_*
    // variables.
    std::vector<std::string> environment{};
    // Standard output, standard error on a pseudo-terminal of its own (raw: the bytes pass
    // unchanged) instead of a pipe, as when the program runs in a terminal window.
    bool outputOnTerminal = false;
    bool errorOnTerminal = false;
};

RunResult runProgram(const std::filesystem::path& exe, const std::vector<std::string>& args,
                     const RunOptions& options = {});

// Copies a built program into a folder (so it reads the trusted-keys file there) and
// returns the copy's path.
std::filesystem::path installProgram(const std::filesystem::path& exe, const std::filesystem::path& folder);
