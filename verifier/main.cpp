// logverif: rebuilds from an IGC file written by logtrans what the recorder signed,
// checks the flight and task signatures with the key the file carries, and holds the
// file against the lines logtrans writes for the signed data.
#include <cstdio>
#include <cstdlib>

#include "command_line.h"
#include "exit_codes.h"
#include "input_file.h"
#include "key_file.h"
#include "messages.h"
#include "output_encoding.h"
#include "standard_streams.h"
#include "usage.h"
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
    writeVerifierBanner(console, line.language);
    const KeyPlaceSources keyPlaces = keyPlaceSources(argv[0], line.keysFile);
    if (line.info == InfoOption::USAGE) {
        printUsage(program, texts, defaultKeyPlaces(keyPlaces));
        return EXIT_OK;
    }
    if (line.status != CommandLineStatus::OK || line.files.size() != 1) {
        return writeFatalMessage(console, program.messages, EXIT_USAGE, {}, program.usageHint);
    }
    const char* fileName = line.files.front().c_str();
    CheckedName name;
    if (const int code = checkVerifierName(console, fileName, name, line.language)) return code;

    const LoadedKeys keys = loadTrustedKeys(keyPlaces, line.language);
    if (!keys.warnings.empty()) console.write(ConsoleStream::ERR, keys.warnings);
    InputBuffer bytes;
    const InputStatus status = readWholeFile(fileName, MAX_IGC_FILE_BYTES, bytes);
    const VerificationRequest request{fileName, {status, bytes.bytes()}, keys.keys, line.language};
    return runVerificationOf(console, request, name).exitCode;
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
