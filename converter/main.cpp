// logtrans: checks a flight container and its task container and writes the flight
// as an IGC file.
#include <cstdio>
#include <string>
#include <vector>

#include "convert.h"
#include "converter_texts.h"
#include "dsf_reader.h"
#include "exit_codes.h"
#include "file_names.h"
#include "input_file.h"
#include "key_file.h"
#include "messages.h"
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

int convertFromCommandLine(int argc, char** argv)
{
    StandardConsole console;
    const InfoOption info = infoOption(argc, argv);
    if (info == InfoOption::VERSION) {
        printVersion(CONVERTER_VERSION_LINE);
        return EXIT_OK;
    }
    writeConverterBanner(console);
    if (info == InfoOption::USAGE) {
        printUsage(CONVERTER_USAGE, converterMessages(), argv[0]);
        return EXIT_OK;
    }
    if (argc != 2) return writeFatalMessage(console, converterMessages(), EXIT_USAGE, {});
    const char* argument = argv[1];
    if (const int code = checkConverterArgument(console, argument)) return code;

    const std::vector<TrustedKey> keys = loadTrustedKeys(argv[0]);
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
    request.keys = keys;
    IgcFileDestination destination(names.outputFile);
    return runConversion(console, request, destination).exitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    // The standard streams: set up before anything is written, checked after the run.
    prepareStandardStreams();
    return exitCodeAfterConsole(convertFromCommandLine(argc, argv), converterMessages());
}
