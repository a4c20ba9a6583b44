#include "convertibility.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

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

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string
formatted(const char* format, ...)
{
    char text[192];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return length < 0 ? std::string() : std::string(text, std::min(static_cast<std::size_t>(length), sizeof text - 1));
}

// The first thing found wrong: its exit code and its line; EXIT_OK when nothing is.
struct Finding {
    int exitCode = EXIT_OK;
    std::string detail;
};

bool found(const Finding& finding) { return finding.exitCode != EXIT_OK; }

std::string recordPrefix(std::size_t index) { return formatted("Datensatz %zu: ", index + 1); }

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
Finding firstTooWide(const Where& where, std::initializer_list<Column> columns)
{
    for (const Column& c : columns) {
        if (c.value < c.lowest || c.value > c.highest) {
            return {EXIT_NOT_IN_COLUMNS,
                    where() + formatted("%s = %ld passt nicht in %d Spalten.", c.name, c.value, c.width)};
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

Finding recordNotWritable(std::span<const FlightRecord> records, std::size_t i, bool extended)
{
    const FlightRecord& record = records[i];
    if (isFix(record)) {
        const FixRecord f = fixView(record);
        const bool gpsAltitudeWritten = extended || isSwitchNeighbour(records, i);
        return firstTooWide(
            [i] { return recordPrefix(i); },
            {{"Stunde", f.hours, 0, TWO_DIGITS_MAX, 2},
             {"Minute", f.minutes, 0, TWO_DIGITS_MAX, 2},
             {"Sekunde", f.seconds, 0, TWO_DIGITS_MAX, 2},
             {"Breitengrad", f.latDegrees, 0, TWO_DIGITS_MAX, 2},
             {"Druckh\x94he", f.pressureAltitude, FIVE_CHARACTERS_MIN, FIVE_DIGITS_MAX, 5},
             {"GPS-H\x94he", gpsAltitudeWritten ? f.gpsAltitude : 0, FIVE_CHARACTERS_MIN, FIVE_DIGITS_MAX, 5}});
    }
    const SwitchRecord s = switchView(record);
    if (s.switchState != SWITCH_ON && s.switchState != SWITCH_OFF) {
        return {EXIT_UNKNOWN_RECORD_KIND,
                recordPrefix(i) + formatted("ein Schaltdatensatz mit dem Zustand %u, weder ein (1) noch aus (0).",
                                            static_cast<unsigned>(s.switchState))};
    }
    return firstTooWide([i] { return recordPrefix(i); }, {{"Stunde", s.eventHours, 0, TWO_DIGITS_MAX, 2},
                                                          {"Minute", s.eventMinutes, 0, TWO_DIGITS_MAX, 2},
                                                          {"Sekunde", s.eventSeconds, 0, TWO_DIGITS_MAX, 2},
                                                          {"Stempel 1", s.switchStamp1, 0, TWO_DIGITS_MAX, 2},
                                                          {"Stempel 2", s.switchStamp2, 0, TWO_DIGITS_MAX, 2},
                                                          {"Stempel 3", s.switchStamp3, 0, TWO_DIGITS_MAX, 2}});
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
Finding flightNotWritable(const ConversionFacts& facts, const FlightScan& scan)
{
    const FlightData& flight = facts.flight;
    const bool extended = isExtendedForm(flight.containerVersion);
    Finding finding =
        firstTooWide(nowhere, {{"Seriennummer", flight.serialNumber, FIVE_CHARACTERS_MIN, FIVE_DIGITS_MAX, 5}});
    if (!found(finding) && extended) {
        finding = firstTooWide([] { return std::string("Flugdatum: "); },
                               {{"Tag", flight.flightDate.day, 0, TWO_DIGITS_MAX, 2},
                                {"Monat", flight.flightDate.month, 0, TWO_DIGITS_MAX, 2}});
    }
    for (const std::size_t i : scan.others) {
        if (found(finding)) break;
        if (!recordFits(scan.written, i, extended)) finding = recordNotWritable(scan.written, i, extended);
    }
    return finding;
}

bool carriedWhole(const NumberArea& number)
{
    const uint8_t* bytes = areaBytes(number);
    return std::all_of(bytes + CARRIED_NUMBER_BYTES, bytes + NUMBER_AREA_BYTES, [](uint8_t b) { return b == 0; });
}

Finding numbersNotCarried(const ConversionFacts& facts)
{
    if (!carriedWhole(facts.key.modulus)) {
        return {EXIT_FLIGHT_NOT_CHECKABLE,
                formatted("Der Schl\x81ssel hat %u Bit, die IGC-Datei tr\x84gt nur seine ersten %u Bit.",
                          static_cast<unsigned>(modulusBitCount(facts.key)), unsigned{IGC_CARRIED_KEY_BITS})};
    }
    if (!carriedWhole(facts.key.exponent)) {
        return {
            EXIT_FLIGHT_NOT_CHECKABLE,
            formatted(
                "Der Exponent des Schl\x81ssels hat mehr als %u Bit, die IGC-Datei tr\x84gt nur seine ersten %u Bit.",
                unsigned{IGC_CARRIED_KEY_BITS}, unsigned{IGC_CARRIED_KEY_BITS})};
    }
    if (!carriedWhole(facts.flight.flightSignature)) {
        return {
            EXIT_FLIGHT_NOT_CHECKABLE,
            formatted("Die Signatur der Flugdaten hat mehr als %u Bit, die IGC-Datei tr\x84gt nur ihre ersten %u Bit.",
                      unsigned{IGC_CARRIED_KEY_BITS}, unsigned{IGC_CARRIED_KEY_BITS})};
    }
    return {};
}

unsigned yearAsRead(unsigned year)
{
    const unsigned twoDigits = year % 100;
    return twoDigits < FIRST_YEAR_READ % 100 ? 2000 + twoDigits : 1900 + twoDigits;
}

// Values the lines hold, but not so that logverif gets the signed bytes back.
Finding flightNotRebuilt(const ConversionFacts& facts, const FlightScan& scan)
{
    const FlightData& flight = facts.flight;
    const bool extended = isExtendedForm(flight.containerVersion);
    if (extended && flight.gpsDatum != WRITTEN_GPS_DATUM) {
        return {EXIT_FLIGHT_NOT_CHECKABLE,
                formatted("Das GPS-Datum der Flugdaten ist %u, die IGC-Datei nennt immer %u (WGS-84).",
                          static_cast<unsigned>(flight.gpsDatum), static_cast<unsigned>(WRITTEN_GPS_DATUM))};
    }
    const unsigned year = flight.flightDate.year;
    if (extended && (year < FIRST_YEAR_READ || year > LAST_YEAR_READ)) {
        return {EXIT_FLIGHT_NOT_CHECKABLE,
                formatted("Das Flugdatum hat das Jahr %u; die IGC-Datei tr\x84gt es zweistellig, logverif liest %u.",
                          year, yearAsRead(year))};
    }
    const std::size_t formSize = extended ? RECORD_SIZE_EXTENDED : RECORD_SIZE_OLDER;
    if (flight.recordCount > 0 && flight.recordSize != formSize) {
        return {
            EXIT_FLIGHT_NOT_CHECKABLE,
            formatted(
                "Die Datens\x84tze sind %u Byte lang, die IGC-Datei der Version %u tr\x84gt %zu Byte je Datensatz.",
                static_cast<unsigned>(flight.recordSize), static_cast<unsigned>(flight.containerVersion), formSize)};
    }
    for (const std::size_t i : scan.others) {
        const FlightRecord& record = scan.written[i];
        if (isFix(record)) {
            if (!extended && (fixView(record).flags & FLAG_EON) != 0) {
                return {EXIT_FLIGHT_NOT_CHECKABLE,
                        recordPrefix(i) + "das EON-Kennzeichen tragen die B-Zeilen der \x84lteren Form nicht."};
            }
            continue;
        }
        const auto signedEnd = record.bytes.begin() + flight.recordSize;
        if (flight.recordSize > SWITCH_BYTES_UNWRITTEN_FROM &&
            std::any_of(record.bytes.begin() + SWITCH_BYTES_UNWRITTEN_FROM, signedEnd,
                        [](uint8_t b) { return b != 0; })) {
            return {EXIT_FLIGHT_NOT_CHECKABLE,
                    recordPrefix(i) +
                        formatted("Byte %zu bis %u des Schaltdatensatzes stehen in keiner Zeile und sind nicht 0.",
                                  SWITCH_BYTES_UNWRITTEN_FROM, flight.recordSize - 1u)};
        }
    }
    return {};
}

// ---- the task ----------------------------------------------------------------------

bool sameNumber(const NumberArea& a, const NumberArea& b) { return compareNumberAreas(a, b) == 0; }

// A task that the flight's signed data say is of another flight: another key, or (what
// the flight stream signs) another recorder or another day.
Finding taskOfAnotherFlight(const ConversionFacts& facts)
{
    const TaskBlock& block = facts.task.block;
    const FlightData& flight = facts.flight;
    if (!sameNumber(facts.taskKey.modulus, facts.key.modulus) ||
        !sameNumber(facts.taskKey.exponent, facts.key.exponent)) {
        return {EXIT_TASK_OF_ANOTHER_FLIGHT,
                "Die Flugaufgabe ist mit einem anderen Schl\x81ssel signiert als die Flugdaten."};
    }
    if (block.serialNumber != flight.serialNumber) {
        return {EXIT_TASK_OF_ANOTHER_FLIGHT,
                formatted("Die Flugaufgabe ist f\x81r die SN %ld, die Flugdaten sind von der SN %ld.",
                          static_cast<long>(block.serialNumber), static_cast<long>(flight.serialNumber))};
    }
    // The older form does not sign its date.
    const FlightDate& task = block.flightDate;
    const FlightDate& day = flight.flightDate;
    if (isExtendedForm(flight.containerVersion) &&
        (task.day != day.day || task.month != day.month || task.year != day.year)) {
        return {EXIT_TASK_OF_ANOTHER_FLIGHT,
                formatted("Die Flugaufgabe ist f\x81r den %02u.%02u.%04u, die Flugdaten sind vom %02u.%02u.%04u.",
                          static_cast<unsigned>(task.day), static_cast<unsigned>(task.month),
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

std::string slotName(int slot)
{
    switch (slot) {
        case SLOT_PILOT: return "Pilot";
        case SLOT_GLIDER_TYPE: return "Flugzeugtyp";
        case SLOT_COMPETITION_CLASS: return "Wettbewerbsklasse";
        case SLOT_GLIDER_ID: return "Kennzeichen";
        case SLOT_TASK_TYPE: return "Aufgabenart";
        case SLOT_TAKEOFF: return "Startort";
        case SLOT_START_TYPE: return "Startart";
        case SLOT_START: return "Abflugpunkt";
        case SLOT_FINISH: return "Zielpunkt";
        default: return formatted("Wendepunkt %d", slot - SLOT_TURNPOINT + 1);
    }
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
std::string slotDifference(int slot, const char* held, const char* rebuilt)
{
    const std::string where = "Feld \"" + slotName(slot) + "\" der Flugaufgabe: ";
    if (held[SLOT_TEXT_LENGTH] != '\0') return where + "es endet nicht mit einem Nullbyte.";
    if (isTextSlot(slot)) {
        const char* end = held + SLOT_TEXT_LENGTH;
        const char* zero = std::find(held, end, '\0');
        if (std::any_of(zero, end, [](char c) { return c != '\0'; }))
            return where + "ein Nullbyte steht mitten im Text.";
        return where + "die H-Zeile tr\x84gt es nicht so, wie es signiert ist.";
    }
    if (slot != SLOT_TAKEOFF && slot != SLOT_START && slot != SLOT_FINISH && isTrimmedVacantSlot(held)) {
        return where +
               "es ist frei, ein sp\x84terer Wendepunkt nicht; die C-Zeilen f\x81hren die Wendepunkte ohne L\x81"
               "cke.";
    }
    // A point's character 20 is blank, or a terminator where only blanks followed it.
    if (held[POINT_NAME_LENGTH] != ' ' && held[POINT_NAME_LENGTH] != '\0')
        return where + "Zeichen 21 zwischen Name und Breite ist kein Leerzeichen.";
    // Coordinates that do not read cost the name its line too: they are named first.
    if (std::memcmp(held + POINT_LATITUDE_AT, rebuilt + POINT_LATITUDE_AT, SLOT_TEXT_LENGTH - POINT_LATITUDE_AT) != 0) {
        return where +
               "die Koordinaten kommen aus der C-Zeile nicht so zur\x81"
               "ck, wie sie signiert sind.";
    }
    return where +
           "der Name kommt aus der C-Zeile nicht so zur\x81"
           "ck, wie er signiert ist.";
}

// What makes the task signature fail over the rebuilt block.
std::string taskDifference(const ConversionFacts& facts, const TaskBlock& rebuilt)
{
    const TaskState& task = facts.task;
    if (!isExtendedForm(facts.flight.containerVersion)) {
        return "Die Flugdaten haben die \x84ltere Form (Version bis 256): ihre IGC-Datei tr\x84gt die Texte der "
               "Flugaufgabe nicht.";
    }
    if (task.blocksRead == 0) return "Die Datei der Flugaufgabe h\x84lt keinen Aufgabenblock.";
    if (task.blocksRead > 1) {
        return formatted(
            "Die Datei der Flugaufgabe h\x84lt %u Aufgabenbl\x94"
            "cke; signiert sind alle, die IGC-Datei tr\x84gt "
            "h\x94"
            "chstens einen.",
            static_cast<unsigned>(task.blocksRead));
    }
    if (task.olderLayout) {
        return "Die Flugaufgabe hat die \x84ltere Form von 408 Byte; signiert ist diese, die IGC-Datei tr\x84gt die "
               "Form von 956 Byte.";
    }
    TaskState trimmed = emptyTaskState();
    trimmed.block = rebuilt;
    trimTaskSlots(trimmed);
    for (int slot = 0; slot < static_cast<int>(SLOT_COUNT); ++slot) {
        if (std::memcmp(task.block.slots[slot], trimmed.block.slots[slot], SLOT_SIZE) != 0) {
            return slotDifference(slot, task.block.slots[slot], trimmed.block.slots[slot]);
        }
    }
    if (task.block.fill != 0) return formatted("Byte %zu der Flugaufgabe ist nicht 0.", TASK_TAIL_OFFSET);
    return "Die Signatur der Flugaufgabe gilt f\x81r andere Bytes als die, die logverif aus der IGC-Datei liest.";
}

Finding taskNotRebuilt(const ConversionFacts& facts)
{
    if (!carriedWhole(facts.taskSignature)) {
        return {EXIT_TASK_NOT_CHECKABLE,
                formatted(
                    "Die Signatur der Flugaufgabe hat mehr als %u Bit, die IGC-Datei tr\x84gt nur ihre ersten %u Bit.",
                    unsigned{IGC_CARRIED_KEY_BITS}, unsigned{IGC_CARRIED_KEY_BITS})};
    }
    const TaskBlock rebuilt = rebuiltTaskBlock(facts);
    if (taskSignatureHolds(rebuilt, facts)) return {};
    return {EXIT_TASK_NOT_CHECKABLE, taskDifference(facts, rebuilt)};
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

ConversionDecision decideConversion(const ConversionFacts& facts)
{
    const FlightScan scan = scanFlight(facts);
    if (Finding refusal = flightNotWritable(facts, scan); found(refusal)) {
        return decisionOf(std::move(refusal), false);
    }
    Finding flight = numbersNotCarried(facts);
    if (!found(flight)) flight = flightNotRebuilt(facts, scan);

    Finding task;
    if (facts.task.taskPresent) task = taskOfAnotherFlight(facts);
    const bool leavesOutTask = found(task);
    if (found(flight)) {
        ConversionDecision decision = decisionOf(std::move(flight), true);
        decision.leavesOutTask = leavesOutTask;
        if (leavesOutTask) decision.detail += "\n" + task.detail + " Sie ist nicht in der IGC-Datei.";
        return decision;
    }
    if (!leavesOutTask && facts.task.taskPresent) task = taskNotRebuilt(facts);
    ConversionDecision decision = decisionOf(std::move(task), true);
    decision.leavesOutTask = leavesOutTask;
    return decision;
}

void leaveOutTask(TaskState& task, SignatureBlock& taskSignature)
{
    task.taskPresent = false;
    taskSignature = SignatureBlock{};
}
