// logtrans: checks a flight container and its task container and writes the flight
// as an IGC file.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "command_line.h"
#include "console.h"
#include "console_output.h"
#include "converter_run.h"
#include "converter_texts.h"
#include "fatal_exit.h"
#include "file_names.h"
#include "key_file.h"
#include "output_encoding.h"
#include "path_parts.h"
#include "short_name.h"
#include "standard_streams.h"
#include "usage.h"

namespace {

// The output is the argument with the extension ".igc": for an argument that already has
// it (in any case) the output would replace the flight container itself.
bool outputWouldReplaceArgument(const char* argument)
{
    std::string extension = splitPath(argument).extension;
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".igc";
}

}  // namespace

int main(int argc, char** argv)
{
    ensureStandardStreams();
    useStreamEncodings();
    const CommandLine line = parseCommandLine(argc, argv, std::getenv(LANGUAGE_VARIABLE));
    const Texts& texts = textsFor(line.language);
    const ProgramTexts& program = texts.converter;
    useFatalMessages(program.messages);
    if (line.info == InfoOption::VERSION) {
        printVersion(program.versionLine);
        return EXIT_OK;
    }
    printBanner({program.versionLine, program.titleLine});
    const KeyPlaceSources keyPlaces = keyPlaceSources(argv[0], line.keysFile);
    if (line.info == InfoOption::USAGE) {
        printUsage(program, CONVERTER_UNUSED_CODES, texts, defaultKeyPlaces(keyPlaces));
        return EXIT_OK;
    }
    if (line.status != CommandLineStatus::OK || line.files.size() != 1) fatalExit(EXIT_USAGE, {}, program.usageHint);
    const char* argument = line.files.front().c_str();

    char explanation[SHORT_NAME_TEXT_SIZE];
    if (decodeShortName(argument, explanation, nullptr, line.language) != NameResult::OK) {
        fatalExit(EXIT_BAD_NAME, argument, program.nameHint);
    }
    if (outputWouldReplaceArgument(argument)) fatalExit(EXIT_OUTPUT_IS_INPUT, argument);
    ConverterFileNames names = deriveFileNames(argument);
    consolePrintf(stdout, texts.explanationLine, explanation);

    loadProgramTrustedKeys(keyPlaces, line.language);
    return runConversion(argument, names, line.language);
}
