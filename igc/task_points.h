#pragma once
// The task as the IGC file shows it: the signed TaskBlock, its point slots decoded into
// the TaskPoint table for the C records, and the slots without their trailing blanks for
// the H records. The converter decodes the block it read from the task container, the
// verifier the block it rebuilt from the file; both then write the same lines.
#include <cstdint>
#include <string_view>

#include "task_block.h"

struct TaskState {
    TaskBlock block;
    OldTaskBlock oldBlock;
    TaskPoint points[TASK_POINT_TABLE_SIZE];
    int16_t turnPointCount;
    bool taskPresent;  // set once the task container was read and its signature accepted
};

// All zero, as at program start.
TaskState emptyTaskState();

// The characters of slot `slot` up to its terminator, at most 40; a slot without one
// ends with its 40 characters, never in the next slot.
std::string_view slotText(const TaskBlock& block, int slot);

// Decodes slot `slot` into TaskPoint `entry`; a filled slot is counted in turnPointCount
// whether or not its coordinates can be read.
void parseTaskPoint(TaskState& task, int slot, int entry);
// Takeoff, start and finish into entries 0 to 2, then turnPointCount from 0 over the turn
// point slots 8 to 21 into entries 3 to 16 (no compaction: a vacant slot leaves a gap).
void parseTaskPoints(TaskState& task);
// From character 39 of each slot downwards, blanks become terminators up to the first
// character that is not a blank.
void trimTaskSlots(TaskState& task);
