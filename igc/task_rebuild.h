#pragma once
// Laying the task H records and the C records of an IGC file back over the blank
// TaskBlock, and completing its tail from the flight's own records.
#include <cstdint>
#include <span>
#include <string_view>

#include "task_block.h"

struct TaskReading {
    TaskBlock block = blankTaskBlock();
    // Set by any task record: a task H record, the C header record, and a task point
    // record, which without a header writes nothing into the block.
    bool taskSeen = false;
    bool headerSeen = false;
    int16_t turnPointCount = 0;
    int16_t taskPointIndex = 0;  // task point records since the last header
};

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
