#pragma once
// Rebuilding the signed flight stream from the A, H, I, E and B lines of an IGC file:
// the serial number, the date and the datum byte, then every FlightRecord as stored.
// The bytes go to a StreamSink, which the driver connects to MD5.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console.h"
#include "flight_record.h"
#include "igc_line_reader.h"
#include "task_block.h"

// Digested for every line the converter never writes and for a synthesised B line that
// does not match what the converter would have synthesised. An unaltered file never
// digests it; its only job is to make the digest of an altered one differ, so it must
// not be a byte that the line it displaces could have digested in its place:
// - not 100, the datum byte of "HFDTM100", or an HFDTM record could be swapped for a
//   marker line (and an unreadable HFDTM would pass);
// - not 0 or 0xFF, the bytes of a zero serial number (four marker lines in place of
//   "ADRV00000") and of serial -1 or other negative fill;
// - not 0..2, the low byte of every record kind;
// - not 7 or 8, the high byte of every year the date window gives: "HFDTE080856"
//   digests 08 08 08 08 and could be swapped for four marker lines;
// - not a plausible datum number (the datum codes end far below 200).
// 0xF5 is none of these.
constexpr uint8_t MARKER_BYTE = 0xF5;

// What checkSwitchFix adds to eventHours when the synthesised B line's time differs
// from the E line's. An E line's two hour digits read only as -9 to 99, so hours of a
// signed record (0 to 99) moved by 128 lie in 128 to 227: no E line can give them, and
// an E line with altered hours followed by the untouched B line can never rebuild the
// signed record.
constexpr uint8_t SWITCH_TIME_MISMATCH = 128;

// Columns 8 to 38 of the B line the converter synthesises when a switch event has no
// fix to take its data from.
constexpr std::string_view EMPTY_FIX_TAIL = "0000000N00000000EV000000000000N";
constexpr long FIX_DATA_COLUMN = 8;

// Where the rebuilt stream goes: the driver feeds MD5, tests capture the bytes.
struct StreamSink {
    void (*consume)(void* target, std::span<const uint8_t> bytes) = nullptr;
    void* target = nullptr;
};

struct FlightReading {
    StreamSink sink;
    bool showProgress = false;  // print the spinner on standard output

    FlightRecord currentRecord{};   // its kind is the pending state
    FlightRecord previousRecord{};  // a copy of the last record digested
    bool anyRecordDigested = false;
    LineText previousFixLine;
    LineText markTime;  // the time columns of the E line that announced a photo mark
    uint16_t bLineCount = 0;
    ProgressSpinner spinner;

    uint16_t recordSize = RECORD_SIZE_EXTENDED;
    int16_t extensionStart = 0;  // columns of the extension value; 0: none declared
    int16_t extensionEnd = 0;
    int16_t eonColumn = 0;       // column of the EON letter; 0: none declared

    int32_t serialNumber = 0;
    FlightDate flightDate{};  // zero until an HFDTE record is read
    bool datumRecordSeen = false;
};

void digestBytes(FlightReading& reading, std::span<const uint8_t> bytes);
void digestMarker(FlightReading& reading);

// The handlers take the line as read, its record letter in column 1.
void handleARecord(FlightReading& reading, std::string_view line);
// The flight keys of the H records: FDTE, FDTM and every other key beginning with F
// that is not a task key (the caller hands the task keys to the task rebuilding). Only
// the first FDTM record, read before any fix line, digests its datum byte; any other
// digests the marker.
void handleFlightHRecord(FlightReading& reading, std::string_view line);
// Declares the extension columns and the record size; an I record after the first fix
// line digests the marker as well.
int parseIRecord(FlightReading& reading, std::string_view line);
// Announces the next record: a photo mark (MRK, PEV) or a switch event (PON, POF) whose
// time and stamps the line gives; time or stamp fields it does not supply are 0. Any
// other code digests the marker.
void handleERecord(FlightReading& reading, std::string_view line);
void handleBRecord(FlightReading& reading, std::string_view line);
void handleMarkerLine(FlightReading& reading);
// The end-of-file step: the final switch-on guard.
void finishFlightStream(FlightReading& reading);

// Fills every field of `record` but its kind from a fix line. Fields the line does not
// supply are 0 and letters it does not supply leave their flag clear. False when a number
// lies outside what its field can hold (the record then has the value's low bits): the
// caller digests the marker for such a line.
bool parseFixRecord(const FlightReading& reading, std::string_view line, FlightRecord& record);
// True when a B line has the length and letters the converter writes: 38 characters
// with "N"/"S", "E"/"W", "A"/"V" and "Y"/"N" in columns 15, 24, 25 and 38, or 32
// characters (the older layout) with the first three. The reading of the fields lets any
// other letter stand for the clear flag and passes over text after them; the B handler
// digests the marker for any other line, so that such a line does not pass for the
// signed one.
bool isFixLineAsWritten(std::string_view line);

// The time columns (2 to 7) of a line; shorter when the line is.
std::string_view timeColumns(std::string_view line);

// Holds a synthesised B line's time against the switch record's event time; on any
// difference moves eventHours by SWITCH_TIME_MISMATCH.
void checkSwitchFix(std::string_view line, FlightRecord& record);

// Columns 8 to 38 of the B line the converter synthesises from the record of `fixLine`:
// the line's own columns in the extended layout; in the older layout its position,
// letters and pressure altitude, a zero GPS altitude, its extension value and "N".
LineText synthesisedFixTail(std::string_view fixLine);
