#include "verifier_files.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#if LOGTOOLS_THREADS
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#endif

#include "console_output.h"
#include "exit_codes.h"
#include "input_file.h"
#include "verdict_csv.h"
#include "verdict_json.h"

namespace {

#if LOGTOOLS_THREADS
// The most files checked at once: each check holds its file and its rebuilt records, and
// the records are written on one thread in the files' order.
constexpr std::size_t MAX_WORKERS = 4;
#endif

VerdictKind verdictKindOf(int exitCode)
{
    const std::string_view word = resultWord(exitCode);
    if (word == "PASSED") return VerdictKind::PASSED;
    return word == "FAILED" ? VerdictKind::FAILED : VerdictKind::ERROR;
}

VerificationResult refusedFile(int exitCode)
{
    VerificationResult result;
    result.exitCode = exitCode;
    return result;
}

// The file read and verified after its name's check.
VerificationResult verifyCheckedFile(ConsoleSink& console, std::string_view fileName, const CheckedName& name,
                                     std::span<const TrustedKey> keys, Language language,
                                     std::shared_ptr<VerifierStateStore> states = {})
{
    InputBuffer bytes;
    const std::string path(fileName);
    const InputStatus status = readWholeFile(path.c_str(), MAX_IGC_FILE_BYTES, bytes);
    const VerificationRequest request{fileName, {status, bytes.bytes()}, keys, language, std::move(states)};
    return runVerificationOf(console, request, name);
}

void writeRecord(std::FILE* records, std::string_view text) { std::fwrite(text.data(), 1, text.size(), records); }

// The verdict's one line of -q: the file, then the verdict's message in the run's language.
std::string quietLine(const VerificationResult& result, std::string_view fileName, Language language)
{
    const std::string message =
        language == Language::ENGLISH ? verdictMessageEnglish(result, fileName) : verdictMessage(result, fileName);
    return escapeControlBytes(fileName) + ": " + message + "\n";
}

// A file's verdict in a form other than the transcript: the record or line it is shown
// as, made where the file was verified, and shown in the order of the files.
struct FileVerdict {
    FileOutcome outcome;
    std::string record;    // the JSON line, the CSV row (UTF-8) or the -q line (code page 437)
    std::string warnings;  // -q: the warning lines for standard error
};

FileVerdict verdictInForm(const VerificationResult& result, std::string_view fileName, OutputForm form,
                          Language language)
{
    FileVerdict verdict{{result.exitCode, verdictKindOf(result.exitCode), !result.warnings.empty()}, {}, {}};
    switch (form) {
        case OutputForm::JSON: verdict.record = verdictJson(result, fileName) + "\n"; break;
        case OutputForm::CSV: verdict.record = verdictCsvRow(result, fileName); break;
        case OutputForm::QUIET:
            verdict.record = quietLine(result, fileName, language);
            for (const Warning& warning : result.warnings) verdict.warnings += warning.text + "\n";
            break;
        case OutputForm::TRANSCRIPT: break;
    }
    return verdict;
}

// One file, its console text not shown. Only the verdict is kept: the verification's
// state, nearly all of it the rebuilt records, goes back to `states` for the next file.
FileVerdict verdictOfFile(const std::string& fileName, std::span<const TrustedKey> keys, OutputForm form,
                          Language language, const std::shared_ptr<VerifierStateStore>& states)
{
    DiscardedConsole unshown;
    CheckedName name;
    const int code = checkVerifierName(unshown, fileName, name, language);
    const VerificationResult result =
        code != EXIT_OK ? refusedFile(code) : verifyCheckedFile(unshown, fileName, name, keys, language, states);
    return verdictInForm(result, fileName, form, language);
}

// Whether any file's name passes its check, so that the run needs the keys.
bool anyFlightFileName(const std::vector<std::string>& files, Language language)
{
    DiscardedConsole unshown;
    CheckedName name;
    for (const std::string& fileName : files) {
        if (checkVerifierName(unshown, fileName, name, language) == EXIT_OK) return true;
    }
    return false;
}

using VerdictOf = std::function<FileVerdict(const std::string& file)>;
using VerdictShown = std::function<void(const FileVerdict& verdict)>;

#if LOGTOOLS_THREADS
// The verdicts made on `workers` threads, shown here as they come due.
void verdictsOnThreads(const std::vector<std::string>& files, std::size_t workers, const VerdictOf& verdictOf,
                       const VerdictShown& show)
{
    std::vector<std::optional<FileVerdict>> done(files.size());
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            FileVerdict verdict = verdictOf(files[i]);
            const std::lock_guard<std::mutex> lock(mutex);
            done[i] = std::move(verdict);
            ready.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t w = 0; w < workers; ++w) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the threads started do the work
        }
    }
    if (pool.empty()) work();
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [&] { return done[i].has_value(); });
        const FileVerdict verdict = std::move(*done[i]);
        done[i].reset();
        lock.unlock();
        show(verdict);
    }
    for (std::thread& thread : pool) thread.join();
}
#endif

// The files' verdicts, each checked independently of the others, on up to MAX_WORKERS
// threads at once; `show` is called with each on this thread in the order of the files.
// Where threads cannot be had, the files are checked here, one after the other.
void verdictsInOrder(const std::vector<std::string>& files, const VerdictOf& verdictOf, const VerdictShown& show)
{
#if LOGTOOLS_THREADS
    const std::size_t workers =
        std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), MAX_WORKERS, files.size()});
    if (workers > 1) {
        verdictsOnThreads(files, workers, verdictOf, show);
        return;
    }
#endif
    for (const std::string& fileName : files) show(verdictOf(fileName));
}

int verdictsOfFiles(ConsoleSink& console, std::FILE* records, const CommandLine& line, RunKeys& keys)
{
    // The keys before the first file, as its name's check would load them: once for all.
    const std::span<const TrustedKey> trusted =
        anyFlightFileName(line.files, line.language) ? keysOfRun(keys) : std::span<const TrustedKey>();
    if (line.output == OutputForm::CSV) writeRecord(records, verdictCsvHeader());
    LineTrackingConsole shown(console);
    VerdictCounts counts;
    // One store of states for the run's threads: each file's state in memory mapped once,
    // not taken from the system and given back (which, with threads, stalls them all).
    const std::shared_ptr<VerifierStateStore> states = newVerifierStateStore();
    const auto verdictOf = [&](const std::string& fileName) {
        return verdictOfFile(fileName, trusted, line.output, line.language, states);
    };
    verdictsInOrder(line.files, verdictOf, [&](const FileVerdict& verdict) {
        if (line.output == OutputForm::QUIET) {
            shown.write(ConsoleStream::OUT, verdict.record);
            if (!verdict.warnings.empty()) shown.write(ConsoleStream::ERR, verdict.warnings);
        } else {
            writeRecord(records, verdict.record);
        }
        countVerdict(counts, verdict.outcome);
    });
    if (line.files.size() > 1) {
        const bool recordsOnly = line.output == OutputForm::JSON || line.output == OutputForm::CSV;
        writeSummary(shown, recordsOnly ? ConsoleStream::ERR : ConsoleStream::OUT, textsFor(line.language).verifier,
                     counts);
    }
    return counts.exitCode;
}

}  // namespace

VerificationResult verifyNamedFile(ConsoleSink& console, std::string_view fileName, RunKeys& keys)
{
    CheckedName name;
    if (const int code = checkVerifierName(console, fileName, name, keys.language)) return refusedFile(code);
    return verifyCheckedFile(console, fileName, name, keysOfRun(keys), keys.language);
}

int verifyFiles(ConsoleSink& console, std::FILE* records, const CommandLine& line, const KeyPlaceSources& places)
{
    RunKeys keys{console, places, line.language};
    if (line.output != OutputForm::TRANSCRIPT) return verdictsOfFiles(console, records, line, keys);
    return transcriptOfFiles(
        console, line.files, textsFor(line.language).verifier, line.language, writeVerifierBanner,
        [&](ConsoleSink& transcript, const std::string& fileName) {
            const VerificationResult result = verifyNamedFile(transcript, fileName, keys);
            return FileOutcome{result.exitCode, verdictKindOf(result.exitCode), !result.warnings.empty()};
        });
}
