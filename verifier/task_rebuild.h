#pragma once
// Laying the task H records and the C records of an IGC file back over the blank
// TaskBlock, and completing its tail from the flight's own records.
#include <cstdint>
#include <span>
#include <string_view>

#include "igc_line_reader.h"
#include "task_block.h"

struct TaskReading {
    TaskBlock block = blankTaskBlock();
    bool taskSeen = false;     // set by any task H record and by the C header record
    bool headerSeen = false;   // task point records before the first header write nothing
    int16_t turnPointCount = 0;
    int16_t taskPointIndex = 0;  // task point records since the last header
    // Set by task records the converter never writes and the block alone could not tell
    // from the written ones: thousandths of a minute that are not whole seconds (many
    // such values give the same seconds back), a landing record that differs from the
    // finish record it repeats (both fill the finish slot, the later wins), a second
    // header record, a task H key that comes again (the later text wins).
    bool foreignRecord = false;
    bool orphanPointRecord = false;  // a task point record before any header record
    uint16_t keysSeen = 0;           // one bit per task H key
    LineText finishRecord;           // the finish record since the header, for the landing record
};

// True when the task records are the set the converter writes: each task H key at most
// once, one header record, after it exactly the turn point count plus four task point
// records (takeoff, start, the turn points, finish, landing) and none before it, nothing
// flagged as foreign. Otherwise the task stream digests a marker after the block.
bool taskRecordsAsWritten(const TaskReading& task);

// True when the last three digits of `thousandths` are whole seconds as the converter
// turns them into thousandths (seconds x 50 / 3, the fraction dropped).
bool isWholeSeconds(uint16_t thousandths);

// The H keys (columns 2 to 5) that belong to the task.
bool isTaskKey(std::string_view key);

// The handlers take the line as read, its record letter in column 1.
void handleTaskHRecord(TaskReading& task, std::string_view line);
void handleCRecord(TaskReading& task, std::string_view line);

// The slot a task point record goes to by its index since the header; a slot above
// SLOT_FINISH means the block has none for it.
int slotForTaskPoint(int taskPointIndex, int turnPointCount);

// Copies the flight's date and serial number into the tail before the block is digested.
void completeTaskTail(TaskBlock& block, const FlightDate& flightDate, int32_t serialNumber);

std::span<uint8_t, TASK_BLOCK_SIZE> taskBlockBytes(TaskBlock& block);
std::span<const uint8_t, TASK_BLOCK_SIZE> taskBlockBytes(const TaskBlock& block);
