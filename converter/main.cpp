// logtrans: checks a flight container and its task container and writes the flight
// as an IGC file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command_line.h"
#include "convert.h"
#include "dsf_reader.h"
#include "exit_codes.h"
#include "file_names.h"
#include "input_file.h"
#include "key_file.h"
#include "messages.h"
#include "output_encoding.h"
#include "output_file.h"
#include "standard_streams.h"
#include "usage.h"

namespace {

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

int convertFromCommandLine(int argc, char** argv, StandardConsole& console)
{
    const CommandLine line = parseCommandLine(argc, argv, std::getenv(LANGUAGE_VARIABLE));
    const Texts& texts = textsFor(line.language);
    const ProgramTexts& program = texts.converter;
    if (line.info == InfoOption::VERSION) {
        printVersion(program.versionLine);
        return EXIT_OK;
    }
    writeConverterBanner(console, line.language);
    const KeyPlaceSources keyPlaces = keyPlaceSources(argv[0], line.keysFile);
    if (line.info == InfoOption::USAGE) {
        printUsage(program, texts, defaultKeyPlaces(keyPlaces));
        return EXIT_OK;
    }
    if (line.status != CommandLineStatus::OK || line.files.size() != 1) {
        return writeFatalMessage(console, program.messages, EXIT_USAGE, {}, program.usageHint);
    }
    const char* argument = line.files.front().c_str();
    if (const int code = checkConverterArgument(console, argument, line.language)) return code;

    const LoadedKeys keys = loadTrustedKeys(keyPlaces, line.language);
    if (!keys.warnings.empty()) console.write(ConsoleStream::ERR, keys.warnings);
    const ConverterFileNames names = deriveFileNames(argument);
    std::string taskName = names.taskFile;
    InputBuffer taskBytes;
    const InputStatus taskStatus = readTaskFile(taskName, taskBytes);
    InputBuffer flightBytes;
    const InputStatus flightStatus = readWholeFile(argument, MAX_CONTAINER_BYTES, flightBytes);

    ConversionRequest request;
    request.argument = argument;
    request.flight = {flightStatus, flightBytes.bytes()};
    request.task = {taskStatus, taskBytes.bytes()};
    request.taskName = taskName;
    request.keys = keys.keys;
    request.language = line.language;
    IgcFileDestination destination(names.outputFile);
    return runConversion(console, request, destination).exitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    // The standard streams: set up before anything is written, checked after the run.
    prepareStandardStreams();
    useStreamEncodings();
    StandardConsole console;
    return exitCodeAfterConsole(convertFromCommandLine(argc, argv, console), converterMessages());
}
