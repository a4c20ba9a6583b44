// logverif: rebuilds from an IGC file written by logtrans what the recorder signed and
// checks the flight and task signatures with the key the file carries.
#include <cstdio>

#include "console.h"
#include "fatal_exit.h"
#include "igc_file.h"
#include "input_file.h"
#include "md5.h"
#include "long_name.h"
#include "signature.h"
#include "signature_checks.h"
#include "trusted_keys.h"
#include "usage.h"
#include "verifier_texts.h"

namespace {

// Code page 437: 0x81 = u umlaut, 0x84 = a umlaut, 0x99 = O umlaut.
constexpr char OPENING[] = "\x99" "ffne %s: ";
constexpr char DECRYPTING[] = "Entschl\x81ssele Signatur: ";
constexpr char FLIGHT_UNCHANGED[] = "\nOK! Die Flugdaten wurden nicht ge\x84ndert!\n\n";
constexpr char TASK_UNCHANGED[] = "\nOK! Die Flugaufgabe wurde nicht ge\x84ndert!\n\n";

void printStatus(int16_t status) { std::printf("Status %d -> %s\n", status, status == 0 ? "OK" : "Fehler!"); }

// Prints the status line and ends the run unless the signature matches the digest.
void requireSignature(const NumberArea& comparand, const SignatureBlock& signature, const PublicKey& key,
                      int changedCode)
{
    NumberArea decrypted{};
    SignatureOutcome outcome = checkSignature(comparand, signature, key, decrypted);
    printStatus(outcome.status);
    if (outcome.status != 0) fatalExit(EXIT_CANNOT_DECRYPT);
    if (!outcome.matches) fatalExit(changedCode);
}

VerifierState state;

}  // namespace

int main(int argc, char** argv)
{
    const int info = infoOption(argc, argv);
    if (info == VERSION_OPTION) {
        printVersion(VERIFIER_VERSION_LINE);
        return EXIT_OK;
    }
    printBanner({VERIFIER_VERSION_LINE});
    if (info == USAGE_OPTION) {
        printUsage(VERIFIER_USAGE, verifierMessages(), argv[0]);
        return EXIT_OK;
    }
    if (argc != 2) fatalExit(EXIT_USAGE);
    const char* fileName = argv[1];

    char explanation[FILE_NAME_TEXT_SIZE];
    if (decodeFlightFileName(fileName, explanation) != SHORT_NAME_OK) fatalExit(EXIT_BAD_NAME, fileName);
    loadTrustedKeys(argv[0]);
    std::printf(OPENING, fileName);
    std::FILE* file = openInputFile(fileName);
    if (file == nullptr) fatalExit(EXIT_CANNOT_OPEN, fileName);
    std::printf("OK\n");
    std::printf("\n\"%s\"\n\n", explanation);

    Md5Context md5;
    md5Init(md5);
    state.flight.sink = md5Sink(md5);
    state.flight.showProgress = true;
    std::printf("Lese %s: ", fileName);
    std::fflush(stdout);
    IgcInput input = inputFromFile(file);
    if (readIgcFile(state, input) != READ_OK) fatalExit(EXIT_UNKNOWN_RECORD, fileName);
    NumberArea comparand{};
    finishDigest(comparand, md5);
    std::printf("OK\n");
    std::fclose(file);

    std::fputs(DECRYPTING, stdout);
    if (!isTrustedKey(state.key)) fatalExit(EXIT_CANNOT_DECRYPT);
    requireSignature(comparand, state.flightSignature, state.key, EXIT_FLIGHT_CHANGED);
    std::fputs(FLIGHT_UNCHANGED, stdout);
    if (!state.task.taskSeen) return EXIT_OK;

    digestTaskBlock(state, md5, comparand);
    std::printf("Lese Aufgabe: OK\n");
    std::fputs(DECRYPTING, stdout);
    requireSignature(comparand, state.taskSignature, state.key, EXIT_TASK_CHANGED);
    std::fputs(TASK_UNCHANGED, stdout);
    return EXIT_OK;
}
