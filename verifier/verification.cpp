#include "verification.h"

#include <cstdio>
#include <string>

#include "fatal_exit.h"
#include "signature_checks.h"
#include "trusted_keys.h"

namespace {

// Code page 437: 0x81 = u umlaut, 0x84 = a umlaut.
constexpr char DECRYPTING[] = "Entschl\x81ssele Signatur: ";
constexpr char FLIGHT_UNCHANGED[] = "\nOK! Die Flugdaten wurden nicht ge\x84ndert!\n\n";
constexpr char TASK_UNCHANGED[] = "\nOK! Die Flugaufgabe wurde nicht ge\x84ndert!\n\n";

struct Console {
    bool printing;
};

void print(const Console& console, const char* text)
{
    if (console.printing) std::fputs(text, stdout);
}

// The status line, then 0 when the signature matches the digest, else the exit code.
int checkAgainst(const Console& console, const NumberArea& comparand, const SignatureBlock& signature,
                 const PublicKey& key, int changedCode)
{
    NumberArea decrypted{};
    SignatureOutcome outcome = checkSignature(comparand, signature, key, decrypted);
    if (console.printing) std::printf("Status %d -> %s\n", outcome.status, outcome.status == 0 ? "OK" : "Fehler!");
    if (outcome.status != 0) return EXIT_CANNOT_DECRYPT;
    return outcome.matches ? EXIT_OK : changedCode;
}

}  // namespace

Verdict runVerification(VerifierState& state, ByteSource& source, bool printing)
{
    const Console console{printing};
    state.flight.showProgress = printing;
    if (readIgcFile(state, source) != READ_OK) return {EXIT_UNKNOWN_RECORD, {}};
    print(console, "OK\n");

    NumberArea comparand{};
    digestRebuiltFlight(state, comparand);
    print(console, DECRYPTING);
    if (!isTrustedKey(state.key)) return {EXIT_CANNOT_DECRYPT, {}};
    if (int code = checkAgainst(console, comparand, state.flightSignature, state.key, EXIT_FLIGHT_CHANGED)) {
        return {code, {}};
    }
    // Both sets of lines are compared only when the whole file differs, which no file
    // the converter wrote does.
    LineDifference anyLine = compareWithWrittenLines(state, source, LineSelection::ALL);
    if (anyLine.kind != LineDifferenceKind::NONE) {
        LineDifference flightLine = compareWithWrittenLines(state, source, LineSelection::FLIGHT_PART);
        if (flightLine.kind != LineDifferenceKind::NONE) return {EXIT_FLIGHT_CHANGED, flightLine};
        if (!state.task.taskSeen) return {EXIT_FLIGHT_CHANGED, anyLine};
    }
    print(console, FLIGHT_UNCHANGED);
    if (!state.task.taskSeen) return {EXIT_OK, {}};

    digestRebuiltTask(state, comparand);
    print(console, "Lese Aufgabe: OK\n");
    print(console, DECRYPTING);
    if (int code = checkAgainst(console, comparand, state.taskSignature, state.key, EXIT_TASK_CHANGED)) {
        return {code, {}};
    }
    if (anyLine.kind != LineDifferenceKind::NONE) return {EXIT_TASK_CHANGED, anyLine};
    print(console, TASK_UNCHANGED);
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
