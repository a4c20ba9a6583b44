#pragma once
// The IGC writer: the flight and its task as IGC text, A, H, I, C, B, E and G records in
// that order, every line ending in carriage return and line feed on every platform. The
// verifier reads exactly these lines back, so every column and letter here is fixed.
#include <cstdint>
#include <span>
#include <string>

#include "flight_record.h"
#include "output_file.h"
#include "signature.h"
#include "task_block.h"
#include "task_decoding.h"

// Statuses of writeIgcFile and writeIgcRecords.
constexpr int16_t IGC_WRITTEN = 0;
constexpr int16_t IGC_UNKNOWN_RECORD = 2;  // a record whose kind is not 0, 1 or 2; nothing is left
constexpr int16_t IGC_CANNOT_WRITE = 8;    // the output cannot be created or written

struct IgcInput {
    int32_t serialNumber = 0;
    FlightDate flightDate{};
    uint16_t containerVersion = 0;  // above 256: the extended form
    uint16_t recordCount = 0;
    std::span<const FlightRecord> flightBuffer{};  // at least recordCount slots
    const SignatureBlock* flightSignature = nullptr;
    const SignatureBlock* taskSignature = nullptr;
    const PublicKey* key = nullptr;
    const TaskState* task = nullptr;  // null or not taskPresent: no task records
};

// Writes every line into `sink`, the progress spinner (one character and a backspace every
// 128 records) to standard output. Returns IGC_WRITTEN, or IGC_UNKNOWN_RECORD at a record
// of another kind (the lines of the records before it are in the sink, no G records).
// A failed write shows in sink.failed.
int16_t writeIgcRecords(IgcSink& sink, const IgcInput& input);

// The C records: the header line with turnPointCount, then takeoff, start, the turn points,
// finish and the finish again as landing.
void writeTaskRecords(IgcSink& sink, const TaskState& task);
// The C line of TaskPoint `index`. An entry the task decoding never filled has the
// hemisphere letters "N" and "E" instead of zero bytes, so the line stays text.
void writeTaskPointLine(IgcSink& sink, const TaskState& task, int index);

// True when every H and C record that the task gives is text: no control byte
// (isControlByte) before its CR LF, so that every IGC reader splits the file into the
// lines written. The records are rendered as writeIgcRecords would write them, the slot
// texts and the point names and hemisphere letters as they stand; nothing is written.
bool taskRecordsAreText(const TaskState& task);

// Thousandths of a minute from minutes and seconds, the fraction dropped, as 16 bits.
uint16_t thousandthsOfMinute(uint8_t minutes, uint8_t seconds);

// The complete IGC file at `outputPath`: written into a temporary file beside it, which
// replaces `outputPath` only when every line was written and the file closed without
// error. Returns IGC_WRITTEN, IGC_CANNOT_WRITE (the target is left as it was) or
// IGC_UNKNOWN_RECORD (no file is left either).
int16_t writeIgcFile(const std::string& outputPath, const IgcInput& input);
