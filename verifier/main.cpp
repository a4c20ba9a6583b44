// logverif: rebuilds from an IGC file written by logtrans what the recorder signed,
// checks the flight and task signatures with the key the file carries, and holds the
// file against the lines logtrans writes for the signed data.
#include <cstddef>
#include <cstdio>
#include <new>
#include <string>

#include "console.h"
#include "fatal_exit.h"
#include "input_file.h"
#include "long_name.h"
#include "messages.h"
#include "prefault.h"
#include "standard_streams.h"
#include "key_file.h"
#include "usage.h"
#include "verification.h"
#include "verifier_texts.h"

namespace {

// Code page 437: 0x99 = O umlaut.
constexpr char OPENING[] = "\x99" "ffne %s: ";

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

int verifyFromCommandLine(int argc, char** argv)
{
    useFatalMessages(verifierMessages());
    const InfoOption info = infoOption(argc, argv);
    if (info == InfoOption::VERSION) {
        printVersion(VERIFIER_VERSION_LINE);
        return EXIT_OK;
    }
    printBanner({VERIFIER_VERSION_LINE});
    if (info == InfoOption::USAGE) {
        printUsage(VERIFIER_USAGE, verifierMessages(), argv[0]);
        return EXIT_OK;
    }
    if (argc != 2) fatalExit(EXIT_USAGE);
    const char* fileName = argv[1];

    char explanation[FILE_NAME_TEXT_SIZE];
    FlightFileName name;
    if (decodeFlightFileName(fileName, explanation, &name) != NameResult::OK) fatalExit(EXIT_BAD_NAME, fileName);
    loadTrustedKeys(argv[0]);
    std::printf(OPENING, fileName);
    std::FILE* file = openInputFile(fileName);
    if (file == nullptr) fatalExit(EXIT_CANNOT_OPEN, fileName);
    std::printf("OK\n");
    std::printf("\n\"%s\"\n\n", explanation);

    std::printf("Lese %s: ", fileName);
    std::fflush(stdout);
    attachFile(source, file);
    VerifierState& state = newState();
    const Verdict verdict = runVerification(state, source, true);
    std::fclose(file);
    if (verdict.exitCode == EXIT_UNKNOWN_TAG || verdict.exitCode == EXIT_CANNOT_READ) fatalExit(verdict.exitCode, fileName);
    if (verdict.exitCode != EXIT_OK) fatalExit(verdict.exitCode, {}, describeDifference(verdict.difference));
    const std::string warning = renamedFileWarning(name, state, fileName);
    if (!warning.empty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", warning.c_str());
    }
    return EXIT_OK;
}

}  // namespace

int main(int argc, char** argv)
{
    // The standard streams: set up before anything is written, checked after the run.
    prepareStandardStreams();
    return exitCodeAfterConsole(verifyFromCommandLine(argc, argv), verifierMessages());
}
