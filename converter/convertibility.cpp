#include "convertibility.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "console_output.h"
#include "igc_writer.h"
#include "md5.h"
#include "task_rebuild.h"

namespace {

// The columns the writer gives a value (igc_writer.h): two digits for the times, the day
// and month of the date, the latitude's degrees and the switch stamps; five characters,
// a minus sign among them, for the altitudes and the serial number.
constexpr long TWO_DIGITS_MAX = 99;
constexpr long FIVE_CHARACTERS_MIN = -9999;
constexpr long FIVE_DIGITS_MAX = 99999;
// The date record carries the year in two digits, which logverif reads as one of these.
constexpr unsigned FIRST_YEAR_READ = 1995;
constexpr unsigned LAST_YEAR_READ = 2094;
// The bytes of each signature and key number that the G records carry.
constexpr std::size_t CARRIED_NUMBER_BYTES = IGC_CARRIED_KEY_BITS / 8;
// A switch record's bytes from here to its end are in no line.
constexpr std::size_t SWITCH_BYTES_UNWRITTEN_FROM = 9;

// The first thing found wrong: its exit code and its line; EXIT_OK when nothing is.
struct Finding {
    int exitCode = EXIT_OK;
    std::string detail;
};

bool found(const Finding& finding) { return finding.exitCode != EXIT_OK; }

std::string recordPrefix(const ConvertibilityTexts& texts, std::size_t index)
{
    return formatText(texts.recordPrefix, index + 1);
}

// ---- the flight --------------------------------------------------------------------

struct Column {
    const char* name;
    long value;
    long lowest;
    long highest;
    int width;
};

// The first column whose value does not fit; `where` makes the text's start only then,
// as this runs for every record of a flight.
template <typename Where>
Finding firstTooWide(const ConvertibilityTexts& texts, const Where& where, std::initializer_list<Column> columns)
{
    for (const Column& c : columns) {
        if (c.value < c.lowest || c.value > c.highest) {
            return {EXIT_NOT_IN_COLUMNS, where() + formatText(texts.tooWide, c.name, c.value, c.width)};
        }
    }
    return {};
}

std::string nowhere() { return {}; }

bool isFix(const FlightRecord& record)
{
    return recordKind(record) == RECORD_FIX || recordKind(record) == RECORD_PHOTO_MARK;
}

// The B line after a switch event carries the position of a neighbour in the extended
// layout, the GPS altitude too: for switch-on the next record, for switch-off the one
// before.
bool isSwitchNeighbour(std::span<const FlightRecord> records, std::size_t i)
{
    const auto isSwitch = [&records](std::size_t j, uint8_t state) {
        return recordKind(records[j]) == RECORD_SWITCH && switchView(records[j]).switchState == state;
    };
    return (i > 0 && isSwitch(i - 1, SWITCH_ON)) || (i + 1 < records.size() && isSwitch(i + 1, SWITCH_OFF));
}

Finding recordNotWritable(const ConvertibilityTexts& texts, std::span<const FlightRecord> records, std::size_t i,
                          bool extended)
{
    const auto where = [&texts, i] { return recordPrefix(texts, i); };
    const FlightRecord& record = records[i];
    if (isFix(record)) {
        const FixRecord f = fixView(record);
        const bool gpsAltitudeWritten = extended || isSwitchNeighbour(records, i);
        return firstTooWide(
            texts, where,
            {{texts.hour, f.hours, 0, TWO_DIGITS_MAX, 2},
             {texts.minute, f.minutes, 0, TWO_DIGITS_MAX, 2},
             {texts.second, f.seconds, 0, TWO_DIGITS_MAX, 2},
             {texts.latitudeDegrees, f.latDegrees, 0, TWO_DIGITS_MAX, 2},
             {texts.pressureAltitude, f.pressureAltitude, FIVE_CHARACTERS_MIN, FIVE_DIGITS_MAX, 5},
             {texts.gpsAltitude, gpsAltitudeWritten ? f.gpsAltitude : 0, FIVE_CHARACTERS_MIN, FIVE_DIGITS_MAX, 5}});
    }
    const SwitchRecord s = switchView(record);
    if (s.switchState != SWITCH_ON && s.switchState != SWITCH_OFF) {
        return {EXIT_UNKNOWN_RECORD_KIND,
                where() + formatText(texts.unknownSwitchState, static_cast<unsigned>(s.switchState))};
    }
    return firstTooWide(texts, where,
                        {{texts.hour, s.eventHours, 0, TWO_DIGITS_MAX, 2},
                         {texts.minute, s.eventMinutes, 0, TWO_DIGITS_MAX, 2},
                         {texts.second, s.eventSeconds, 0, TWO_DIGITS_MAX, 2},
                         {texts.switchStamps[0], s.switchStamp1, 0, TWO_DIGITS_MAX, 2},
                         {texts.switchStamps[1], s.switchStamp2, 0, TWO_DIGITS_MAX, 2},
                         {texts.switchStamps[2], s.switchStamp3, 0, TWO_DIGITS_MAX, 2}});
}

// True when every value the record's lines carry fits its column: the test of nearly
// every record, made with plain comparisons before any text is made.
bool recordFits(std::span<const FlightRecord> records, std::size_t i, bool extended)
{
    const auto inTwo = [](long value) { return value >= 0 && value <= TWO_DIGITS_MAX; };
    const auto inFive = [](long value) { return value >= FIVE_CHARACTERS_MIN && value <= FIVE_DIGITS_MAX; };
    const FlightRecord& record = records[i];
    if (isFix(record)) {
        const FixRecord f = fixView(record);
        const bool gpsAltitudeWritten = extended || isSwitchNeighbour(records, i);
        return inTwo(f.hours) && inTwo(f.minutes) && inTwo(f.seconds) && inTwo(f.latDegrees) &&
               inFive(f.pressureAltitude) && (!gpsAltitudeWritten || inFive(f.gpsAltitude));
    }
    const SwitchRecord s = switchView(record);
    return (s.switchState == SWITCH_ON || s.switchState == SWITCH_OFF) && inTwo(s.eventHours) &&
           inTwo(s.eventMinutes) && inTwo(s.eventSeconds) && inTwo(s.switchStamp1) && inTwo(s.switchStamp2) &&
           inTwo(s.switchStamp3);
}

// A record that needs no closer look: a fix or photo mark whose two-digit values and
// both altitudes fit their columns (the GPS altitude whether or not a line carries it)
// and, in the older form, without the EON flag. Nearly every record of a flight is one,
// so the test is a few operations on the record's two halves, each read as one number:
// - in the first, the kind's bits but the lowest (kinds 0 and 1) and, in the older form,
//   the EON flag are `refused`; each two-digit byte (2, 3, 4 and 6) gets its high bit
//   from 100 on once 28 is added to its low seven bits;
// - in the second, an altitude (bytes 12 and 13, 14 and 15) is below -9999 when its sign
//   bit is set and 9999 added to its low fifteen bits stays below 0x8000.
// Returns 0 for a plain fix.
constexpr uint64_t byteAt(std::size_t offset) { return uint64_t{0xFF} << (8 * offset); }
constexpr uint64_t TWO_DIGIT_BYTES = byteAt(offsetof(FixRecord, hours)) | byteAt(offsetof(FixRecord, minutes)) |
                                     byteAt(offsetof(FixRecord, seconds)) | byteAt(offsetof(FixRecord, latDegrees));
constexpr uint64_t TWO_DIGIT_LOW_BITS = TWO_DIGIT_BYTES & 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t TWO_DIGIT_HIGH_BITS = TWO_DIGIT_BYTES & 0x8080808080808080ull;
constexpr uint64_t PLUS_28 = TWO_DIGIT_BYTES & 0x1C1C1C1C1C1C1C1Cull;
static_assert(0x7F + 0x1C < 0x100 && 99 + 0x1C < 0x80 && 100 + 0x1C == 0x80);
static_assert(offsetof(FixRecord, pressureAltitude) == 12 && offsetof(FixRecord, gpsAltitude) == 14);
constexpr uint64_t ALTITUDE_LOW_BITS = 0x7FFF7FFF00000000ull;
constexpr uint64_t ALTITUDE_SIGN_BITS = 0x8000800000000000ull;
constexpr uint64_t ALTITUDE_PLUS_9999 = 0x270F270F00000000ull;
static_assert(0x7FFF + 0x270F < 0x10000 && -9999 + 0x8000 + 0x270F == 0x8000);

uint64_t refusedBits(bool extended)
{
    const uint64_t kindAboveOne = 0xFFFEu;
    return extended ? kindAboveOne : kindAboveOne | uint64_t{FLAG_EON} << (8 * offsetof(FixRecord, flags));
}

uint64_t halfAt(const uint8_t* bytes) { return loadLe32(bytes) | uint64_t{loadLe32(bytes + 4)} << 32; }

uint64_t notPlainBits(const FlightRecord& record, uint64_t refused)
{
    const uint64_t head = halfAt(record.bytes.data());
    const uint64_t tail = halfAt(record.bytes.data() + 8);
    const uint64_t wide = (((head & TWO_DIGIT_LOW_BITS) + PLUS_28) | head) & TWO_DIGIT_HIGH_BITS;
    const uint64_t below = tail & ~((tail & ALTITUDE_LOW_BITS) + ALTITUDE_PLUS_9999) & ALTITUDE_SIGN_BITS;
    return (head & refused) | wide | below;
}

// The records the writer writes (up to the first of a kind it does not know: it stops
// there and the run ends with EXIT_UNKNOWN_RECORD_KIND), and among them, in their order,
// those that are not plain fixes: the only ones the checks of the flight look at.
struct FlightScan {
    std::span<const FlightRecord> written;
    std::vector<std::size_t> others;
};

FlightScan scanFlight(const ConversionFacts& facts)
{
    const std::span<const FlightRecord> records =
        facts.records.first(std::min<std::size_t>(facts.flight.recordCount, facts.records.size()));
    const uint64_t refused = refusedBits(isExtendedForm(facts.flight.containerVersion));
    FlightScan scan{records, {}};
    // The records of a block are looked at one by one only when one of them is not plain.
    constexpr std::size_t BLOCK = 64;
    for (std::size_t first = 0; first < records.size(); first += BLOCK) {
        const std::span<const FlightRecord> block = records.subspan(first, std::min(BLOCK, records.size() - first));
        uint64_t notPlain = 0;
        for (const FlightRecord& record : block) notPlain |= notPlainBits(record, refused);
        if (notPlain == 0) continue;
        for (std::size_t i = first; i < first + block.size(); ++i) {
            if (notPlainBits(records[i], refused) == 0) continue;
            if (!isFix(records[i]) && recordKind(records[i]) != RECORD_SWITCH) {
                scan.written = records.first(i);
                return scan;
            }
            scan.others.push_back(i);
        }
    }
    return scan;
}

// A value that no line of the file can hold as it is.
Finding flightNotWritable(const ConvertibilityTexts& texts, const ConversionFacts& facts, const FlightScan& scan)
{
    const FlightData& flight = facts.flight;
    const bool extended = isExtendedForm(flight.containerVersion);
    Finding finding = firstTooWide(
        texts, nowhere, {{texts.serialNumber, flight.serialNumber, FIVE_CHARACTERS_MIN, FIVE_DIGITS_MAX, 5}});
    if (!found(finding) && extended) {
        finding = firstTooWide(texts, [&texts] { return std::string(texts.flightDatePrefix); },
                               {{texts.day, flight.flightDate.day, 0, TWO_DIGITS_MAX, 2},
                                {texts.month, flight.flightDate.month, 0, TWO_DIGITS_MAX, 2}});
    }
    for (const std::size_t i : scan.others) {
        if (found(finding)) break;
        if (!recordFits(scan.written, i, extended)) finding = recordNotWritable(texts, scan.written, i, extended);
    }
    return finding;
}

bool carriedWhole(const NumberArea& number)
{
    const uint8_t* bytes = areaBytes(number);
    return std::all_of(bytes + CARRIED_NUMBER_BYTES, bytes + NUMBER_AREA_BYTES, [](uint8_t b) { return b == 0; });
}

// The line of a number that has more bits than the IGC file carries.
std::string wideNumber(const char* format)
{
    return formatText(format, unsigned{IGC_CARRIED_KEY_BITS}, unsigned{IGC_CARRIED_KEY_BITS});
}

Finding numbersNotCarried(const ConvertibilityTexts& texts, const ConversionFacts& facts)
{
    if (!carriedWhole(facts.key.modulus)) {
        return {EXIT_FLIGHT_NOT_CHECKABLE, formatText(texts.wideKey, static_cast<unsigned>(modulusBitCount(facts.key)),
                                                      unsigned{IGC_CARRIED_KEY_BITS})};
    }
    if (!carriedWhole(facts.key.exponent)) return {EXIT_FLIGHT_NOT_CHECKABLE, wideNumber(texts.wideExponent)};
    if (!carriedWhole(facts.flight.flightSignature)) {
        return {EXIT_FLIGHT_NOT_CHECKABLE, wideNumber(texts.wideFlightSignature)};
    }
    return {};
}

unsigned yearAsRead(unsigned year)
{
    const unsigned twoDigits = year % 100;
    return twoDigits < FIRST_YEAR_READ % 100 ? 2000 + twoDigits : 1900 + twoDigits;
}

// Values the lines hold, but not so that logverif gets the signed bytes back.
Finding flightNotRebuilt(const ConvertibilityTexts& texts, const ConversionFacts& facts, const FlightScan& scan)
{
    const FlightData& flight = facts.flight;
    const bool extended = isExtendedForm(flight.containerVersion);
    if (extended && flight.gpsDatum != WRITTEN_GPS_DATUM) {
        return {EXIT_FLIGHT_NOT_CHECKABLE, formatText(texts.otherGpsDatum, static_cast<unsigned>(flight.gpsDatum),
                                                      static_cast<unsigned>(WRITTEN_GPS_DATUM))};
    }
    const unsigned year = flight.flightDate.year;
    if (extended && (year < FIRST_YEAR_READ || year > LAST_YEAR_READ)) {
        return {EXIT_FLIGHT_NOT_CHECKABLE, formatText(texts.yearOutOfReach, year, yearAsRead(year))};
    }
    const std::size_t formSize = extended ? RECORD_SIZE_EXTENDED : RECORD_SIZE_OLDER;
    if (flight.recordCount > 0 && flight.recordSize != formSize) {
        return {EXIT_FLIGHT_NOT_CHECKABLE, formatText(texts.otherRecordSize, static_cast<unsigned>(flight.recordSize),
                                                      static_cast<unsigned>(flight.containerVersion), formSize)};
    }
    for (const std::size_t i : scan.others) {
        const FlightRecord& record = scan.written[i];
        if (isFix(record)) {
            if (!extended && (fixView(record).flags & FLAG_EON) != 0) {
                return {EXIT_FLIGHT_NOT_CHECKABLE, recordPrefix(texts, i) + texts.eonInOlderForm};
            }
            continue;
        }
        const auto signedEnd = record.bytes.begin() + flight.recordSize;
        if (flight.recordSize > SWITCH_BYTES_UNWRITTEN_FROM &&
            std::any_of(record.bytes.begin() + SWITCH_BYTES_UNWRITTEN_FROM, signedEnd,
                        [](uint8_t b) { return b != 0; })) {
            return {EXIT_FLIGHT_NOT_CHECKABLE,
                    recordPrefix(texts, i) +
                        formatText(texts.switchBytesNotWritten, SWITCH_BYTES_UNWRITTEN_FROM, flight.recordSize - 1u)};
        }
    }
    return {};
}

// ---- the task ----------------------------------------------------------------------

bool sameNumber(const NumberArea& a, const NumberArea& b) { return compareNumberAreas(a, b) == 0; }

// A task that the flight's signed data say is of another flight: another key, or (what
// the flight stream signs) another recorder or another day.
Finding taskOfAnotherFlight(const ConvertibilityTexts& texts, const ConversionFacts& facts)
{
    const TaskBlock& block = facts.task.block;
    const FlightData& flight = facts.flight;
    if (!sameNumber(facts.taskKey.modulus, facts.key.modulus) ||
        !sameNumber(facts.taskKey.exponent, facts.key.exponent)) {
        return {EXIT_TASK_OF_ANOTHER_FLIGHT, texts.taskOfAnotherKey};
    }
    if (block.serialNumber != flight.serialNumber) {
        return {EXIT_TASK_OF_ANOTHER_FLIGHT,
                formatText(texts.taskOfAnotherSerial, static_cast<long>(block.serialNumber),
                           static_cast<long>(flight.serialNumber))};
    }
    // The older form does not sign its date.
    const FlightDate& task = block.flightDate;
    const FlightDate& day = flight.flightDate;
    if (isExtendedForm(flight.containerVersion) &&
        (task.day != day.day || task.month != day.month || task.year != day.year)) {
        return {EXIT_TASK_OF_ANOTHER_FLIGHT,
                formatText(texts.taskOfAnotherDay, static_cast<unsigned>(task.day), static_cast<unsigned>(task.month),
                           static_cast<unsigned>(task.year), static_cast<unsigned>(day.day),
                           static_cast<unsigned>(day.month), static_cast<unsigned>(day.year))};
    }
    return {};
}

bool passLineToTask(void* context, const char* bytes, std::size_t length)
{
    std::string_view line(bytes, length);
    if (line.ends_with("\r\n")) line.remove_suffix(2);
    auto& reading = *static_cast<TaskReading*>(context);
    if (line.starts_with('C')) {
        handleCRecord(reading, line);
    } else {
        handleTaskHRecord(reading, line);
    }
    return true;
}

// The block logverif rebuilds from the task lines written, with the tail it completes
// from the flight's own records.
TaskBlock rebuiltTaskBlock(const ConversionFacts& facts)
{
    const bool extended = isExtendedForm(facts.flight.containerVersion);
    TaskReading reading;
    LineHandlerSink sink(
        [&reading](std::string_view line) { return passLineToTask(&reading, line.data(), line.size()); });
    if (extended) writeTaskHeaderRecords(sink, facts.task.block);
    writeTaskRecords(sink, facts.task);
    completeTaskTail(reading.block, extended ? facts.flight.flightDate : FlightDate{}, facts.flight.serialNumber);
    return reading.block;
}

// The comparand of logverif's task check: the digest of the rebuilt block.
NumberArea comparandOf(const TaskBlock& rebuilt)
{
    Md5Context digest;
    md5Init(digest);
    md5UpdateBytes(digest, taskBlockBytes(rebuilt));
    NumberArea comparand{};
    digestIntoComparand(comparand, digest);
    return comparand;
}

// True when logverif's task check is the one the task container passed: the same
// comparand, signature and trusted keys, and a key with the same modulus and exponent
// (all that the check reads of a key). It gives the same verdict.
bool repeatsTheAcceptedCheck(const NumberArea& comparand, const ConversionFacts& facts)
{
    return facts.acceptedTaskComparand != nullptr && sameNumber(comparand, *facts.acceptedTaskComparand) &&
           sameNumber(facts.taskKey.modulus, facts.key.modulus) &&
           sameNumber(facts.taskKey.exponent, facts.key.exponent);
}

// logverif's task check over the rebuilt block, with the key and the task signature the
// file carries.
bool taskSignatureHolds(const TaskBlock& rebuilt, const ConversionFacts& facts)
{
    const NumberArea comparand = comparandOf(rebuilt);
    if (repeatsTheAcceptedCheck(comparand, facts)) return true;
    NumberArea decrypted{};
    int16_t status = 0;
    return verifyComparand(comparand, decrypted, facts.taskSignature, facts.key, facts.trusted, status) ==
           SignatureVerdict::VALID;
}

static_assert(static_cast<std::size_t>(SLOT_TURNPOINT) == NAMED_TASK_SLOTS && SLOT_FINISH == SLOT_TURNPOINT_LAST + 1);

std::string slotName(const ConvertibilityTexts& texts, int slot)
{
    if (slot < SLOT_TURNPOINT) return texts.slotNames[slot];
    if (slot == SLOT_FINISH) return texts.finishSlot;
    return formatText(texts.turnPointSlot, slot - SLOT_TURNPOINT + 1);
}
bool isTrimmedVacantSlot(const char* slot)
{
    TaskState vacant = emptyTaskState();
    std::memcpy(vacant.block.slots[0], VACANT_POINT_SLOT, SLOT_SIZE);
    trimTaskSlots(vacant);
    return std::memcmp(vacant.block.slots[0], slot, SLOT_SIZE) == 0;
}

// Why a slot does not come back: `held` as the converter holds it, `rebuilt` as logverif
// would, both with their trailing blanks cut.
std::string slotDifference(const ConvertibilityTexts& texts, int slot, const char* held, const char* rebuilt)
{
    const std::string where = formatText(texts.slotPrefix, slotName(texts, slot).c_str());
    if (held[SLOT_TEXT_LENGTH] != '\0') return where + texts.slotUnterminated;
    if (isTextSlot(slot)) {
        const char* end = held + SLOT_TEXT_LENGTH;
        const char* zero = std::find(held, end, '\0');
        if (std::any_of(zero, end, [](char c) { return c != '\0'; })) return where + texts.slotZeroInText;
        return where + texts.slotNotInHLine;
    }
    if (slot != SLOT_TAKEOFF && slot != SLOT_START && slot != SLOT_FINISH && isTrimmedVacantSlot(held)) {
        return where + texts.slotVacantBeforeTurnPoint;
    }
    // A point's character 20 is blank, or a terminator where only blanks followed it.
    if (held[POINT_NAME_LENGTH] != ' ' && held[POINT_NAME_LENGTH] != '\0') return where + texts.slotCharacter21;
    // Coordinates that do not read cost the name its line too: they are named first.
    if (std::memcmp(held + POINT_LATITUDE_AT, rebuilt + POINT_LATITUDE_AT, SLOT_TEXT_LENGTH - POINT_LATITUDE_AT) != 0) {
        return where + texts.slotCoordinates;
    }
    return where + texts.slotName;
}

// What makes the task signature fail over the rebuilt block.
std::string taskDifference(const ConvertibilityTexts& texts, const ConversionFacts& facts, const TaskBlock& rebuilt)
{
    const TaskState& task = facts.task;
    if (!isExtendedForm(facts.flight.containerVersion)) return texts.olderFlightForm;
    if (task.blocksRead == 0) return texts.noTaskBlock;
    if (task.blocksRead > 1) return formatText(texts.severalTaskBlocks, static_cast<unsigned>(task.blocksRead));
    if (task.olderLayout) return texts.olderTaskLayout;
    TaskState trimmed = emptyTaskState();
    trimmed.block = rebuilt;
    trimTaskSlots(trimmed);
    for (int slot = 0; slot < static_cast<int>(SLOT_COUNT); ++slot) {
        if (std::memcmp(task.block.slots[slot], trimmed.block.slots[slot], SLOT_SIZE) != 0) {
            return slotDifference(texts, slot, task.block.slots[slot], trimmed.block.slots[slot]);
        }
    }
    if (task.block.fill != 0) return formatText(texts.fillByteNotZero, TASK_TAIL_OFFSET);
    return texts.otherSignedBytes;
}

Finding taskNotRebuilt(const ConvertibilityTexts& texts, const ConversionFacts& facts)
{
    if (!carriedWhole(facts.taskSignature)) return {EXIT_TASK_NOT_CHECKABLE, wideNumber(texts.wideTaskSignature)};
    const TaskBlock rebuilt = rebuiltTaskBlock(facts);
    if (taskSignatureHolds(rebuilt, facts)) return {};
    return {EXIT_TASK_NOT_CHECKABLE, taskDifference(texts, facts, rebuilt)};
}

ConversionDecision decisionOf(Finding finding, bool writesFile)
{
    ConversionDecision decision;
    decision.exitCode = finding.exitCode;
    decision.writesFile = writesFile;
    decision.detail = std::move(finding.detail);
    return decision;
}

}  // namespace

ConversionDecision decideConversion(const ConversionFacts& facts, Language language)
{
    const ConvertibilityTexts& texts = textsFor(language).convertibility;
    const FlightScan scan = scanFlight(facts);
    if (Finding refusal = flightNotWritable(texts, facts, scan); found(refusal)) {
        return decisionOf(std::move(refusal), false);
    }
    Finding flight = numbersNotCarried(texts, facts);
    if (!found(flight)) flight = flightNotRebuilt(texts, facts, scan);

    Finding task;
    if (facts.task.taskPresent) task = taskOfAnotherFlight(texts, facts);
    const bool leavesOutTask = found(task);
    if (found(flight)) {
        ConversionDecision decision = decisionOf(std::move(flight), true);
        decision.leavesOutTask = leavesOutTask;
        if (leavesOutTask) decision.detail += "\n" + task.detail + texts.taskLeftOut;
        return decision;
    }
    if (!leavesOutTask && facts.task.taskPresent) task = taskNotRebuilt(texts, facts);
    ConversionDecision decision = decisionOf(std::move(task), true);
    decision.leavesOutTask = leavesOutTask;
    return decision;
}

void leaveOutTask(TaskState& task, SignatureBlock& taskSignature)
{
    task.taskPresent = false;
    taskSignature = SignatureBlock{};
}
