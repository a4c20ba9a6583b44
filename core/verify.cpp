/*
 * Turns the bytes of one IGC file into a VerificationResult, writing the console text on the way.
 * Control runs through banner, name check, input status, then rebuilding and checking; the first
 * step that fails writes its fatal message and sets the exit code. The rebuilt flight and task
 * live in one large VerifierState, held by a shared_ptr whose deleter returns it to a store or
 * frees it. A failed call drops that state on return, while a passed one fills the signed facts
 * from it and then hands it to the result, where fixesOf reads it later.
 */
#include "verify.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>

#include "byte_source.h"
#include "console_output.h"
#include "exit_codes.h"
#include "expected_lines.h"
#include "failure_cause.h"
#include "igc_file.h"
#include "messages.h"
#include "name_warnings.h"
#include "prefault.h"
#include "task_points.h"
#include "verification.h"

namespace {

// Reported as the maker for a file that passed; a constant, not a value read from the flight.
constexpr const char* RECORDER_MAKER = "Dravinko Variometer GmbH";

// Counterpart of builtState, which constructs into raw aligned memory: the destructor has to be
// called by hand, and the memory given back with the same alignment it was taken with.
void destroyState(VerifierState* state)
{
    state->~VerifierState();
    ::operator delete (state, std::align_val_t{PREFAULT_ALIGNMENT});
}

// A state, nearly all of it the rebuilt records, in memory whose pages are mapped in one
// call first; null when memory runs out.
VerifierState* builtState()
{
    void* memory = ::operator new (sizeof(VerifierState), std::align_val_t{PREFAULT_ALIGNMENT}, std::nothrow);
    if (memory == nullptr) return nullptr;
    prefaultPages({static_cast<std::byte*>(memory), sizeof(VerifierState)});
    return new (memory) VerifierState;
}

// A spare state of the store made as new in its memory, mapped already (a state's members
// are plain values and buffers that start empty: making one takes no memory); null when
// the store has none.
VerifierState* spareState(VerifierStateStore& store)
{
    for (std::atomic<VerifierState*>& slot : store.spare) {
        // The exchange leaves null in the slot, so two threads cannot come away with the same
        // state.
        if (VerifierState* state = slot.exchange(nullptr)) {
            // Ending the old object and making a new one in its place clears what the previous
            // call left, without releasing the memory.
            state->~VerifierState();
            return new (state) VerifierState;
        }
    }
    return nullptr;
}

// Into an empty slot of the store, else freed.
void giveBack(VerifierStateStore& store, VerifierState* state)
{
    for (std::atomic<VerifierState*>& slot : store.spare) {
        // Set anew for each slot: a failed exchange writes the slot's current pointer into it, and
        // comparing the next slot with that value would no longer test for an empty one.
        VerifierState* empty = nullptr;
        if (slot.compare_exchange_strong(empty, state)) return;
    }
    destroyState(state);
}

// Null means that memory ran out. Without a store the state is freed with its last owner; with one
// it goes back through giveBack.
std::shared_ptr<VerifierState> newState(const std::shared_ptr<VerifierStateStore>& store)
{
    if (!store) {
        VerifierState* state = builtState();
        if (state == nullptr) return nullptr;
        return std::shared_ptr<VerifierState>(state, destroyState);
    }
    VerifierState* state = spareState(*store);
    if (state == nullptr) state = builtState();
    if (state == nullptr) return nullptr;
    // The deleter holds its own shared_ptr to the store, so the store outlives every state on
    // loan, even when the caller has let go of it before the result.
    return std::shared_ptr<VerifierState>(state, [store](VerifierState* used) { giveBack(*store, used); });
}

int fail(ConsoleSink& console, const Texts& texts, int code, std::string_view text = {}, std::string_view detail = {})
{
    return writeFatalMessage(console, texts.verifier.messages, code, text, detail);
}

// The caller tests the code for non-zero, which relies on EXIT_OK being 0. A file that cannot be
// opened and one that is not regular share the code after the switch.
int inputFailureCode(InputStatus status)
{
    switch (status) {
        case InputStatus::OK: return EXIT_OK;
        case InputStatus::TOO_LARGE: return EXIT_TOO_LARGE;
        case InputStatus::READ_ERROR: return EXIT_CANNOT_READ;
        case InputStatus::CANNOT_OPEN:
        case InputStatus::NOT_REGULAR: break;
    }
    return EXIT_CANNOT_OPEN;
}

// 13:05:09 gives 46800 + 300 + 9 = 47109. The parts are not range-checked here.
uint32_t secondsOfDay(uint8_t hours, uint8_t minutes, uint8_t seconds)
{
    return uint32_t{hours} * 3600 + uint32_t{minutes} * 60 + seconds;
}

// Whole degrees, minutes and seconds to signed degrees: 48, 30, 36 with 'S' gives -(48 + 0.5 +
// 0.01) = -48.51. A hemisphere letter that is neither of the two given yields no value.
std::optional<double> degreesOf(uint8_t degrees, uint8_t minutes, uint8_t seconds, char hemisphere, char negative,
                                char positive)
{
    if (hemisphere != negative && hemisphere != positive) return std::nullopt;
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    return hemisphere == negative ? -value : value;
}

TaskPointFact pointFact(const TaskPoint& point, const char* role)
{
    TaskPointFact fact;
    fact.role = role;
    fact.name = point.pointName;
    while (!fact.name.empty() && fact.name.back() == ' ') fact.name.pop_back();
    fact.latitude = degreesOf(point.latDeg, point.latMin, point.latSec, point.latHem, 'S', 'N');
    fact.longitude = degreesOf(point.lonDeg, point.lonMin, point.lonSec, point.lonHem, 'W', 'E');
    // A position is given whole or not at all: one unreadable coordinate drops the other too.
    if (!fact.latitude || !fact.longitude) fact.latitude = fact.longitude = std::nullopt;
    return fact;
}

// Call it only when the task was seen. The points are listed in flying order: takeoff, start,
// turnpoints, finish.
SignedTask signedTaskOf(const VerifierState& state)
{
    const TaskState& task = state.writtenTask;
    SignedTask facts;
    facts.pilot = slotText(task.block, SLOT_PILOT);
    facts.gliderType = slotText(task.block, SLOT_GLIDER_TYPE);
    facts.gliderId = slotText(task.block, SLOT_GLIDER_ID);
    facts.competitionClass = slotText(task.block, SLOT_COMPETITION_CLASS);
    facts.taskType = slotText(task.block, SLOT_TASK_TYPE);
    facts.startType = slotText(task.block, SLOT_START_TYPE);
    facts.flightNumber = task.block.flightNumber;
    // The major number is the low byte and the minor the high one: 0x0502 is firmware 2.5.
    facts.firmwareMajor = static_cast<uint8_t>(task.block.firmwareVersion & 0xFF);
    facts.firmwareMinor = static_cast<uint8_t>(task.block.firmwareVersion >> 8);
    facts.points.push_back(pointFact(task.points[TASK_POINT_TAKEOFF], "takeoff"));
    facts.points.push_back(pointFact(task.points[TASK_POINT_START], "start"));
    // The second condition keeps the index inside the point table whatever count the task states;
    // a count of zero or less adds no turnpoint.
    for (int i = 0; i < task.turnPointCount && TASK_POINT_FIRST_TURN + i < int{TASK_POINT_TABLE_SIZE}; ++i) {
        facts.points.push_back(pointFact(task.points[TASK_POINT_FIRST_TURN + i], "turnpoint"));
    }
    facts.points.push_back(pointFact(task.points[TASK_POINT_FINISH], "finish"));
    return facts;
}

// Photo marks count as fixes, both for the first and last fix times and in fixesOf, so the two
// agree.
bool isFixKind(uint16_t kind) { return kind == RECORD_FIX || kind == RECORD_PHOTO_MARK; }

SignedFacts signedFactsOf(const VerifierState& state)
{
    SignedFacts facts;
    const FlightReading& flight = state.flight;
    facts.containerVersion = rebuiltContainerVersion(flight);
    facts.dateSigned = isExtendedForm(facts.containerVersion);
    if (facts.dateSigned) facts.date = flight.flightDate;
    facts.serialNumber = flight.serialNumber;
    facts.maker = RECORDER_MAKER;
    facts.recordCount = static_cast<uint32_t>(flight.recordCount);
    // The stated count is capped at the size of the record array before it is used as an index
    // bound.
    const std::size_t count = std::min(flight.recordCount, flight.records.size());
    auto fixTime = [&flight](std::size_t i) {
        const FixRecord fix = fixView(flight.records[i]);
        return secondsOfDay(fix.hours, fix.minutes, fix.seconds);
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (isFixKind(recordKind(flight.records[i]))) {
            facts.firstFixSeconds = fixTime(i);
            break;
        }
    }
    // Searched from the end. The test comes before the decrement, so the unsigned index runs from
    // count - 1 down to 0 and a count of 0 skips the loop. With no fix at all, both times stay
    // empty.
    for (std::size_t i = count; i-- > 0;) {
        if (isFixKind(recordKind(flight.records[i]))) {
            facts.lastFixSeconds = fixTime(i);
            break;
        }
    }
    if (state.task.taskSeen) facts.task = signedTaskOf(state);
    return facts;
}

}  // namespace

void writeVerifierBanner(ConsoleSink& console, Language language)
{
    writeBanner(console, {textsFor(language).verifier.versionLine});
}

// On success `name` holds the fields and explanation that runVerificationOf needs, so this has to
// run first.
int checkVerifierName(ConsoleSink& console, std::string_view fileName, CheckedName& name, Language language)
{
    const Texts& texts = textsFor(language);
    if (decodeFlightFileName(fileName, name.explanation, &name.fields, language) != NameResult::OK) {
        return fail(console, texts, EXIT_BAD_NAME, fileName, texts.verifier.nameHint);
    }
    return EXIT_OK;
}

VerificationResult runVerificationOf(ConsoleSink& console, const VerificationRequest& request, const CheckedName& name)
{
    VerificationResult result;
    const Texts& texts = textsFor(request.language);
    const std::string shownName = escapeControlBytes(request.fileName);
    writeFormatted(console, ConsoleStream::OUT, texts.opening, shownName);
    if (const int code = inputFailureCode(request.file.status)) {
        result.exitCode = fail(console, texts, code, request.fileName);
        return result;
    }
    console.write(ConsoleStream::OUT, texts.ok);
    console.write(ConsoleStream::OUT, formatText(texts.explanationLine, name.explanation));
    writeFormatted(console, ConsoleStream::OUT, texts.reading, shownName);
    console.showProgress();

    std::shared_ptr<VerifierState> state = newState(request.states);
    if (!state) {
        result.exitCode = fail(console, texts, EXIT_NO_MEMORY);
        return result;
    }
    ByteSource source = sourceFromBytes(request.file.bytes);
    const Verdict verdict = runVerification(*state, source, request.keys, &console, request.language);
    if (verdict.exitCode == EXIT_UNKNOWN_TAG) {
        result.exitCode = fail(console, texts, EXIT_UNKNOWN_TAG, request.fileName);
        return result;
    }
    if (verdict.exitCode != EXIT_OK) {
        // Without a named difference `line` stays empty, and the verdict's message ends after the
        // fatal text.
        if (verdict.difference.kind != LineDifferenceKind::NONE) {
            result.line = NamedLine{verdict.difference.lineNumber, verdict.difference.expected,
                                    describeDifference(verdict.difference, Language::GERMAN),
                                    describeDifference(verdict.difference, Language::ENGLISH)};
        }
        // The cause is worked out from the rebuilt state, so the state must still be held here.
        result.exitCode = fail(console, texts, verdict.exitCode, {},
                               failureCause(verdict, *state, request.fileName, request.language));
        return result;
    }
    const std::string warning = renamedFileWarning(name.fields, *state, request.fileName, request.language);
    if (!warning.empty()) result.warnings.push_back({WarningCode::RENAMED_FILE, warning});
    // The facts have to be set before the next loop, which compares the name's fields with them.
    result.facts = signedFactsOf(*state);
    for (Warning& unsignedPart : unsignedNameWarnings(name.fields, *result.facts, request.fileName, request.language)) {
        result.warnings.push_back(std::move(unsignedPart));
    }
    for (const Warning& each : result.warnings) console.write(ConsoleStream::ERR, each.text + "\n");
    // Moved last, since the steps above still read the state. From here the result keeps it out of
    // the store until its last copy goes.
    result.state = std::move(state);
    return result;
}

// A plain load is enough: states on loan hold the store through their deleters, so none can be
// coming back now.
VerifierStateStore::~VerifierStateStore()
{
    for (std::atomic<VerifierState*>& slot : spare) {
        if (VerifierState* state = slot.load()) destroyState(state);
    }
}

std::shared_ptr<VerifierStateStore> newVerifierStateStore() { return std::make_shared<VerifierStateStore>(); }

VerificationResult verifyFile(ConsoleSink& console, const VerificationRequest& request)
{
    writeVerifierBanner(console, request.language);
    CheckedName name;
    if (const int code = checkVerifierName(console, request.fileName, name, request.language)) {
        // A refused name yields a result with only the exit code: no line, facts or state.
        VerificationResult refused;
        refused.exitCode = code;
        return refused;
    }
    return runVerificationOf(console, request, name);
}

std::vector<Fix> fixesOf(const VerificationResult& result)
{
    std::vector<Fix> fixes;
    if (!result.state) return fixes;
    const FlightReading& flight = result.state->flight;
    const bool extended = isExtendedForm(rebuiltContainerVersion(flight));
    const std::size_t count = std::min(flight.recordCount, flight.records.size());
    // An upper bound, as records that are not fixes are skipped below.
    fixes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint16_t kind = recordKind(flight.records[i]);
        if (!isFixKind(kind)) continue;
        const FixRecord record = fixView(flight.records[i]);
        Fix fix;
        fix.secondsOfDay = secondsOfDay(record.hours, record.minutes, record.seconds);
        // Minutes are stored in thousandths: 48 degrees and 30600 give 48 + 0.51 = 48.51. The sign
        // is applied to the finished sum, for negating the degrees alone would give -47.49.
        fix.latitude = record.latDegrees + record.latMinutes / 60000.0;
        if (record.flags & FLAG_SOUTH) fix.latitude = -fix.latitude;
        fix.longitude = record.lonDegrees + record.lonMinutes / 60000.0;
        if (record.flags & FLAG_WEST) fix.longitude = -fix.longitude;
        fix.pressureAltitude = record.pressureAltitude;
        if (extended) fix.gpsAltitude = record.gpsAltitude;
        fix.valid = (record.flags & FLAG_VALID) != 0;
        fix.eventMark = kind == RECORD_PHOTO_MARK;
        fixes.push_back(fix);
    }
    return fixes;
}
