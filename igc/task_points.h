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
    // The task payloads (tag 10 and tag 11) the container held, each one digested, counted
    // up to 255; whether the last was of the older layout.
    uint8_t blocksRead;
    bool olderLayout;
};

// All zero, as at program start.
TaskState emptyTaskState();

// The characters of slot `slot` up to its terminator, at most 40; a slot without one
// ends with its 40 characters, never in the next slot.
std::string_view slotText(const TaskBlock& block, int slot);

// Decodes slot `slot` into TaskPoint `entry`; a slot that holds a point is counted in
// turnPointCount whether or not its coordinates can be read. A slot holds no point when
// it is empty (a terminator first), when it is the vacant pattern, or when its first two
// characters are blanks and it has no latitude that reads.
void parseTaskPoint(TaskState& task, int slot, int entry);
// Takeoff, start and finish into entries 0 to 2, then turnPointCount from 0 over the turn
// point slots 8 to 21, the n-th point found into entry 2 + n: the vacant slots between
// turn points leave no gap among the entries.
void parseTaskPoints(TaskState& task);
// From character 39 of each slot downwards, blanks become terminators up to the first
// character that is not a blank.
void trimTaskSlots(TaskState& task);

// The task as the IGC file shows it, made from the signed block in `task`: the point
// slots decoded into a cleared TaskPoint table (at their fixed positions, so before the
// trimming), then the slots cut for the H records, and taskPresent set. The converter
// prepares the block it accepted with it, the verifier the block it rebuilt: the writer,
// the comparison with the file and the signed facts then see the same task. The other
// fields of `task` stay as they are.
void prepareWrittenTask(TaskState& task);
// The same for a block on its own, in a state otherwise empty.
TaskState writtenTaskOf(const TaskBlock& block);
