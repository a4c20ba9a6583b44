/*
 * Takes one IGC file from its lines to an exit code, and words the warning for a file whose name
 * disagrees with its signed data. readIgcFile fills the state first, and every later step works on
 * what it left there. A signature that fails ends the run at once, while a difference found only
 * in the task lines is held back until the task signature has been checked.
 */
#include "verification.h"

#include <cstdio>
#include <string>

#include "console_output.h"
#include "exit_codes.h"
#include "messages.h"
#include "signature_checks.h"

namespace {

// Without a console nothing is printed and the checks run the same, so the verdict doesn't depend
// on it.
void print(ConsoleSink* console, std::string_view text)
{
    if (console != nullptr) console->write(ConsoleStream::OUT, text);
}

// One signature check over the digest in the comparand: the status line once the key was
// found trusted, then 0 when the signature matches, else the exit code.
int checkAgainst(ConsoleSink* console, const Texts& texts, const NumberArea& comparand, const SignatureBlock& signature,
                 const PublicKey& key, std::span<const TrustedKey> trusted, int changedCode)
{
    NumberArea decrypted{};
    int16_t status = 0;
    const SignatureVerdict verdict = verifyComparand(comparand, decrypted, signature, key, trusted, status);
    // This and the undecryptable case below share one exit code; only the status line, which is
    // left out here, tells them apart in the output.
    if (verdict == SignatureVerdict::UNTRUSTED_KEY) return EXIT_CANNOT_DECRYPT;
    print(console, statusLineText(status, texts));
    if (verdict == SignatureVerdict::UNDECRYPTABLE) return EXIT_CANNOT_DECRYPT;
    return verdict == SignatureVerdict::VALID ? EXIT_OK : changedCode;
}

}  // namespace

Verdict runVerification(VerifierState& state, ByteSource& source, std::span<const TrustedKey> trusted,
                        ConsoleSink* console, Language language)
{
    const Texts& texts = textsFor(language);
    state.flight.spinner.console = console;
    // Any status but OK ends with this one code, before "OK" is printed and before anything is
    // digested.
    if (readIgcFile(state, source) != ReadStatus::OK) return {EXIT_UNKNOWN_TAG, {}};
    print(console, texts.ok);

    NumberArea comparand{};
    digestRebuiltFlight(state, comparand);
    print(console, texts.decrypting);
    if (int code =
            checkAgainst(console, texts, comparand, state.flightSignature, state.key, trusted, EXIT_FLIGHT_CHANGED)) {
        return {code, {}};
    }
    // Both sets of lines are compared only when the whole file differs, which no file
    // the converter wrote does.
    LineDifference anyLine = compareWithWrittenLines(state, source.bytes, LineSelection::ALL);
    // With one changed C record, for example, the comparison of all lines finds it and the one of
    // the flight part finds nothing. The flight is then still reported as unchanged, and `anyLine`
    // waits for the task check.
    if (anyLine.kind != LineDifferenceKind::NONE) {
        LineDifference flightLine = compareWithWrittenLines(state, source.bytes, LineSelection::FLIGHT_PART);
        if (flightLine.kind != LineDifferenceKind::NONE) return {EXIT_FLIGHT_CHANGED, flightLine};
        // Only task lines differ then, and any task line makes the file one with a task;
        // should none have been seen, the file is still not passed.
        if (!state.task.taskSeen) return {EXIT_FLIGHT_CHANGED, anyLine};
    }
    print(console, texts.flightUnchanged);
    if (!state.task.taskSeen) return {EXIT_OK, {}};

    digestRebuiltTask(state, comparand);
    print(console, texts.readingTask);
    print(console, texts.decrypting);
    if (int code =
            checkAgainst(console, texts, comparand, state.taskSignature, state.key, trusted, EXIT_TASK_CHANGED)) {
        return {code, {}};
    }
    // Reached with a difference only when the flight lines agree and both signatures held, so the
    // line reported is one outside the flight part.
    if (anyLine.kind != LineDifferenceKind::NONE) return {EXIT_TASK_CHANGED, anyLine};
    print(console, texts.taskUnchanged);
    return {EXIT_OK, {}};
}

std::string renamedFileWarning(const FlightFileName& name, const VerifierState& state, std::string_view fileName,
                               Language language)
{
    const Texts& texts = textsFor(language);
    std::string differing;
    auto add = [&differing](const std::string& item) { differing += (differing.empty() ? "" : ", ") + item; };
    const FlightDate& date = state.flight.flightDate;
    if (isExtendedForm(rebuiltContainerVersion(state.flight))) {
        // A name without the whole year carries one digit: a flight of 2013 is compared as 3, so a
        // name of 2003 with the same day and month agrees too. The warning still prints the signed
        // year in full.
        const long year = name.wholeYear ? date.year : date.year % 10;
        if (name.day != date.day || name.month != date.month || name.year != year) {
            add(formatText(texts.renamedDate, static_cast<unsigned>(date.day), static_cast<unsigned>(date.month),
                           static_cast<unsigned>(date.year)));
        }
    }
    if (name.serialNumber != state.flight.serialNumber) {
        add(formatText(texts.renamedSerial, std::to_string(state.flight.serialNumber).c_str()));
    }
    // The flight of the day is taken from the task block, so without a task there is nothing to
    // hold the name against.
    if (state.task.taskSeen && name.flightOfDay != state.task.block.flightNumber) {
        add(formatText(texts.renamedFlight, std::to_string(state.task.block.flightNumber).c_str()));
    }
    if (differing.empty()) return {};
    return formatText(texts.renamedWarning, escapeControlBytes(fileName).c_str(), differing.c_str());
}
