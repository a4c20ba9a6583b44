#include "many_files.h"

#include <string>
#include <vector>

#include "console_output.h"
#include "dsf_reader.h"
#include "exit_codes.h"
#include "file_names.h"
#include "input_file.h"
#include "output_file.h"
#include "verdict_csv.h"
#include "verdict_json.h"

namespace {

// Passes the text on and remembers whether standard output stands at the start of a line.
class LineTrackingConsole final : public ConsoleSink {
public:
    explicit LineTrackingConsole(ConsoleSink& console) : console_(console) {}
    void write(ConsoleStream stream, std::string_view bytes) override
    {
        if (stream == ConsoleStream::OUT && !bytes.empty()) atLineStart = bytes.back() == '\n';
        console_.write(stream, bytes);
    }
    void showProgress() override { console_.showProgress(); }
    // Ends the line a run left open, so that the next text starts on a line of its own.
    void endLine()
    {
        if (!atLineStart) write(ConsoleStream::OUT, "\n");
    }

private:
    ConsoleSink& console_;
    bool atLineStart = true;
};

// The task container under the first of its names that is a file; `taskName` becomes
// that name (it stays the derived name when there is none).
InputStatus readTaskFile(std::string& taskName, InputBuffer& bytes)
{
    for (const std::string& name : taskFileCandidates(taskName)) {
        const InputStatus status = readWholeFile(name.c_str(), TASK_CONTAINER_MAX_BYTES, bytes);
        if (status == InputStatus::CANNOT_OPEN || status == InputStatus::NOT_REGULAR) continue;
        taskName = name;
        return status;
    }
    return InputStatus::CANNOT_OPEN;
}

void writeRecord(std::FILE* records, std::string_view text) { std::fwrite(text.data(), 1, text.size(), records); }

// The verdict's one line of -q: the file, then the verdict's message in the run's language.
std::string quietLine(const VerificationResult& result, std::string_view fileName, Language language)
{
    const std::string message =
        language == Language::ENGLISH ? verdictMessageEnglish(result, fileName) : verdictMessage(result, fileName);
    return escapeControlBytes(fileName) + ": " + message + "\n";
}

void writeWarnings(ConsoleSink& console, const std::vector<Warning>& warnings)
{
    for (const Warning& warning : warnings) console.write(ConsoleStream::ERR, warning.text + "\n");
}

// One file in a form other than the transcript: its console text is not shown; its verdict
// is one record or line, and in the quiet form its warnings go to standard error.
void showVerdict(ConsoleSink& console, std::FILE* records, OutputForm form, const VerificationResult& result,
                 std::string_view fileName, Language language)
{
    switch (form) {
        case OutputForm::JSON: writeRecord(records, verdictJson(result, fileName) + "\n"); break;
        case OutputForm::CSV: writeRecord(records, verdictCsvRow(result, fileName)); break;
        case OutputForm::QUIET:
            console.write(ConsoleStream::OUT, quietLine(result, fileName, language));
            writeWarnings(console, result.warnings);
            break;
        case OutputForm::TRANSCRIPT: break;
    }
}

}  // namespace

std::span<const TrustedKey> keysOfRun(RunKeys& keys)
{
    if (!keys.loaded) {
        keys.loaded = loadTrustedKeys(keys.places, keys.language);
        if (!keys.loaded->warnings.empty()) keys.console.write(ConsoleStream::ERR, keys.loaded->warnings);
    }
    return keys.loaded->keys;
}

VerificationResult verifyNamedFile(ConsoleSink& console, std::string_view fileName, RunKeys& keys)
{
    VerificationResult result;
    CheckedName name;
    result.exitCode = checkVerifierName(console, fileName, name, keys.language);
    if (result.exitCode != EXIT_OK) return result;

    const std::span<const TrustedKey> trusted = keysOfRun(keys);
    InputBuffer bytes;
    const std::string path(fileName);
    const InputStatus status = readWholeFile(path.c_str(), MAX_IGC_FILE_BYTES, bytes);
    const VerificationRequest request{fileName, {status, bytes.bytes()}, trusted, keys.language};
    return runVerificationOf(console, request, name);
}

ConversionResult convertNamedFile(ConsoleSink& console, std::string_view argument, RunKeys& keys)
{
    ConversionResult result;
    result.exitCode = checkConverterArgument(console, argument, keys.language);
    if (result.exitCode != EXIT_OK) return result;

    const std::span<const TrustedKey> trusted = keysOfRun(keys);
    const std::string path(argument);
    const ConverterFileNames names = deriveFileNames(path.c_str());
    std::string taskName = names.taskFile;
    InputBuffer taskBytes;
    const InputStatus taskStatus = readTaskFile(taskName, taskBytes);
    InputBuffer flightBytes;
    const InputStatus flightStatus = readWholeFile(path.c_str(), MAX_CONTAINER_BYTES, flightBytes);

    ConversionRequest request;
    request.argument = argument;
    request.flight = {flightStatus, flightBytes.bytes()};
    request.task = {taskStatus, taskBytes.bytes()};
    request.taskName = taskName;
    request.keys = trusted;
    request.language = keys.language;
    IgcFileDestination destination(names.outputFile);
    return runConversion(console, request, destination);
}

void countVerdict(VerdictCounts& counts, int exitCode, bool warned)
{
    ++counts.files;
    const std::string_view word = resultWord(exitCode);
    if (word == "PASSED") {
        ++counts.passed;
        if (warned) ++counts.passedWithWarnings;
    } else if (word == "FAILED") {
        ++counts.failed;
    } else {
        ++counts.errors;
    }
    if (counts.exitCode == EXIT_OK) counts.exitCode = exitCode;
}

std::string summaryLine(const ProgramTexts& program, const VerdictCounts& counts)
{
    return formatText(program.summaryLine, counts.files, counts.passed, counts.passedWithWarnings, counts.failed,
                      counts.errors) +
           "\n";
}

int verifyFiles(ConsoleSink& console, std::FILE* records, const CommandLine& line, const KeyPlaceSources& places)
{
    RunKeys keys{console, places, line.language};
    LineTrackingConsole transcript(console);
    DiscardedConsole unshown;
    VerdictCounts counts;
    if (line.output == OutputForm::CSV) writeRecord(records, verdictCsvHeader());
    for (const std::string& fileName : line.files) {
        const bool shown = line.output == OutputForm::TRANSCRIPT;
        if (shown) {
            transcript.endLine();
            writeVerifierBanner(transcript, line.language);
        }
        const VerificationResult result =
            verifyNamedFile(shown ? static_cast<ConsoleSink&>(transcript) : unshown, fileName, keys);
        showVerdict(console, records, line.output, result, fileName, line.language);
        countVerdict(counts, result.exitCode, !result.warnings.empty());
    }
    if (line.files.size() > 1) {
        const std::string summary = summaryLine(textsFor(line.language).verifier, counts);
        const bool recordsOnly = line.output == OutputForm::JSON || line.output == OutputForm::CSV;
        transcript.endLine();
        transcript.write(recordsOnly ? ConsoleStream::ERR : ConsoleStream::OUT, summary);
    }
    return counts.exitCode;
}

int convertFiles(ConsoleSink& console, const CommandLine& line, const KeyPlaceSources& places)
{
    RunKeys keys{console, places, line.language};
    LineTrackingConsole transcript(console);
    VerdictCounts counts;
    for (const std::string& argument : line.files) {
        transcript.endLine();
        writeConverterBanner(transcript, line.language);
        const ConversionResult result = convertNamedFile(transcript, argument, keys);
        countVerdict(counts, result.exitCode, !result.warnings.empty());
    }
    if (line.files.size() > 1) {
        transcript.endLine();
        transcript.write(ConsoleStream::OUT, summaryLine(textsFor(line.language).converter, counts));
    }
    return counts.exitCode;
}
