/*
 * Runs a program over a list of files one after another, adds the outcomes up to one exit code,
 * and supplies the run that converts one flight container. transcriptOfFiles drives the loop: it
 * wraps the console in a LineTrackingConsole, hands that to the banner and to each run, and gives
 * each outcome to countVerdict. convertFiles plugs in convertNamedFile as the run, with one
 * RunKeys shared by reference so that loaded keys serve the later files too.
 */
#include "many_files.h"

#include "console_output.h"
#include "dsf_reader.h"
#include "exit_codes.h"
#include "file_names.h"
#include "input_file.h"
#include "output_file.h"

namespace {

// The task container under the first of its names that is a file; `taskName` becomes
// that name (it stays the derived name when there is none).
InputStatus readTaskFile(std::string& taskName, InputBuffer& bytes)
{
    for (const std::string& name : taskFileCandidates(taskName)) {
        const InputStatus status = readWholeFile(name.c_str(), TASK_CONTAINER_MAX_BYTES, bytes);
        // Only a candidate that cannot be opened or is no regular file passes the search on; any
        // other status ends it with that name, so a later candidate never stands in for it.
        if (status == InputStatus::CANNOT_OPEN || status == InputStatus::NOT_REGULAR) continue;
        taskName = name;
        return status;
    }
    return InputStatus::CANNOT_OPEN;
}

// logtrans ends a failed check of the flight or of the task with the code of a changed flight.
VerdictKind conversionKindOf(int exitCode)
{
    if (exitCode == EXIT_OK) return VerdictKind::PASSED;
    return exitCode == EXIT_FLIGHT_CHANGED ? VerdictKind::FAILED : VerdictKind::ERROR;
}

}  // namespace

// The span points into `keys.loaded`, so it must not outlive `keys`. A filled `loaded` marks the
// work as done, which also keeps the warnings from being written again for the next file.
std::span<const TrustedKey> keysOfRun(RunKeys& keys)
{
    if (!keys.loaded) {
        keys.loaded = loadTrustedKeys(keys.places, keys.language);
        if (!keys.loaded->warnings.empty()) keys.console.write(ConsoleStream::ERR, keys.loaded->warnings);
    }
    return keys.loaded->keys;
}

void countVerdict(VerdictCounts& counts, const FileOutcome& outcome)
{
    ++counts.files;
    switch (outcome.kind) {
        case VerdictKind::PASSED:
            ++counts.passed;
            if (outcome.warned) ++counts.passedWithWarnings;
            break;
        case VerdictKind::FAILED: ++counts.failed; break;
        case VerdictKind::ERROR: ++counts.errors; break;
    }
    // The first code other than EXIT_OK sticks: files ending with 0, 3 and 2 leave 3.
    if (counts.exitCode == EXIT_OK) counts.exitCode = outcome.exitCode;
}

std::string summaryLine(const ProgramTexts& program, const VerdictCounts& counts)
{
    return formatText(program.summaryLine, counts.files, counts.passed, counts.passedWithWarnings, counts.failed,
                      counts.errors) +
           "\n";
}

void LineTrackingConsole::write(ConsoleStream stream, std::string_view bytes)
{
    // Text for standard error and empty text leave the state alone; back() of an empty view would
    // be undefined.
    if (stream == ConsoleStream::OUT && !bytes.empty()) atLineStart_ = bytes.back() == '\n';
    console_.write(stream, bytes);
}

void LineTrackingConsole::endLine()
{
    // Goes through this class's own write, which sets atLineStart_ again, so a second call adds
    // nothing.
    if (!atLineStart_) write(ConsoleStream::OUT, "\n");
}

void writeSummary(LineTrackingConsole& console, ConsoleStream stream, const ProgramTexts& program,
                  const VerdictCounts& counts)
{
    console.endLine();
    console.write(stream, summaryLine(program, counts));
}

int transcriptOfFiles(ConsoleSink& console, const std::vector<std::string>& files, const ProgramTexts& program,
                      Language language, BannerWriter banner, const FileRun& runFile)
{
    LineTrackingConsole transcript(console);
    VerdictCounts counts;
    for (const std::string& file : files) {
        transcript.endLine();
        banner(transcript, language);
        countVerdict(counts, runFile(transcript, file));
    }
    if (files.size() > 1) writeSummary(transcript, ConsoleStream::OUT, program, counts);
    return counts.exitCode;
}

ConversionResult convertNamedFile(ConsoleSink& console, std::string_view argument, RunKeys& keys)
{
    ConversionResult result;
    result.exitCode = checkConverterArgument(console, argument, keys.language);
    if (result.exitCode != EXIT_OK) return result;

    const std::span<const TrustedKey> trusted = keysOfRun(keys);
    // A string_view need not end in a zero byte, and the calls below take a C string.
    const std::string path(argument);
    const ConverterFileNames names = deriveFileNames(path.c_str());
    std::string taskName = names.taskFile;
    InputBuffer taskBytes;
    const InputStatus taskStatus = readTaskFile(taskName, taskBytes);
    InputBuffer flightBytes;
    const InputStatus flightStatus = readWholeFile(path.c_str(), MAX_CONTAINER_BYTES, flightBytes);

    // A failed read does not end the run here: both statuses travel in the request, and
    // runConversion is called whatever they are.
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

int convertFiles(ConsoleSink& console, const CommandLine& line, const KeyPlaceSources& places)
{
    // The keys get the untracked console; their warnings go to standard error, which the line
    // tracking leaves out anyway.
    RunKeys keys{console, places, line.language};
    return transcriptOfFiles(
        console, line.files, textsFor(line.language).converter, line.language, writeConverterBanner,
        [&](ConsoleSink& transcript, const std::string& argument) {
            const ConversionResult result = convertNamedFile(transcript, argument, keys);
            return FileOutcome{result.exitCode, conversionKindOf(result.exitCode), !result.warnings.empty()};
        });
}
