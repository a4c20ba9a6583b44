#pragma once
// Rebuilding what the flight signature covers from the A, H, I, E and B lines of an IGC
// file: the serial number, the date, the record form, and every FlightRecord in order.
// The reading is lenient: a line of another form rebuilds whatever its fields give, and
// it is the comparison of the file with the lines written for the rebuilt data that
// finds it (expected_lines.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "byte_source.h"
#include "console.h"
#include "flight_record.h"
#include "signed_streams.h"
#include "task_block.h"

struct FlightReading {
    FlightRecord pendingRecord{};  // announced by an E line; its kind is the pending state
    uint16_t bLineCount = 0;
    ProgressSpinner spinner;  // shown when it has a console

    uint16_t recordSize = RECORD_SIZE_EXTENDED;
    int16_t extensionStart = 0;  // columns of the extension value; 0: none declared
    int16_t extensionEnd = 0;
    int16_t eonColumn = 0;  // column of the EON letter; 0: none declared
    // The length of the fix lines the converter writes when the I record is the one it
    // writes for the record size declared (EXTENDED_ or OLDER_FIX_LINE_LENGTH), else 0.
    uint8_t writtenFixLength = 0;

    int32_t serialNumber = 0;
    FlightDate flightDate{};  // zero until an HFDTE record is read

    // The records as rebuilt, as many as the converter's flight buffer holds; the B lines
    // of any further record are counted only (no file the converter writes has them).
    std::array<FlightRecord, FLIGHT_BUFFER_SLOTS> records{};
    std::size_t recordCount = 0;
    // The digest of the stream as rebuilt so far, taken while the fix lines are read; the
    // flight's digest is finished from it where it is that of the whole stream.
    RunningFlightDigest digest;
};

// The handlers take the line from its record letter on.
void handleARecord(FlightReading& reading, std::string_view line);
// The date record; the other flight H records rebuild nothing (the datum the file can
// carry is the one the converter writes, WRITTEN_GPS_DATUM).
void handleFlightHRecord(FlightReading& reading, std::string_view line);
// Declares the extension columns and the record size.
void handleIRecord(FlightReading& reading, std::string_view line);
// Announces the next record: a photo mark (MRK, PEV) or a switch event (PON, POF) with
// the time and stamps the line gives. Any other code announces nothing.
void handleERecord(FlightReading& reading, std::string_view line);
// A fix line, or the line that follows a switch event: one record.
void handleBRecord(FlightReading& reading, std::string_view line);

// Reads the fix lines of the form the converter writes under the I record it writes that
// come next in `source`, whole in the bytes at hand, as readIgcLine and handleBRecord would
// one after the other, up to the last record the buffer keeps; returns how many. 0, with
// nothing read, when the next line is no such line or the line after a switch event.
// Nearly every line of a flight is read here, and the running digest, started here from
// the stream as it stands at the first such line, is advanced beside the reading.
std::size_t readWrittenFixLinesAt(FlightReading& reading, ByteSource& source);

// Fills every field of `record` but its kind from a fix line whose fields stand in their
// columns; a field that does not is read as 0 (and its letter leaves the flag clear).
void parseFixRecord(const FlightReading& reading, std::string_view line, FlightRecord& record);

// The record form the file declares: the extended form unless the I record declares
// 14-byte records.
uint16_t rebuiltContainerVersion(const FlightReading& reading);

// What the flight signature covers, as rebuilt.
FlightStream rebuiltFlightStream(const FlightReading& reading);
