#pragma once
// The converter's task state and how the task container's payloads become it: a tag 11
// TaskBlock is stored as read, a tag 10 OldTaskBlock is converted into one; each payload
// is digested exactly as read. After the task signature is accepted the point slots are
// decoded into the TaskPoint table for the C records, and the slots lose their trailing
// blanks for the H records.
#include <cstdint>

#include "dsf_input.h"
#include "md5.h"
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

// Tag 11: 956 bytes into the TaskBlock, then those 956 bytes into the digest. A payload
// cut short by the end of the file keeps the rest of the block as it was.
void readTaskBlockPayload(DsfInput& input, TaskState& task, Md5Context& digest);
// Tag 10: 408 bytes into the OldTaskBlock, into the digest, then converted: the tail to
// the TaskBlock tail, strings 0 to 9 into slots 0 to 9 and string 11 into the finish slot,
// each as "%-40.40s" (string 10 has no slot).
void readOldTaskPayload(DsfInput& input, TaskState& task, Md5Context& digest);
void convertOldTaskBlock(TaskState& task);

// Decodes slot `slot` into TaskPoint `entry`; a filled slot is counted in turnPointCount
// whether or not its coordinates can be read.
void parseTaskPoint(TaskState& task, int slot, int entry);
// Takeoff, start and finish into entries 0 to 2, then turnPointCount from 0 over the turn
// point slots 8 to 21 into entries 3 to 16 (no compaction: a vacant slot leaves a gap).
void parseTaskPoints(TaskState& task);
// From character 39 of each slot downwards, blanks become terminators up to the first
// character that is not a blank.
void trimTaskSlots(TaskState& task);
