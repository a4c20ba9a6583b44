#pragma once
// The IGC writer: the flight and its task as IGC text, A, H, I, C, B, E and G records in
// that order, every line ending in carriage return and line feed on every platform. This
// is the one definition of the file: the converter writes it, and the verifier renders
// the data it rebuilt from a file with it and holds the file's lines against the result.
#include <cstdint>
#include <span>
#include <string>

#include "console.h"
#include "flight_record.h"
#include "igc_sink.h"
#include "signature.h"
#include "task_block.h"
#include "task_points.h"

// Statuses of writeIgcFile and writeIgcRecords.
enum class WriteStatus : uint8_t {
    WRITTEN = 0,
    UNKNOWN_RECORD = 2,  // a record whose kind is not 0, 1 or 2; nothing is left
    CANNOT_WRITE = 8,    // the output cannot be created or written
};

// The datum number of the HFDTM record. The record is the same whatever the container's
// datum byte holds, so only a flight whose datum byte is this one can be checked from
// the file.
constexpr uint8_t WRITTEN_GPS_DATUM = 100;

// What an IGC file shows: the flight, its signatures and key, and the task.
struct IgcContent {
    int32_t serialNumber = 0;
    FlightDate flightDate{};
    uint16_t containerVersion = 0;  // above 256: the extended form
    uint16_t recordCount = 0;
    std::span<const FlightRecord> flightBuffer{};  // at least recordCount slots
    const SignatureBlock* flightSignature = nullptr;
    const SignatureBlock* taskSignature = nullptr;
    const PublicKey* key = nullptr;
    const TaskState* task = nullptr;  // null or not taskPresent: no task records
    ConsoleSink* progress = nullptr;  // where the spinner goes while records are written; none: no spinner
};

// Writes every line into `sink` and, with a progress sink, the progress spinner (one
// character and a backspace every 128 records) to its standard output. Returns WriteStatus::WRITTEN, or
// WriteStatus::UNKNOWN_RECORD at a record of another kind (the lines of the records before it are in the sink, no G
// records). A failed write shows in sink.failed().
[[nodiscard]] WriteStatus writeIgcRecords(IgcSink& sink, const IgcContent& content);

// The eight H records of the task: its six text slots (as they stand, up to their
// terminator), the flight number and the firmware version.
void writeTaskHeaderRecords(IgcSink& sink, const TaskBlock& block);
// The C records: the header line with turnPointCount, then takeoff, start, the turn points,
// finish and the finish again as landing.
void writeTaskRecords(IgcSink& sink, const TaskState& task);
// The C line of TaskPoint `index`. An entry the task decoding never filled (a blank or
// unreadable point) holds zero bytes for its hemispheres; this writer puts the letters
// "N" and "E" there so that the line stays text, and offers the sink the form with the
// zero bytes as the other writer's choice.
void writeTaskPointLine(IgcSink& sink, const TaskState& task, int index);

// True when every H and C record that the task gives is text: no control byte
// (isControlByte) before its CR LF, so that every IGC reader splits the file into the
// lines written. The records are rendered as writeIgcRecords would write them, the slot
// texts and the point names and hemisphere letters as they stand; nothing is written.
bool taskRecordsAreText(const TaskState& task);

// Thousandths of a minute from minutes and seconds, the fraction dropped, as 16 bits.
uint16_t thousandthsOfMinute(uint8_t minutes, uint8_t seconds);
