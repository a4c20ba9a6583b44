// logverif: rebuilds from an IGC file written by logtrans what the recorder signed,
// checks the flight and task signatures with the key the file carries, and holds the
// file against the lines logtrans writes for the signed data; over each file named.
#include <cstdio>
#include <cstdlib>

#include "command_line.h"
#include "exit_codes.h"
#include "key_file.h"
#include "messages.h"
#include "output_encoding.h"
#include "standard_streams.h"
#include "usage.h"
#include "verifier_files.h"
#include "verify.h"

namespace {

int verifyFromCommandLine(int argc, char** argv, StandardConsole& console)
{
    const CommandLine line = parseCommandLine(argc, argv, std::getenv(LANGUAGE_VARIABLE));
    const Texts& texts = textsFor(line.language);
    const ProgramTexts& program = texts.verifier;
    if (line.info == InfoOption::VERSION) {
        printVersion(program.versionLine);
        return EXIT_OK;
    }
    // The banner heads the transcript; the other forms print only the verdicts.
    const bool transcript = line.output == OutputForm::TRANSCRIPT;
    const KeyPlaceSources keyPlaces = keyPlaceSources(argv[0], line.keysFile);
    if (line.info == InfoOption::USAGE) {
        writeVerifierBanner(console, line.language);
        printUsage(program, texts, defaultKeyPlaces(keyPlaces));
        return EXIT_OK;
    }
    if (line.status != CommandLineStatus::OK || line.files.empty()) {
        if (transcript) writeVerifierBanner(console, line.language);
        return writeFatalMessage(console, program.messages, EXIT_USAGE, {}, program.usageHint);
    }
    return verifyFiles(console, stdout, line, keyPlaces);
}

}  // namespace

int main(int argc, char** argv)
{
    // The standard streams: set up before anything is written, checked after the run.
    prepareStandardStreams();
    useStreamEncodings();
    StandardConsole console;
    return exitCodeAfterConsole(verifyFromCommandLine(argc, argv, console), verifierMessages());
}
