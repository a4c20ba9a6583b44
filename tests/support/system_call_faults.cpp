/*
 * Finds strace, checks that it works, and builds the command lines that trace a program or make
 * one of its calls fail. A test first gets the path from usableStrace, then learns from traceOf,
 * callNumber or countCallsOnPath which call to hit, and passes the options of failingCallOnPath to
 * runUnderStrace. Both ways of running strace switch the leak check off.
 */
#include "system_call_faults.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> onPath(std::string_view name)
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    // The last entry has no colon after it: substr then takes the rest, and the break below ends
    // the search. An empty entry, as in "::", leaves the bare name, which means the current
    // folder.
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const fs::path candidate = fs::path(folders.substr(0, colon)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) break;
        folders.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

// The lines of a trace that are calls of `call`, in order.
std::vector<std::string_view> callLines(const std::string& trace, const std::string& call)
{
    // The views point into `trace`, which must outlive them.
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < trace.size();) {
        std::size_t end = trace.find('\n', at);
        if (end == std::string::npos) end = trace.size();
        const std::string_view line(trace.data() + at, end - at);
        // The bracket keeps "read" from matching "readlink(", and strace's closing line about the
        // exit is not counted either.
        if (line.starts_with(call + "(")) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// LeakSanitizer cannot run under a tracer; the sanitizers' other checks still do.
RunOptions withoutLeakCheck(RunOptions options)
{
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // A later option overrides an earlier one, so this one goes last: "halt_on_error=1" becomes
    // "halt_on_error=1:detect_leaks=0".
    options.environment.push_back(std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") +
                                  ":detect_leaks=0");
    return options;
}

}  // namespace

std::optional<fs::path> usableStrace(std::string& why)
{
    std::optional<fs::path> strace = onPath("strace");
    if (!strace) {
        why = "strace is not installed (Debian: apt-get install strace)";
        return std::nullopt;
    }
    // Being installed is not enough, as a system or container may forbid tracing; a trial run on
    // /bin/true shows it.
    RunResult probe = runProgram(*strace, {"-o", "/dev/null", "/bin/true"});
    if (probe.exitCode != 0) {
        why = "strace cannot trace here: " + probe.err;
        return std::nullopt;
    }
    return strace;
}

RunResult runUnderStrace(const fs::path& strace, const std::vector<std::string>& straceOptions, const fs::path& program,
                         const std::vector<std::string>& args, const RunOptions& options)
{
    std::vector<std::string> all = {"-o", "/dev/null"};
    all.insert(all.end(), straceOptions.begin(), straceOptions.end());
    // strace takes the first word that is not an option as the program, so its own options must
    // all come before this.
    all.push_back(program.string());
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(strace, all, withoutLeakCheck(options));
}

std::string traceOf(const fs::path& strace, const std::vector<std::string>& straceOptions, const fs::path& program,
                    const std::vector<std::string>& args, const RunOptions& options)
{
    ScratchDir traceDir;
    const fs::path trace = traceDir / "trace";
    std::vector<std::string> all = {"-o", trace.string()};
    all.insert(all.end(), straceOptions.begin(), straceOptions.end());
    all.push_back(program.string());
    all.insert(all.end(), args.begin(), args.end());
    runProgram(strace, all, withoutLeakCheck(options));
    // The text is read before traceDir goes out of scope and deletes the file.
    return readFileText(trace);
}

std::optional<std::size_t> callNumber(const std::string& trace, const std::string& call, const std::string& part)
{
    const std::vector<std::string_view> lines = callLines(trace, call);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(part) != std::string_view::npos) return i + 1;
    }
    return std::nullopt;
}

std::size_t countCallsOnPath(const fs::path& strace, const std::string& call, const fs::path& path,
                             const fs::path& program, const std::vector<std::string>& args, const RunOptions& options)
{
    // The same -P and trace filters as in failingCallOnPath, so the numbers from 1 to this count
    // are the ones its `when` can hit.
    const std::string trace = traceOf(strace, {"-P", path.string(), "-e", "trace=" + call}, program, args, options);
    return callLines(trace, call).size();
}

std::vector<std::string> failingCallOnPath(const std::string& call, const fs::path& path, std::size_t when)
{
    // For the third read this gives "inject=read:error=EIO:when=3".
    return {
        "-P", path.string(), "-e", "trace=" + call, "-e", "inject=" + call + ":error=EIO:when=" + std::to_string(when)};
}
