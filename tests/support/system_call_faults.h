#pragma once
// Faults of the system as a program meets them, injected by strace into the calls it makes
// (`strace -e inject=...`, which works on statically linked programs too): a read that
// fails with EIO, a signal that arrives at a given call. The tests that use it skip
// themselves where strace is missing or cannot trace.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "process_runner.h"

// strace, when it is installed and may trace a child here; else nothing, and `why` says
// what is missing.
std::optional<std::filesystem::path> usableStrace(std::string& why);

// `program args` run under `strace` with `straceOptions` before it (-P, -e ...), its
// trace written nowhere. strace ends as the program does, so the result is the program's.
RunResult runUnderStrace(const std::filesystem::path& strace, const std::vector<std::string>& straceOptions,
                         const std::filesystem::path& program, const std::vector<std::string>& args,
                         const RunOptions& options = {});

// The trace of the run under `straceOptions` (which choose the calls traced), one call a line.
std::string traceOf(const std::filesystem::path& strace, const std::vector<std::string>& straceOptions,
                    const std::filesystem::path& program, const std::vector<std::string>& args,
                    const RunOptions& options = {});

// How many calls of `call` the run makes on `path` (an absolute path, as strace's -P
// compares it).
std::size_t countCallsOnPath(const std::filesystem::path& strace, const std::string& call,
                             const std::filesystem::path& path, const std::filesystem::path& program,
                             const std::vector<std::string>& args, const RunOptions& options = {});

// Which call of `call` in a trace of those calls is the first whose line holds `part`,
// counted from 1 as strace's when= counts; nothing when none does.
std::optional<std::size_t> callNumber(const std::string& trace, const std::string& call, const std::string& part);

// The options that make the `when`-th call of `call` on `path` fail with EIO.
std::vector<std::string> failingCallOnPath(const std::string& call, const std::filesystem::path& path,
                                           std::size_t when);
