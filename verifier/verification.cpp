#include "verification.h"

#include <cstdio>
#include <string>

#include "exit_codes.h"
#include "messages.h"
#include "signature_checks.h"

namespace {

void print(ConsoleSink* console, std::string_view text)
{
    if (console != nullptr) console->write(ConsoleStream::OUT, text);
}

// One signature check over the digest in the comparand: the status line once the key was
// found trusted, then 0 when the signature matches, else the exit code.
int checkAgainst(ConsoleSink* console, const NumberArea& comparand, const SignatureBlock& signature,
                 const PublicKey& key, std::span<const TrustedKey> trusted, int changedCode)
{
    NumberArea decrypted{};
    int16_t status = 0;
    const SignatureVerdict verdict = verifyComparand(comparand, decrypted, signature, key, trusted, status);
    if (verdict == SignatureVerdict::UNTRUSTED_KEY) return EXIT_CANNOT_DECRYPT;
    print(console, statusLineText(status));
    if (verdict == SignatureVerdict::UNDECRYPTABLE) return EXIT_CANNOT_DECRYPT;
    return verdict == SignatureVerdict::VALID ? EXIT_OK : changedCode;
}

}  // namespace

Verdict runVerification(VerifierState& state, ByteSource& source, std::span<const TrustedKey> trusted,
                        ConsoleSink* console)
{
    state.flight.spinner.console = console;
    if (readIgcFile(state, source) != ReadStatus::OK) return {EXIT_UNKNOWN_TAG, {}};
    print(console, "OK\n");

    NumberArea comparand{};
    digestRebuiltFlight(state, comparand);
    print(console, DECRYPTING_TEXT);
    if (int code = checkAgainst(console, comparand, state.flightSignature, state.key, trusted, EXIT_FLIGHT_CHANGED)) {
        return {code, {}};
    }
    // Both sets of lines are compared only when the whole file differs, which no file
    // the converter wrote does.
    LineDifference anyLine = compareWithWrittenLines(state, source.bytes, LineSelection::ALL);
    if (anyLine.kind != LineDifferenceKind::NONE) {
        LineDifference flightLine = compareWithWrittenLines(state, source.bytes, LineSelection::FLIGHT_PART);
        if (flightLine.kind != LineDifferenceKind::NONE) return {EXIT_FLIGHT_CHANGED, flightLine};
        // Only task lines differ then, and any task line makes the file one with a task;
        // should none have been seen, the file is still not passed.
        if (!state.task.taskSeen) return {EXIT_FLIGHT_CHANGED, anyLine};
    }
    print(console, FLIGHT_UNCHANGED_TEXT);
    if (!state.task.taskSeen) return {EXIT_OK, {}};

    digestRebuiltTask(state, comparand);
    print(console, "Lese Aufgabe: OK\n");
    print(console, DECRYPTING_TEXT);
    if (int code = checkAgainst(console, comparand, state.taskSignature, state.key, trusted, EXIT_TASK_CHANGED)) {
        return {code, {}};
    }
    if (anyLine.kind != LineDifferenceKind::NONE) return {EXIT_TASK_CHANGED, anyLine};
    print(console, TASK_UNCHANGED_TEXT);
    return {EXIT_OK, {}};
}

std::string renamedFileWarning(const FlightFileName& name, const VerifierState& state, std::string_view fileName)
{
    std::string differing;
    auto add = [&differing](const std::string& item) { differing += (differing.empty() ? "" : ", ") + item; };
    const FlightDate& date = state.flight.flightDate;
    if (isExtendedForm(rebuiltContainerVersion(state.flight))) {
        const long year = name.wholeYear ? date.year : date.year % 10;
        if (name.day != date.day || name.month != date.month || name.year != year) {
            char text[32];
            std::snprintf(text, sizeof text, "Datum %02u.%02u.%04u", static_cast<unsigned>(date.day),
                          static_cast<unsigned>(date.month), static_cast<unsigned>(date.year));
            add(text);
        }
    }
    if (name.serialNumber != state.flight.serialNumber) add("SN " + std::to_string(state.flight.serialNumber));
    if (state.task.taskSeen && name.flightOfDay != state.task.block.flightNumber) {
        add("Flug-Nr. " + std::to_string(state.task.block.flightNumber));
    }
    if (differing.empty()) return {};
    return "Warnung: Der Dateiname " + std::string(fileName) + " passt nicht zu den signierten Daten (" + differing +
           ") - wurde die Datei umbenannt oder vertauscht?";
}
