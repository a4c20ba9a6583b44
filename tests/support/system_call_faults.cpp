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
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const fs::path candidate = fs::path(folders.substr(0, colon)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) break;
        folders.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> usableStrace(std::string& why)
{
    std::optional<fs::path> strace = onPath("strace");
    if (!strace) {
        why = "strace is not installed (Debian: apt-get install strace)";
        return std::nullopt;
    }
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
    all.push_back(program.string());
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(strace, all, options);
}

std::size_t countCallsOnPath(const fs::path& strace, const std::string& call, const fs::path& path,
                             const fs::path& program, const std::vector<std::string>& args, const RunOptions& options)
{
    ScratchDir traceDir;
    const fs::path trace = traceDir / "trace";
    std::vector<std::string> all = {"-o", trace.string(), "-P", path.string(), "-e", "trace=" + call, program.string()};
    all.insert(all.end(), args.begin(), args.end());
    runProgram(strace, all, options);
    const std::string text = readFileText(trace);
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (text.compare(at, call.size() + 1, call + "(") == 0) ++count;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return count;
}

std::vector<std::string> failingCallOnPath(const std::string& call, const fs::path& path, std::size_t when)
{
    return {
        "-P", path.string(), "-e", "trace=" + call, "-e", "inject=" + call + ":error=EIO:when=" + std::to_string(when)};
}
