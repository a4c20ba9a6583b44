// logtrans: checks a flight container and its task container and writes the flight
// as an IGC file; for each flight container named.
#include <cstdio>
#include <cstdlib>

#include "command_line.h"
#include "convert.h"
#include "exit_codes.h"
#include "key_file.h"
#include "many_files.h"
#include "messages.h"
#include "output_encoding.h"
#include "standard_streams.h"
#include "usage.h"

namespace {

int convertFromCommandLine(int argc, char** argv, StandardConsole& console)
{
    const CommandLine line = parseCommandLine(argc, argv, std::getenv(LANGUAGE_VARIABLE));
    const Texts& texts = textsFor(line.language);
    const ProgramTexts& program = texts.converter;
    if (line.info == InfoOption::VERSION) {
        printVersion(program.versionLine);
        return EXIT_OK;
    }
    const KeyPlaceSources keyPlaces = keyPlaceSources(argv[0], line.keysFile);
    if (line.info == InfoOption::USAGE) {
        writeConverterBanner(console, line.language);
        printUsage(program, texts, defaultKeyPlaces(keyPlaces));
        return EXIT_OK;
    }
    // The IGC file is the converter's record; the verdict forms are logverif's.
    if (line.status != CommandLineStatus::OK || line.files.empty() || line.output != OutputForm::TRANSCRIPT) {
        writeConverterBanner(console, line.language);
        return writeFatalMessage(console, program.messages, EXIT_USAGE, {}, program.usageHint);
    }
    return convertFiles(console, line, keyPlaces);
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
