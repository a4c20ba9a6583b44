#include "flight_rebuild.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "field_scan.h"
#include "fix_line.h"
#include "fixed_fields.h"
#include "igc_writer.h"

namespace {

// A fix line whose text after the letter is shorter than this is read in the older
// layout, without the GPS altitude.
constexpr std::size_t EXTENDED_FIX_TEXT_LENGTH = 35;
constexpr int DEFAULT_EXTENSION_VALUE = 3;
constexpr char DEFAULT_EON_LETTER = 'Y';
// Two-digit years below this are of the 2000s, the others of the 1900s.
constexpr uint64_t YEAR_WINDOW_START = 95;

// Keeps the value modulo 256, so 257 gives 1; nothing is reported here, and the comparison with
// the written lines has to find the difference.
uint8_t low8(int64_t value) { return static_cast<uint8_t>(static_cast<uint64_t>(value)); }
// Keeps the value modulo 65536. A negative altitude survives: -12 becomes 0xFFF4, which the cast
// to int16_t turns back into -12.
uint16_t low16(int64_t value) { return static_cast<uint16_t>(static_cast<uint64_t>(value)); }

// Columns count from 1, the record letter being column 1. The result is shorter than `count` when
// the line ends early, so callers check for empty or compare the whole text.
std::string_view columns(std::string_view line, int64_t first, int64_t count)
{
    return textFromColumn(line, first).substr(0, static_cast<std::size_t>(count));
}

// Reads "%2d%2d%2d" at `column`; fields the line does not supply stay 0. False when not
// all three were read.
bool readThreePairs(std::string_view line, int64_t column, int64_t (&values)[3])
{
    FieldCursor cursor = cursorAtColumn(line, column);
    for (int64_t& value : values) {
        // Values read before the failing one remain, and the rest are left untouched, so a caller
        // that ignores the result must pass an array already set to 0.
        if (!readDecimal(cursor, 2, value)) return false;
    }
    return true;
}

// Returns the number as the line spells it; parseFixRecord cuts it to four bits.
int64_t readExtensionValue(const FlightReading& reading, std::string_view line)
{
    if (reading.extensionStart == 0) return DEFAULT_EXTENSION_VALUE;
    int64_t width = static_cast<int64_t>(reading.extensionEnd) - reading.extensionStart + 1;
    // An end column before the start would otherwise turn into a huge unsigned width in the cast
    // below.
    if (width < 1) return 0;
    FieldCursor cursor = cursorAtColumn(line, reading.extensionStart);
    int64_t value = 0;
    readDecimal(cursor, static_cast<std::size_t>(width), value);
    return value;
}

// A declared column beyond the end of the line gives a null character, not the default letter,
// which stands only for a file that declares no column.
char readEonLetter(const FlightReading& reading, std::string_view line)
{
    if (reading.eonColumn == 0) return DEFAULT_EON_LETTER;
    std::string_view at = columns(line, reading.eonColumn, 1);
    return at.empty() ? '\0' : at[0];
}

// Once the buffer is full, recordCount goes one past its size and stays there, which marks the
// overflow without growing further. Users of the count must therefore clamp it to the size of the
// array.
void storeRecord(FlightReading& reading, const FlightRecord& record)
{
    if (reading.recordCount < reading.records.size()) reading.records[reading.recordCount] = record;
    if (reading.recordCount <= reading.records.size()) ++reading.recordCount;
    uint16_t index = reading.bLineCount++;
    advanceSpinner(reading.spinner, index);
}

int64_t fixedDecimal(std::string_view line, std::size_t at, std::size_t width)
{
    int64_t value = 0;
    return readFixedDecimal(line, at, width, value) ? value : 0;
}

uint64_t fixedDigits(std::string_view line, std::size_t at, std::size_t width)
{
    uint64_t value = 0;
    return readFixedDigits(line, at, width, value) ? value : 0;
}

// A null character stands for a column the line does not reach and matches no flag letter.
char characterAt(std::string_view line, std::size_t at) { return at < line.size() ? line[at] : '\0'; }

// The length of the fix lines that the I record the converter writes for either form
// declares, when the file declares it; the record size follows from the same I record.
uint8_t writtenFixLengthOf(const FlightReading& reading)
{
    if (reading.extensionStart == 36 && reading.extensionEnd == 37 && reading.eonColumn == 38 &&
        reading.recordSize == RECORD_SIZE_EXTENDED) {
        return EXTENDED_FIX_LINE_LENGTH;
    }
    // A GSU group over columns 31 to 32 leaves exactly these values, since readIRecordGroups sets
    // the EON column to that group's start.
    if (reading.extensionStart == 31 && reading.extensionEnd == 32 && reading.eonColumn == 31 &&
        reading.recordSize == RECORD_SIZE_OLDER) {
        return OLDER_FIX_LINE_LENGTH;
    }
    return 0;
}

// A fix line of the form the converter writes, under the I record it writes: read in one
// go. False, with `fix` unchanged, for any other line.
bool readWrittenFixLine(const FlightReading& reading, std::string_view line, FixRecord& fix)
{
    return reading.writtenFixLength != 0 &&
           readOneGoFixLine(line, reading.writtenFixLength == EXTENDED_FIX_LINE_LENGTH, fix);
}

}  // namespace

// The serial number starts right after the maker code: at column 3 for "D" and a digit, at column
// 5 for "DRV". "ADRV01234" thus gives 1234. Any other maker leaves the number as it was.
void handleARecord(FlightReading& reading, std::string_view line)
{
    std::string_view maker = columns(line, 2, 3);
    if (maker.empty() || maker[0] != 'D') return;
    int64_t column = 0;
    if (maker.size() >= 2 && maker[1] >= '0' && maker[1] <= '9') {
        column = 3;
    } else if (maker == "DRV") {
        column = 5;
    }
    int64_t serial = 0;
    FieldCursor cursor = cursorAtColumn(line, column);
    if (column != 0 && readDecimal(cursor, 5, serial)) reading.serialNumber = static_cast<int32_t>(serial);
}

void handleFlightHRecord(FlightReading& reading, std::string_view line)
{
    if (columns(line, 2, 4) != "FDTE") return;
    int64_t date[3];
    // The array is not initialised, so it may be used only when all three pairs were read;
    // otherwise the earlier date stays.
    if (!readThreePairs(line, 6, date)) return;
    const uint64_t shortYear = static_cast<uint64_t>(date[2]);
    reading.flightDate.day = low8(date[0]);
    reading.flightDate.month = low8(date[1]);
    // 94 becomes 2094 and 95 becomes 1995.
    reading.flightDate.year = static_cast<uint16_t>(shortYear + (shortYear < YEAR_WINDOW_START ? 2000 : 1900));
}

namespace {

void readIRecordGroups(FlightReading& reading, std::string_view line)
{
    reading.extensionStart = 0;
    reading.extensionEnd = 0;
    reading.eonColumn = 0;
    int64_t groups = 0;
    FieldCursor countCursor = cursorAtColumn(line, 2);
    if (!readDecimal(countCursor, 2, groups)) return;
    for (int64_t group = 0; group < groups; ++group) {
        // A group takes seven characters, two for the start, two for the end and three for the
        // code, so groups begin at columns 4, 11, 18 and so on. "I023637GDP3838EON" gives
        // extension columns 36 to 37 and EON column 38.
        FieldCursor cursor = cursorAtColumn(line, 4 + 7 * group);
        int64_t start = 0;
        int64_t end = 0;
        char code[3];
        // A count higher than the groups present ends here, and the groups already read stay in
        // force.
        if (!readDecimal(cursor, 2, start) || !readDecimal(cursor, 2, end) || !readChars(cursor, code)) break;
        std::string_view name(code, 3);
        if (name == "GDP" || name == "REX") {
            reading.extensionStart = static_cast<int16_t>(start);
            reading.extensionEnd = static_cast<int16_t>(end);
        } else if (name == "EON") {
            reading.eonColumn = static_cast<int16_t>(start);
            reading.recordSize = start == 38 ? RECORD_SIZE_EXTENDED : RECORD_SIZE_OLDER;
        }
        if (name == "GSU") {
            reading.extensionStart = static_cast<int16_t>(start);
            reading.extensionEnd = static_cast<int16_t>(end);
            reading.eonColumn = static_cast<int16_t>(start);
            reading.recordSize = RECORD_SIZE_OLDER;
        }
    }
}

}  // namespace

void handleIRecord(FlightReading& reading, std::string_view line)
{
    readIRecordGroups(reading, line);
    // Must follow the reading of the groups, as it judges the columns and size they have just set.
    reading.writtenFixLength = writtenFixLengthOf(reading);
}

// The time fills columns 2 to 7, the code 8 to 10, and a switch event's stamps start at column 11.
// A second announcement before a B line replaces the first.
void handleERecord(FlightReading& reading, std::string_view line)
{
    std::string_view code = columns(line, 8, 3);
    if (code == "MRK" || code == "PEV") {
        reading.pendingRecord = FlightRecord{};
        // Only the kind is set; the time and position of a photo mark come from its B line.
        storeLe16(reading.pendingRecord.bytes.data(), RECORD_PHOTO_MARK);
    } else if (code == "PON" || code == "POF") {
        int64_t time[3] = {0, 0, 0};
        int64_t stamps[3] = {0, 0, 0};
        readThreePairs(line, 11, stamps);
        readThreePairs(line, 2, time);
        SwitchRecord event{};
        event.kind = RECORD_SWITCH;
        event.switchState = code == "PON" ? SWITCH_ON : SWITCH_OFF;
        event.eventHours = low8(time[0]);
        event.eventMinutes = low8(time[1]);
        event.eventSeconds = low8(time[2]);
        event.switchStamp1 = low8(stamps[0]);
        event.switchStamp2 = low8(stamps[1]);
        event.switchStamp3 = low8(stamps[2]);
        reading.pendingRecord = toRecord(event);
    }
}

void handleBRecord(FlightReading& reading, std::string_view line)
{
    // A switch event's record is all in its E line; the B line after it is the one the
    // converter synthesises from a neighbour, which the comparison holds against it.
    FlightRecord record = reading.pendingRecord;
    if (recordKind(record) != RECORD_SWITCH) parseFixRecord(reading, line, record);
    // Cleared so that the announcement applies to one B line only and the next is read as a plain
    // fix.
    reading.pendingRecord = FlightRecord{};
    storeRecord(reading, record);
}

std::size_t readWrittenFixLinesAt(FlightReading& reading, ByteSource& source)
{
    const std::size_t length = reading.writtenFixLength;
    // The line after a switch event must go to handleBRecord, which stores the pending record
    // without reading the line's fields.
    if (length == 0 || recordKind(reading.pendingRecord) == RECORD_SWITCH) return 0;
    const std::size_t kept = std::min(reading.recordCount, reading.records.size());
    startRunningFlightDigest(reading.digest, rebuiltFlightStream(reading));
    // Brings the digest up to the records that handleBRecord stored singly since the last bulk
    // read, before the new ones are added to it.
    advanceRunningFlightDigest(reading.digest, kept);
    std::size_t used = 0;
    // The first line is the record an E line announced.
    const std::size_t count =
        readOneGoFixLines(unreadBytes(source), length == EXTENDED_FIX_LINE_LENGTH, fixView(reading.pendingRecord),
                          std::span(reading.records).subspan(kept), used, &reading.digest);
    // The pending record is kept here, since the next line still has to complete it.
    if (count == 0) return 0;
    source.position += used;
    reading.recordCount += count;
    reading.pendingRecord = FlightRecord{};
    // Needs the line count from before this batch, so it comes ahead of the update below.
    advanceSpinnerOver(reading.spinner, reading.bLineCount, static_cast<uint32_t>(count));
    reading.bLineCount = static_cast<uint16_t>(reading.bLineCount + count);
    return count;
}

void parseFixRecord(const FlightReading& reading, std::string_view line, FlightRecord& record)
{
    // Columns from 1 with the letter in column 1; the offsets below count from 0.
    FixRecord fix = fixView(record);
    if (readWrittenFixLine(reading, line, fix)) {
        record = toRecord(fix);
        return;
    }
    // The size includes the record letter, so lines of up to 35 characters count as older. Their
    // columns from 31 on are not a GPS altitude, which is therefore set to 0.
    const bool older = line.size() < EXTENDED_FIX_TEXT_LENGTH + 1;
    fix.hours = low8(fixedDecimal(line, 1, 2));
    fix.minutes = low8(fixedDecimal(line, 3, 2));
    fix.seconds = low8(fixedDecimal(line, 5, 2));
    fix.latDegrees = low8(fixedDecimal(line, 7, 2));
    // Five digits can exceed 16 bits: 59999 is kept whole, while 99999 would be stored as 34463.
    fix.latMinutes = static_cast<uint16_t>(fixedDigits(line, 9, 5));
    fix.lonDegrees = low8(fixedDecimal(line, 15, 3));
    fix.lonMinutes = static_cast<uint16_t>(fixedDigits(line, 18, 5));
    fix.pressureAltitude = static_cast<int16_t>(low16(fixedDecimal(line, 25, 5)));
    fix.gpsAltitude = older ? 0 : static_cast<int16_t>(low16(fixedDecimal(line, 30, 5)));
    const int64_t extension = readExtensionValue(reading, line);
    // The mask keeps four bits of the extension value, so 17 is stored as 1.
    fix.flags = flagsFromLetters(characterAt(line, 14), characterAt(line, 23), characterAt(line, 24),
                                 readEonLetter(reading, line), static_cast<int>(extension & 0x0F));
    record = toRecord(fix);  // the kind stays as the view read it
}

uint16_t rebuiltContainerVersion(const FlightReading& reading)
{
    return reading.recordSize == RECORD_SIZE_OLDER ? OLDER_FORM_LAST_VERSION
                                                   : static_cast<uint16_t>(OLDER_FORM_LAST_VERSION + 1);
}

// The stream's records are a view into `reading`, which must outlive it; records stored later are
// not in a stream already made.
FlightStream rebuiltFlightStream(const FlightReading& reading)
{
    FlightStream stream;
    stream.serialNumber = reading.serialNumber;
    stream.flightDate = reading.flightDate;
    stream.gpsDatum = WRITTEN_GPS_DATUM;
    stream.containerVersion = rebuiltContainerVersion(reading);
    stream.recordSize = static_cast<uint8_t>(reading.recordSize);
    // The clamp is needed because recordCount may stand one past the end of the array.
    stream.records =
        std::span<const FlightRecord>(reading.records.data(), std::min(reading.recordCount, reading.records.size()));
    return stream;
}
