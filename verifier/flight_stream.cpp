#include "flight_stream.h"

#include <algorithm>

#include "byte_order.h"
#include "field_scan.h"
#include "fixed_fields.h"

namespace {

// A fix line whose text after the letter is shorter than this is read in the older
// layout, without the GPS altitude.
constexpr std::size_t EXTENDED_FIX_TEXT_LENGTH = 35;
constexpr long OLDER_EXTENSION_COLUMN = 31;
constexpr long OLDER_EXTENSION_WIDTH = 2;
constexpr long OLDER_SHARED_LAST_COLUMN = 30;  // position, letters, pressure altitude
constexpr std::string_view ZERO_GPS_ALTITUDE = "00000";
// The lengths of the B lines the converter writes.
constexpr std::size_t EXTENDED_FIX_LINE_LENGTH = 38;
constexpr std::size_t OLDER_FIX_LINE_LENGTH = 32;

constexpr int DEFAULT_EXTENSION_VALUE = 3;
constexpr char DEFAULT_EON_LETTER = 'Y';

uint8_t low8(long value) { return static_cast<uint8_t>(static_cast<unsigned long>(value)); }
uint16_t low16(long value) { return static_cast<uint16_t>(static_cast<unsigned long>(value)); }

bool isOlderLayout(std::string_view line) { return line.size() < EXTENDED_FIX_TEXT_LENGTH + 1; }

bool isOneOf(char c, char first, char second) { return c == first || c == second; }

bool isAnnouncement(std::string_view code) { return code == "MRK" || code == "PEV" || code == "PON" || code == "POF"; }

bool isSwitchOn(const FlightRecord& record)
{
    return recordKind(record) == RECORD_SWITCH && switchView(record).switchState == SWITCH_ON;
}

std::string_view columns(std::string_view line, long first, long count)
{
    return textFromColumn(line, first).substr(0, static_cast<std::size_t>(count));
}

// Reads "%2d%2d%2d" at `column`; fields the line does not supply stay 0.
void readThreePairs(std::string_view line, long column, long (&values)[3])
{
    FieldCursor cursor = cursorAtColumn(line, column);
    for (long& value : values) {
        if (!readDecimal(cursor, 2, value)) return;
    }
}

// A value read from a line must be one that its field in the record can hold: the low
// bits alone would let a text that differs by a multiple of 256 or 65536 (or, for the
// four-bit extension value, of 16) rebuild the signed bytes.
bool fitsIn(long value, long lowest, long highest) { return value >= lowest && value <= highest; }
constexpr long EXTENSION_VALUE_MAX = 15;

// The extension value as the line spells it, before it is cut to its four bits.
long readExtensionValue(const FlightReading& reading, std::string_view line)
{
    if (reading.extensionStart == 0) return DEFAULT_EXTENSION_VALUE;
    long width = static_cast<long>(reading.extensionEnd) - reading.extensionStart + 1;
    if (width < 1) return 0;
    FieldCursor cursor = cursorAtColumn(line, reading.extensionStart);
    long value = 0;
    readDecimal(cursor, static_cast<std::size_t>(width), value);
    return value;
}

char readEonLetter(const FlightReading& reading, std::string_view line)
{
    if (reading.eonColumn == 0) return DEFAULT_EON_LETTER;
    std::string_view at = columns(line, reading.eonColumn, 1);
    return at.empty() ? '\0' : at[0];
}

// The synthesised B line a switch record's E line announced, held against what the
// converter writes there; a mismatch digests the marker.
void guardSynthesisedLine(FlightReading& reading, std::string_view synthesised, std::string_view expectedTail)
{
    if (textFromColumn(synthesised, FIX_DATA_COLUMN) != expectedTail) digestMarker(reading);
}

void digestCurrentRecord(FlightReading& reading)
{
    std::size_t size = std::min<std::size_t>(reading.recordSize, RECORD_SLOT_SIZE);
    digestBytes(reading, std::span<const uint8_t>(reading.currentRecord.bytes.data(), size));
    reading.previousRecord = reading.currentRecord;
    reading.anyRecordDigested = true;
    uint16_t index = reading.bLineCount++;
    if (reading.showProgress) advanceSpinner(reading.spinner, index);
    reading.currentRecord = FlightRecord{};
}

}  // namespace

void digestBytes(FlightReading& reading, std::span<const uint8_t> bytes)
{
    if (reading.sink.consume != nullptr) reading.sink.consume(reading.sink.target, bytes);
}

void digestMarker(FlightReading& reading)
{
    const uint8_t marker = MARKER_BYTE;
    digestBytes(reading, std::span<const uint8_t>(&marker, 1));
}

void handleARecord(FlightReading& reading, std::string_view line)
{
    std::string_view maker = columns(line, 2, 3);
    if (!maker.empty() && maker[0] == 'D') {
        long column = 0;
        if (maker.size() >= 2 && maker[1] >= '0' && maker[1] <= '9') {
            column = 3;
        } else if (maker == "DRV") {
            column = 5;
        }
        long serial = 0;
        FieldCursor cursor = cursorAtColumn(line, column);
        if (column != 0 && readDecimal(cursor, 5, serial)) {
            reading.serialNumber = static_cast<int32_t>(serial);
        }
    }
    uint8_t bytes[4];
    storeLe32(bytes, static_cast<uint32_t>(reading.serialNumber));
    digestBytes(reading, bytes);
}

void handleFlightHRecord(FlightReading& reading, std::string_view line)
{
    std::string_view key = columns(line, 2, 4);
    if (key == "FDTE") {
        long date[3];
        FieldCursor cursor = cursorAtColumn(line, 6);
        bool read = true;
        for (long& part : date) read = read && readDecimal(cursor, 2, part);
        if (!read) {
            digestMarker(reading);
            return;
        }
        unsigned long shortYear = static_cast<unsigned long>(date[2]);
        reading.flightDate.day = low8(date[0]);
        reading.flightDate.month = low8(date[1]);
        reading.flightDate.year = static_cast<uint16_t>(shortYear + (shortYear < 95 ? 2000 : 1900));
        uint8_t bytes[4] = {reading.flightDate.day, reading.flightDate.month};
        storeLe16(bytes + 2, reading.flightDate.year);
        digestBytes(reading, bytes);
    } else if (key == "FDTM") {
        // The datum record can spell any byte. The converter writes one, ahead of the
        // fix lines; taken anywhere and any number of times, such records could spell
        // the bytes of fix lines that were taken out.
        const bool inPlace = !reading.datumRecordSeen && !reading.anyRecordDigested;
        reading.datumRecordSeen = true;
        long datum = 0;
        FieldCursor cursor = cursorAtColumn(line, 6);
        if (!inPlace || !readDecimal(cursor, 3, datum) || !fitsIn(datum, 0, UINT8_MAX)) {
            digestMarker(reading);
            return;
        }
        const uint8_t byte = low8(datum);
        digestBytes(reading, std::span<const uint8_t>(&byte, 1));
    } else if (!key.empty() && key[0] == 'F') {
        digestMarker(reading);
    }
}

int parseIRecord(FlightReading& reading, std::string_view line)
{
    // The converter writes the I record ahead of the fix lines. Columns declared anew
    // between them would let the same bytes show other letters, such as an EON "N" for
    // an engine-on fix under an I record without EON column.
    if (reading.anyRecordDigested) digestMarker(reading);
    reading.extensionStart = 0;
    reading.extensionEnd = 0;
    reading.eonColumn = 0;
    long groups = 0;
    FieldCursor countCursor = cursorAtColumn(line, 2);
    if (!readDecimal(countCursor, 2, groups)) return 0;
    for (long group = 0; group < groups; ++group) {
        FieldCursor cursor = cursorAtColumn(line, 4 + 7 * group);
        long start = 0;
        long end = 0;
        char code[3];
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
    return 0;
}

void handleERecord(FlightReading& reading, std::string_view line)
{
    std::string_view code = columns(line, 8, 3);
    // The converter follows every E line with the B line of its record; an announcement
    // that another one replaces was added.
    if (recordKind(reading.currentRecord) != RECORD_FIX && isAnnouncement(code)) digestMarker(reading);
    if (code == "MRK" || code == "PEV") {
        storeLe16(reading.currentRecord.bytes.data(), RECORD_PHOTO_MARK);
        storeLineText(reading.markTime, timeColumns(line));
    } else if (code == "PON" || code == "POF") {
        long time[3] = {0, 0, 0};
        long stamps[3] = {0, 0, 0};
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
        reading.currentRecord = toRecord(event);
    } else {
        digestMarker(reading);
    }
}

void handleBRecord(FlightReading& reading, std::string_view line)
{
    if (!isFixLineAsWritten(line)) digestMarker(reading);
    if (recordKind(reading.currentRecord) != RECORD_SWITCH) {
        // The converter writes a photo mark's time into its E line and its B line alike.
        if (recordKind(reading.currentRecord) == RECORD_PHOTO_MARK && timeColumns(line) != reading.markTime.view()) {
            digestMarker(reading);
        }
        if (isSwitchOn(reading.previousRecord)) {
            guardSynthesisedLine(reading, reading.previousFixLine.view(), synthesisedFixTail(line).view());
        }
        storeLineText(reading.previousFixLine, line);
        if (!parseFixRecord(reading, line, reading.currentRecord)) digestMarker(reading);
    } else {
        // The converter synthesises a switch-on line from the next record; when that is
        // itself a switch record, from nothing.
        if (isSwitchOn(reading.previousRecord)) {
            guardSynthesisedLine(reading, reading.previousFixLine.view(), EMPTY_FIX_TAIL);
        }
        // A switch-off line is synthesised from the previous record: a fix of either
        // kind gives its data, a switch record or no record at all gives nothing.
        if (switchView(reading.currentRecord).switchState == SWITCH_OFF) {
            bool fromFix = reading.anyRecordDigested && recordKind(reading.previousRecord) != RECORD_SWITCH;
            LineText expected;
            if (fromFix) {
                expected = synthesisedFixTail(reading.previousFixLine.view());
            } else {
                appendLineText(expected, EMPTY_FIX_TAIL);
            }
            guardSynthesisedLine(reading, line, expected.view());
        }
        storeLineText(reading.previousFixLine, line);
        checkSwitchFix(line, reading.currentRecord);
    }
    digestCurrentRecord(reading);
}

void handleMarkerLine(FlightReading& reading) { digestMarker(reading); }

void finishFlightStream(FlightReading& reading)
{
    // An announced record that no B line followed is not digested; the announcement was
    // added.
    if (recordKind(reading.currentRecord) != RECORD_FIX) digestMarker(reading);
    if (isSwitchOn(reading.previousRecord)) {
        guardSynthesisedLine(reading, reading.previousFixLine.view(), EMPTY_FIX_TAIL);
    }
}

namespace {

// The fields of a fix line from column 2, in the order the line holds them.
struct FixFields {
    long numbers[4] = {0, 0, 0, 0};  // hours, minutes, seconds, latitude degrees
    uint32_t latMinutes = 0;
    char latLetter = '\0';
    long lonDegrees = 0;
    uint32_t lonMinutes = 0;
    char lonLetter = '\0';
    char validity = '\0';
    long pressureAltitude = 0;
    long gpsAltitude = 0;
};

// "%2d%2d%2d%2d%5u%1c%3d%5u%1c%1c%5d", and "%5d" more in the extended layout, from column
// 2; fields after the first that cannot be read stay as they are.
void scanFixFields(std::string_view line, FixFields& f)
{
    FieldCursor cursor = cursorAtColumn(line, 2);
    bool ok = true;
    for (long& number : f.numbers) ok = ok && readDecimal(cursor, 2, number);
    ok = ok && readUnsigned(cursor, 5, f.latMinutes);
    ok = ok && readChars(cursor, std::span<char>(&f.latLetter, 1));
    ok = ok && readDecimal(cursor, 3, f.lonDegrees);
    ok = ok && readUnsigned(cursor, 5, f.lonMinutes);
    ok = ok && readChars(cursor, std::span<char>(&f.lonLetter, 1));
    ok = ok && readChars(cursor, std::span<char>(&f.validity, 1));
    ok = ok && readDecimal(cursor, 5, f.pressureAltitude);
    if (ok && !isOlderLayout(line)) readDecimal(cursor, 5, f.gpsAltitude);
}

// The same fields when each of them fills its columns, as in every line the converter
// writes: read where they stand, which gives what the conversions of scanFixFields give
// (fixed_fields.h) at a fraction of the cost. False for any other line, which is then
// left to scanFixFields.
bool readFixColumns(std::string_view line, FixFields& f)
{
    const bool older = isOlderLayout(line);
    const std::size_t needed =
        older ? static_cast<std::size_t>(OLDER_SHARED_LAST_COLUMN) : EXTENDED_FIX_TEXT_LENGTH + 1;
    if (line.size() < needed) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!readFixedDecimal(line, 1 + 2 * i, 2, f.numbers[i])) return false;
    }
    unsigned long latMinutes = 0;
    unsigned long lonMinutes = 0;
    if (!readFixedDigits(line, 9, 5, latMinutes) || !readFixedDecimal(line, 15, 3, f.lonDegrees) ||
        !readFixedDigits(line, 18, 5, lonMinutes) || !readFixedDecimal(line, 25, 5, f.pressureAltitude)) {
        return false;
    }
    if (!older && !readFixedDecimal(line, 30, 5, f.gpsAltitude)) return false;
    f.latMinutes = static_cast<uint32_t>(latMinutes);
    f.lonMinutes = static_cast<uint32_t>(lonMinutes);
    f.latLetter = line[14];
    f.lonLetter = line[23];
    f.validity = line[24];
    return true;
}

}  // namespace

bool parseFixRecord(const FlightReading& reading, std::string_view line, FlightRecord& record)
{
    FixFields f;
    if (!readFixColumns(line, f)) {
        f = FixFields{};
        scanFixFields(line, f);
    }
    const long extension = readExtensionValue(reading, line);
    bool fits = fitsIn(f.lonDegrees, 0, UINT8_MAX) && f.latMinutes <= UINT16_MAX && f.lonMinutes <= UINT16_MAX &&
                fitsIn(f.pressureAltitude, INT16_MIN, INT16_MAX) && fitsIn(f.gpsAltitude, INT16_MIN, INT16_MAX) &&
                fitsIn(extension, 0, EXTENSION_VALUE_MAX);
    for (long number : f.numbers) fits = fits && fitsIn(number, 0, UINT8_MAX);

    FixRecord fix = fixView(record);
    fix.hours = low8(f.numbers[0]);
    fix.minutes = low8(f.numbers[1]);
    fix.seconds = low8(f.numbers[2]);
    fix.latDegrees = low8(f.numbers[3]);
    fix.latMinutes = static_cast<uint16_t>(f.latMinutes);
    fix.lonDegrees = low8(f.lonDegrees);
    fix.lonMinutes = static_cast<uint16_t>(f.lonMinutes);
    fix.pressureAltitude = static_cast<int16_t>(low16(f.pressureAltitude));
    fix.gpsAltitude = static_cast<int16_t>(low16(f.gpsAltitude));
    fix.flags = flagsFromLetters(f.latLetter, f.lonLetter, f.validity, readEonLetter(reading, line),
                                 static_cast<int>(extension & 0x0F));
    record = toRecord(fix);  // the kind stays as the view read it
    return fits;
}

std::string_view timeColumns(std::string_view line) { return columns(line, 2, 6); }

bool isFixLineAsWritten(std::string_view line)
{
    if (line.size() != EXTENDED_FIX_LINE_LENGTH && line.size() != OLDER_FIX_LINE_LENGTH) return false;
    if (!isOneOf(line[14], 'N', 'S') || !isOneOf(line[23], 'E', 'W') || !isOneOf(line[24], 'A', 'V')) return false;
    return line.size() == OLDER_FIX_LINE_LENGTH || isOneOf(line[37], 'Y', 'N');
}

void checkSwitchFix(std::string_view line, FlightRecord& record)
{
    long time[3] = {0, 0, 0};
    FieldCursor cursor = cursorAtColumn(line, 2);
    bool read = true;
    for (long& part : time) read = read && readDecimal(cursor, 2, part);
    SwitchRecord event = switchView(record);
    if (!read || low8(time[0]) != event.eventHours || low8(time[1]) != event.eventMinutes ||
        low8(time[2]) != event.eventSeconds) {
        event.eventHours = static_cast<uint8_t>(event.eventHours + SWITCH_TIME_MISMATCH);
        record = toRecord(event);
    }
}

LineText synthesisedFixTail(std::string_view fixLine)
{
    LineText tail;
    if (!isOlderLayout(fixLine)) {
        appendLineText(tail, textFromColumn(fixLine, FIX_DATA_COLUMN));
        return tail;
    }
    appendLineText(tail, columns(fixLine, FIX_DATA_COLUMN, OLDER_SHARED_LAST_COLUMN - FIX_DATA_COLUMN + 1));
    appendLineText(tail, ZERO_GPS_ALTITUDE);
    appendLineText(tail, columns(fixLine, OLDER_EXTENSION_COLUMN, OLDER_EXTENSION_WIDTH));
    appendLineText(tail, "N");
    appendLineText(tail, textFromColumn(fixLine, OLDER_EXTENSION_COLUMN + OLDER_EXTENSION_WIDTH));
    return tail;
}
