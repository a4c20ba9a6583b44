#pragma once
// Both programs over the files of their command line, one after the other. Each file's run
// is the one it has alone: in the transcript form the banner, the console lines and the
// verdict (a line end between two runs where the first ended inside a line). With several
// files a summary follows, the count of each verdict in the run's language; in the JSON and
// CSV forms it goes to standard error, so that standard output holds only the records.
//
// The exit code of a run: 0 when every file passed, else the code of the first file, in
// the order of the command line, that did not pass. With one file that is the file's code,
// as it always was; the codes keep their meaning.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "command_line.h"
#include "console.h"
#include "convert.h"
#include "key_file.h"
#include "verify.h"

// The keys of a run: loaded when the first file needs them, after its name's check as a run
// of one file always loaded them, and once for all files; the key file's warnings go to
// `console`.
struct RunKeys {
    ConsoleSink& console;
    KeyPlaceSources places;
    Language language = Language::GERMAN;
    std::optional<LoadedKeys> loaded{};
};
std::span<const TrustedKey> keysOfRun(RunKeys& keys);

// One file of logverif after its banner: the name's check, the file read, the verification.
VerificationResult verifyNamedFile(ConsoleSink& console, std::string_view fileName, RunKeys& keys);
// One argument of logtrans after its banner: the argument's checks, the task and flight
// containers read, the conversion into the IGC file beside them.
ConversionResult convertNamedFile(ConsoleSink& console, std::string_view argument, RunKeys& keys);

// The verdicts of a run as the summary counts them (core/verdict_json.h resultWord):
// passed (and of those, passed with a warning), failed (a changed flight or task), not
// checked or converted (every other code).
struct VerdictCounts {
    uint32_t files = 0;
    uint32_t passed = 0;
    uint32_t passedWithWarnings = 0;
    uint32_t failed = 0;
    uint32_t errors = 0;
    int exitCode = 0;  // the run's: the first code that is not 0
};
void countVerdict(VerdictCounts& counts, int exitCode, bool warned);
// The summary line (code page 437, with its line end).
std::string summaryLine(const ProgramTexts& program, const VerdictCounts& counts);

// The whole of logverif over `line.files` (at least one) in `line.output`'s form; the
// console text goes to `console`, the JSON and CSV records as they are (UTF-8) to `records`.
// Returns the run's exit code.
int verifyFiles(ConsoleSink& console, std::FILE* records, const CommandLine& line, const KeyPlaceSources& places);
// The whole of logtrans over `line.files` (at least one), in the transcript form.
int convertFiles(ConsoleSink& console, const CommandLine& line, const KeyPlaceSources& places);
