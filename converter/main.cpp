// logtrans: checks a flight container and its task container and writes the flight
// as an IGC file.
#include <cctype>
#include <cstdio>
#include <string>

#include "console.h"
#include "converter_run.h"
#include "converter_texts.h"
#include "fatal_exit.h"
#include "file_names.h"
#include "messages.h"
#include "path_parts.h"
#include "short_name.h"
#include "standard_streams.h"
#include "key_file.h"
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

int convertFromCommandLine(int argc, char** argv)
{
    useFatalMessages(converterMessages());
    const InfoOption info = infoOption(argc, argv);
    if (info == InfoOption::VERSION) {
        printVersion(CONVERTER_VERSION_LINE);
        return EXIT_OK;
    }
    printBanner({CONVERTER_VERSION_LINE, CONVERTER_TITLE_LINE});
    if (info == InfoOption::USAGE) {
        printUsage(CONVERTER_USAGE, converterMessages(), argv[0]);
        return EXIT_OK;
    }
    if (argc != 2) fatalExit(EXIT_USAGE);

    char explanation[SHORT_NAME_TEXT_SIZE];
    if (decodeShortName(argv[1], explanation) != NameResult::OK) fatalExit(EXIT_BAD_NAME, argv[1]);
    if (outputWouldReplaceArgument(argv[1])) fatalExit(EXIT_OUTPUT_IS_INPUT, argv[1]);
    ConverterFileNames names = deriveFileNames(argv[1]);
    std::printf("\n\"%s\"\n\n", explanation);

    loadTrustedKeys(argv[0]);
    return runConversion(argv[1], names);
}

}  // namespace

int main(int argc, char** argv)
{
    // The standard streams: set up before anything is written, checked after the run.
    prepareStandardStreams();
    return exitCodeAfterConsole(convertFromCommandLine(argc, argv), converterMessages());
}
