#pragma once
// Both programs over the files of their command line, one after the other. Each file's run
// is the one it has alone: in the transcript form the banner, the console lines and the
// verdict (a line end between two runs where the first ended inside a line). With several
// files a summary follows, the count of each verdict in the run's language.
//
// The exit code of a run: 0 when every file passed, else the code of the first file, in
// the order of the command line, that did not pass. With one file that is the file's code,
// as it always was; the codes keep their meaning.
//
// Here what both programs share and logtrans's run; logverif's, with its verdict forms, is
// verifier_files.h.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "convert.h"
#include "key_file.h"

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

// What the summary counts a file as: passed (converted or unchanged), failed (a changed
// flight or task) or not done (every other code).
enum class VerdictKind : uint8_t { PASSED, FAILED, ERROR };

struct FileOutcome {
    int exitCode = 0;
    VerdictKind kind = VerdictKind::PASSED;
    bool warned = false;
};

struct VerdictCounts {
    uint32_t files = 0;
    uint32_t passed = 0;
    uint32_t passedWithWarnings = 0;
    uint32_t failed = 0;
    uint32_t errors = 0;
    int exitCode = 0;  // the run's: the first code that is not 0
};
void countVerdict(VerdictCounts& counts, const FileOutcome& outcome);
// The summary line (code page 437, with its line end).
std::string summaryLine(const ProgramTexts& program, const VerdictCounts& counts);

// Passes the text on and remembers whether standard output stands at the start of a line.
class LineTrackingConsole final : public ConsoleSink {
public:
    explicit LineTrackingConsole(ConsoleSink& console) : console_(console) {}
    void write(ConsoleStream stream, std::string_view bytes) override;
    void showProgress() override { console_.showProgress(); }
    // Ends the line a run left open, so that the next text starts on a line of its own.
    void endLine();

private:
    ConsoleSink& console_;
    bool atLineStart_ = true;
};

// The summary after a run over several files, on `stream`, on a line of its own.
void writeSummary(LineTrackingConsole& console, ConsoleStream stream, const ProgramTexts& program,
                  const VerdictCounts& counts);

using BannerWriter = void (*)(ConsoleSink& console, Language language);
using FileRun = std::function<FileOutcome(ConsoleSink& console, const std::string& file)>;
// The transcript form: each file's banner and run, then, with several files, the summary
// on standard output. Returns the run's exit code.
int transcriptOfFiles(ConsoleSink& console, const std::vector<std::string>& files, const ProgramTexts& program,
                      Language language, BannerWriter banner, const FileRun& runFile);

// One argument of logtrans after its banner: the argument's checks, the task and flight
// containers read, the conversion into the IGC file beside them.
ConversionResult convertNamedFile(ConsoleSink& console, std::string_view argument, RunKeys& keys);

// The whole of logtrans over `line.files` (at least one), in the transcript form.
int convertFiles(ConsoleSink& console, const CommandLine& line, const KeyPlaceSources& places);
