#include "flight_rebuild.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "field_scan.h"
#include "fixed_fields.h"
#include "igc_writer.h"

namespace {

// A fix line whose text after the letter is shorter than this is read in the older
// layout, without the GPS altitude.
constexpr std::size_t EXTENDED_FIX_TEXT_LENGTH = 35;
constexpr int DEFAULT_EXTENSION_VALUE = 3;
constexpr char DEFAULT_EON_LETTER = 'Y';
// Two-digit years below this are of the 2000s, the others of the 1900s.
constexpr unsigned long YEAR_WINDOW_START = 95;

uint8_t low8(long value) { return static_cast<uint8_t>(static_cast<unsigned long>(value)); }
uint16_t low16(long value) { return static_cast<uint16_t>(static_cast<unsigned long>(value)); }

std::string_view columns(std::string_view line, long first, long count)
{
    return textFromColumn(line, first).substr(0, static_cast<std::size_t>(count));
}

// Reads "%2d%2d%2d" at `column`; fields the line does not supply stay 0. False when not
// all three were read.
bool readThreePairs(std::string_view line, long column, long (&values)[3])
{
    FieldCursor cursor = cursorAtColumn(line, column);
    for (long& value : values) {
        if (!readDecimal(cursor, 2, value)) return false;
    }
    return true;
}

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

void storeRecord(FlightReading& reading, const FlightRecord& record)
{
    if (reading.recordCount < reading.records.size()) reading.records[reading.recordCount] = record;
    if (reading.recordCount <= reading.records.size()) ++reading.recordCount;
    uint16_t index = reading.bLineCount++;
    if (reading.showProgress) advanceSpinner(reading.spinner, index);
}

long fixedDecimal(std::string_view line, std::size_t at, std::size_t width)
{
    long value = 0;
    return readFixedDecimal(line, at, width, value) ? value : 0;
}

unsigned long fixedDigits(std::string_view line, std::size_t at, std::size_t width)
{
    unsigned long value = 0;
    return readFixedDigits(line, at, width, value) ? value : 0;
}

char characterAt(std::string_view line, std::size_t at) { return at < line.size() ? line[at] : '\0'; }

// True when the eight bytes from `p` are all decimal digits: each byte's high half is 3,
// and adding 6 to it does not carry into that half.
bool eightDigits(const char* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    constexpr uint64_t HIGH_HALVES = 0xF0F0F0F0F0F0F0F0;
    constexpr uint64_t DIGIT_HIGH = 0x3030303030303030;
    constexpr uint64_t SIXES = 0x0606060606060606;
    return (word & HIGH_HALVES) == DIGIT_HIGH && ((word + SIXES) & HIGH_HALVES) == DIGIT_HIGH;
}

// True when bytes `first` to `last` of the line (inclusive) are digits.
bool digitsBetween(std::string_view line, std::size_t first, std::size_t last)
{
    if (last - first + 1 >= 8) return eightDigits(line.data() + first) && eightDigits(line.data() + last - 7);
    for (std::size_t i = first; i <= last; ++i) {
        if (line[i] < '0' || line[i] > '9') return false;
    }
    return true;
}

// The value of two and of five digits from `p`, known to be digits.
unsigned twoDigits(const char* p) { return static_cast<unsigned>(p[0] - '0') * 10 + static_cast<unsigned>(p[1] - '0'); }
unsigned fiveDigits(const char* p)
{
    return static_cast<unsigned>(p[0] - '0') * 10000 + twoDigits(p + 1) * 100 + twoDigits(p + 3);
}

uint64_t load64(const char* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

constexpr uint64_t ALL_ZERO_DIGITS = 0x3030303030303030;

// The word with the bytes that `letters` marks set to the digit 0.
uint64_t lettersAsZero(uint64_t word, uint64_t letters) { return (word & ~letters) | (ALL_ZERO_DIGITS & letters); }

// Zero when every byte of the word is a decimal digit (as eightDigits).
uint64_t notAllDigits(uint64_t word)
{
    constexpr uint64_t HIGH_HALVES = 0xF0F0F0F0F0F0F0F0;
    constexpr uint64_t SIXES = 0x0606060606060606;
    return ((word & HIGH_HALVES) ^ ALL_ZERO_DIGITS) | (((word + SIXES) & HIGH_HALVES) ^ ALL_ZERO_DIGITS);
}

// Eight digits as their values, paired: byte 2k holds the number of digits 2k and 2k + 1
// (0 to 99), the odd bytes are 0.
uint64_t digitPairs(uint64_t digits)
{
    const uint64_t values = digits - ALL_ZERO_DIGITS;
    return (values * 10 + (values >> 8)) & 0x00FF00FF00FF00FF;
}

unsigned pairAt(uint64_t pairs, int k) { return static_cast<unsigned>(pairs >> (16 * k)) & 0xFF; }
unsigned digitAt(const char* p, std::size_t at) { return static_cast<unsigned>(p[at] - '0'); }

// The fields of an extended fix line of the written form, eight columns at a time: digits
// in columns 2 to 14, 16 to 23 and 26 to 37 (offsets 1 to 13, 15 to 22 and 25 to 36), the
// letters at offsets 14, 23, 24 and 37. False, with `fix` unchanged, when a digit column
// holds anything else. The values are those of the digit-by-digit reading.
bool readExtendedFixColumns(const char* p, FixRecord& fix)
{
    constexpr uint64_t BYTE_4 = 0xFFull << 32;
    constexpr uint64_t BYTE_5 = 0xFFull << 40;
    constexpr uint64_t BYTES_5_6 = 0xFFFFull << 40;
    constexpr uint64_t BYTES_6_7 = 0xFFFFull << 48;
    const uint64_t time = load64(p + 1);                                // offsets 1 to 8
    const uint64_t latitude = lettersAsZero(load64(p + 10), BYTE_4);     // 10 to 17, letter at 14
    const uint64_t longitude = lettersAsZero(load64(p + 18), BYTES_5_6);  // 18 to 25, letters at 23, 24
    const uint64_t altitudes = load64(p + 26);                           // 26 to 33
    const uint64_t bad = notAllDigits(time) | notAllDigits(lettersAsZero(load64(p + 9), BYTE_5)) |
                         notAllDigits(lettersAsZero(load64(p + 17), BYTES_6_7)) | notAllDigits(load64(p + 25)) |
                         notAllDigits(load64(p + 29));
    if (bad != 0) return false;
    const uint64_t t = digitPairs(time);
    const uint64_t lat = digitPairs(latitude);   // (10,11) (12,13) (0,15) (16,17)
    const uint64_t lon = digitPairs(longitude);  // (18,19) (20,21) (22,0) (0,25)
    const uint64_t alt = digitPairs(altitudes);  // (26,27) (28,29) (30,31) (32,33)
    fix.hours = static_cast<uint8_t>(pairAt(t, 0));
    fix.minutes = static_cast<uint8_t>(pairAt(t, 1));
    fix.seconds = static_cast<uint8_t>(pairAt(t, 2));
    fix.latDegrees = static_cast<uint8_t>(pairAt(t, 3));
    fix.latMinutes = static_cast<uint16_t>(digitAt(p, 9) * 10000 + pairAt(lat, 0) * 100 + pairAt(lat, 1));
    fix.lonDegrees = static_cast<uint8_t>(pairAt(lat, 2) * 100 + pairAt(lat, 3));
    fix.lonMinutes = static_cast<uint16_t>(pairAt(lon, 0) * 1000 + pairAt(lon, 1) * 10 + digitAt(p, 22));
    fix.pressureAltitude =
        static_cast<int16_t>(static_cast<uint16_t>(pairAt(lon, 3) * 10000 + pairAt(alt, 0) * 100 + pairAt(alt, 1)));
    fix.gpsAltitude =
        static_cast<int16_t>(static_cast<uint16_t>(pairAt(alt, 2) * 1000 + pairAt(alt, 3) * 10 + digitAt(p, 34)));
    const unsigned extension = digitAt(p, 35) * 10 + digitAt(p, 36);
    fix.flags = flagsFromLetters(p[14], p[23], p[24], p[37], static_cast<int>(extension & 0x0F));
    return true;
}

constexpr std::size_t EXTENDED_FIX_LINE_LENGTH = 38;
constexpr std::size_t OLDER_FIX_LINE_LENGTH = 32;

// A fix line of the length the converter writes, under the I record it writes, with digits
// in every number field: read in one go, as nearly every line of a flight is. False, with
// `fix` unchanged, for any other line.
bool readWrittenFixLine(const FlightReading& reading, std::string_view line, FixRecord& fix)
{
    const bool extended = line.size() == EXTENDED_FIX_LINE_LENGTH && reading.extensionStart == 36 &&
                          reading.extensionEnd == 37 && reading.eonColumn == 38;
    const bool older = line.size() == OLDER_FIX_LINE_LENGTH && reading.extensionStart == 31 &&
                       reading.extensionEnd == 32 && reading.eonColumn == 31;
    if (!extended && !older) return false;
    if (extended) return readExtendedFixColumns(line.data(), fix);
    // Digits in columns 2 to 14, 16 to 23 and from 26 to the extension value.
    const std::size_t lastDigit = extended ? 36 : 31;
    if (!digitsBetween(line, 1, 13) || !digitsBetween(line, 15, 22) || !digitsBetween(line, 25, lastDigit)) return false;
    const char* p = line.data();
    fix.hours = static_cast<uint8_t>(twoDigits(p + 1));
    fix.minutes = static_cast<uint8_t>(twoDigits(p + 3));
    fix.seconds = static_cast<uint8_t>(twoDigits(p + 5));
    fix.latDegrees = static_cast<uint8_t>(twoDigits(p + 7));
    fix.latMinutes = static_cast<uint16_t>(fiveDigits(p + 9));
    fix.lonDegrees = static_cast<uint8_t>(static_cast<unsigned>(p[15] - '0') * 100 + twoDigits(p + 16));
    fix.lonMinutes = static_cast<uint16_t>(fiveDigits(p + 18));
    fix.pressureAltitude = static_cast<int16_t>(static_cast<uint16_t>(fiveDigits(p + 25)));
    fix.gpsAltitude = extended ? static_cast<int16_t>(static_cast<uint16_t>(fiveDigits(p + 30))) : 0;
    const unsigned extension = twoDigits(p + (extended ? 35 : 30));
    // In the older layout the EON column is the extension's first digit: never "Y".
    fix.flags = flagsFromLetters(line[14], line[23], line[24], extended ? line[37] : line[30],
                                 static_cast<int>(extension & 0x0F));
    return true;
}

}  // namespace

void handleARecord(FlightReading& reading, std::string_view line)
{
    std::string_view maker = columns(line, 2, 3);
    if (maker.empty() || maker[0] != 'D') return;
    long column = 0;
    if (maker.size() >= 2 && maker[1] >= '0' && maker[1] <= '9') {
        column = 3;
    } else if (maker == "DRV") {
        column = 5;
    }
    long serial = 0;
    FieldCursor cursor = cursorAtColumn(line, column);
    if (column != 0 && readDecimal(cursor, 5, serial)) reading.serialNumber = static_cast<int32_t>(serial);
}

void handleFlightHRecord(FlightReading& reading, std::string_view line)
{
    if (columns(line, 2, 4) != "FDTE") return;
    long date[3];
    if (!readThreePairs(line, 6, date)) return;
    const unsigned long shortYear = static_cast<unsigned long>(date[2]);
    reading.flightDate.day = low8(date[0]);
    reading.flightDate.month = low8(date[1]);
    reading.flightDate.year = static_cast<uint16_t>(shortYear + (shortYear < YEAR_WINDOW_START ? 2000 : 1900));
}

void handleIRecord(FlightReading& reading, std::string_view line)
{
    reading.extensionStart = 0;
    reading.extensionEnd = 0;
    reading.eonColumn = 0;
    long groups = 0;
    FieldCursor countCursor = cursorAtColumn(line, 2);
    if (!readDecimal(countCursor, 2, groups)) return;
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
}

void handleERecord(FlightReading& reading, std::string_view line)
{
    std::string_view code = columns(line, 8, 3);
    if (code == "MRK" || code == "PEV") {
        reading.pendingRecord = FlightRecord{};
        storeLe16(reading.pendingRecord.bytes.data(), RECORD_PHOTO_MARK);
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
        reading.pendingRecord = toRecord(event);
    }
}

void handleBRecord(FlightReading& reading, std::string_view line)
{
    // A switch event's record is all in its E line; the B line after it is the one the
    // converter synthesises from a neighbour, which the comparison holds against it.
    FlightRecord record = reading.pendingRecord;
    if (recordKind(record) != RECORD_SWITCH) parseFixRecord(reading, line, record);
    reading.pendingRecord = FlightRecord{};
    storeRecord(reading, record);
}

void parseFixRecord(const FlightReading& reading, std::string_view line, FlightRecord& record)
{
    // Columns from 1 with the letter in column 1; the offsets below count from 0.
    FixRecord fix = fixView(record);
    if (readWrittenFixLine(reading, line, fix)) {
        record = toRecord(fix);
        return;
    }
    const bool older = line.size() < EXTENDED_FIX_TEXT_LENGTH + 1;
    fix.hours = low8(fixedDecimal(line, 1, 2));
    fix.minutes = low8(fixedDecimal(line, 3, 2));
    fix.seconds = low8(fixedDecimal(line, 5, 2));
    fix.latDegrees = low8(fixedDecimal(line, 7, 2));
    fix.latMinutes = static_cast<uint16_t>(fixedDigits(line, 9, 5));
    fix.lonDegrees = low8(fixedDecimal(line, 15, 3));
    fix.lonMinutes = static_cast<uint16_t>(fixedDigits(line, 18, 5));
    fix.pressureAltitude = static_cast<int16_t>(low16(fixedDecimal(line, 25, 5)));
    fix.gpsAltitude = older ? 0 : static_cast<int16_t>(low16(fixedDecimal(line, 30, 5)));
    const long extension = readExtensionValue(reading, line);
    fix.flags = flagsFromLetters(characterAt(line, 14), characterAt(line, 23), characterAt(line, 24),
                                 readEonLetter(reading, line), static_cast<int>(extension & 0x0F));
    record = toRecord(fix);  // the kind stays as the view read it
}

uint16_t rebuiltContainerVersion(const FlightReading& reading)
{
    return reading.recordSize == RECORD_SIZE_OLDER ? OLDER_FORM_LAST_VERSION
                                                    : static_cast<uint16_t>(OLDER_FORM_LAST_VERSION + 1);
}

FlightStream rebuiltFlightStream(const FlightReading& reading)
{
    FlightStream stream;
    stream.serialNumber = reading.serialNumber;
    stream.flightDate = reading.flightDate;
    stream.gpsDatum = WRITTEN_GPS_DATUM;
    stream.containerVersion = rebuiltContainerVersion(reading);
    stream.recordSize = static_cast<uint8_t>(reading.recordSize);
    stream.records = std::span<const FlightRecord>(reading.records.data(),
                                                   std::min(reading.recordCount, reading.records.size()));
    return stream;
}
