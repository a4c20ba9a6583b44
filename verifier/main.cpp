// logverif: rebuilds from an IGC file written by logtrans what the recorder signed,
// checks the flight and task signatures with the key the file carries, and holds the
// file against the lines logtrans writes for the signed data.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "command_line.h"
#include "console.h"
#include "console_output.h"
#include "failure_cause.h"
#include "fatal_exit.h"
#include "input_file.h"
#include "key_file.h"
#include "long_name.h"
#include "output_encoding.h"
#include "prefault.h"
#include "usage.h"
#include "verification.h"
#include "verifier_texts.h"

namespace {

// Program-wide for the run. The state, nearly all of it the rebuilt records, is built in
// memory whose pages are mapped in one call first. The source's block is zero from the
// start, without a copy at run time.
alignas(PREFAULT_ALIGNMENT) std::byte stateMemory[sizeof(VerifierState)];
constinit ByteSource source;

VerifierState& newState()
{
    prefaultPages(stateMemory);
    return *new (stateMemory) VerifierState;
}

}  // namespace

int main(int argc, char** argv)
{
    useStreamEncodings();
    const CommandLine line = parseCommandLine(argc, argv, std::getenv(LANGUAGE_VARIABLE));
    const Texts& texts = textsFor(line.language);
    const ProgramTexts& program = texts.verifier;
    useFatalMessages(program.messages);
    if (line.info == InfoOption::VERSION) {
        printVersion(program.versionLine);
        return EXIT_OK;
    }
    printBanner({program.versionLine});
    const KeyPlaceSources keyPlaces = keyPlaceSources(argv[0], line.keysFile);
    if (line.info == InfoOption::USAGE) {
        printUsage(program, VERIFIER_UNUSED_CODES, texts, defaultKeyPlaces(keyPlaces));
        return EXIT_OK;
    }
    if (line.status != CommandLineStatus::OK || line.files.size() != 1) fatalExit(EXIT_USAGE, {}, program.usageHint);
    const char* fileName = line.files.front().c_str();
    const std::string shownName = escapeControlBytes(fileName);

    char explanation[FILE_NAME_TEXT_SIZE];
    FlightFileName name;
    if (decodeFlightFileName(fileName, explanation, &name, line.language) != NameResult::OK) {
        fatalExit(EXIT_BAD_NAME, fileName, program.nameHint);
    }
    loadProgramTrustedKeys(keyPlaces, line.language);
    consolePrintf(stdout, texts.opening, shownName.c_str());
    std::FILE* file = openInputFile(fileName);
    if (file == nullptr) fatalExit(EXIT_CANNOT_OPEN, fileName);
    consoleWrite(stdout, texts.ok);
    consolePrintf(stdout, texts.explanationLine, explanation);

    consolePrintf(stdout, texts.reading, shownName.c_str());
    std::fflush(stdout);
    attachFile(source, file);
    VerifierState& state = newState();
    const Verdict verdict = runVerification(state, source, true, line.language);
    std::fclose(file);
    if (verdict.exitCode == EXIT_UNKNOWN_TAG) fatalExit(EXIT_UNKNOWN_TAG, fileName);
    if (verdict.exitCode != EXIT_OK) {
        fatalExit(verdict.exitCode, {}, failureCause(verdict, state, fileName, line.language));
    }
    const std::string warning = renamedFileWarning(name, state, fileName, line.language);
    if (!warning.empty()) {
        std::fflush(stdout);
        consoleWrite(stderr, warning + "\n");
    }
    return EXIT_OK;
}
