// logverif: rebuilds from an IGC file written by logtrans what the recorder signed,
// checks the flight and task signatures with the key the file carries, and holds the
// file against the lines logtrans writes for the signed data.
#include <cstdio>
#include <vector>

#include "exit_codes.h"
#include "input_file.h"
#include "key_file.h"
#include "messages.h"
#include "standard_streams.h"
#include "usage.h"
#include "verifier_texts.h"
#include "verify.h"

namespace {

int verifyFromCommandLine(int argc, char** argv)
{
    StandardConsole console;
    const InfoOption info = infoOption(argc, argv);
    if (info == InfoOption::VERSION) {
        printVersion(VERIFIER_VERSION_LINE);
        return EXIT_OK;
    }
    writeVerifierBanner(console);
    if (info == InfoOption::USAGE) {
        printUsage(VERIFIER_USAGE, verifierMessages(), argv[0]);
        return EXIT_OK;
    }
    if (argc != 2) return writeFatalMessage(console, verifierMessages(), EXIT_USAGE, {});
    const char* fileName = argv[1];
    CheckedName name;
    if (const int code = checkVerifierName(console, fileName, name)) return code;

    const std::vector<TrustedKey> keys = loadTrustedKeys(argv[0]);
    InputBuffer bytes;
    const InputStatus status = readWholeFile(fileName, MAX_IGC_FILE_BYTES, bytes);
    return runVerificationOf(console, {fileName, {status, bytes.bytes()}, keys}, name).exitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    // The standard streams: set up before anything is written, checked after the run.
    prepareStandardStreams();
    return exitCodeAfterConsole(verifyFromCommandLine(argc, argv), verifierMessages());
}
