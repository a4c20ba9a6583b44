/*
 * Reads task payloads of two layouts into one TaskState, so that later code finds the task in the
 * newer block either way. Each reader counts the block, fills its struct from the input and
 * digests that struct; the older layout is then converted from the separate block it was read
 * into.
 */
#include "task_decoding.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

namespace {

// The slot text up to its terminator, at most 40 characters, blank-padded to 40 and
// terminated: the "%-40.40s" of the older layout's strings. An unterminated string runs
// on into the next one, but never beyond the 408-byte block.
void writePaddedSlot(TaskBlock& block, int slot, const OldTaskBlock& old, int string)
{
    const char* source = old.strings[string];
    // From string k on, 408 minus k string sizes remain, which bounds the search where a late
    // string has no terminator.
    std::size_t room = sizeof(OldTaskBlock) - static_cast<std::size_t>(string) * OLD_TASK_STRING_SIZE;
    std::size_t limit = std::min(SLOT_TEXT_LENGTH, room);
    std::size_t length = static_cast<std::size_t>(std::find(source, source + limit, '\0') - source);
    // Blanks go in first and the text over them: "ABC" keeps 37 blanks, an empty string gives 40.
    std::memset(block.slots[slot], ' ', SLOT_TEXT_LENGTH);
    std::memcpy(block.slots[slot], source, length);
    block.slots[slot][SLOT_TEXT_LENGTH] = '\0';
}

void countTaskBlock(TaskState& task, bool olderLayout)
{
    // Stops at 255, since one more step would wrap the count to 0.
    if (task.blocksRead < UINT8_MAX) ++task.blocksRead;
    task.olderLayout = olderLayout;
}

}  // namespace

void readTaskBlockPayload(ByteSource& input, TaskState& task, Md5Context& digest)
{
    countTaskBlock(task, false);
    readBytes(input, taskBlockBytes(task.block));
    // Takes the whole block, so after a short read the bytes kept from before are digested too.
    md5UpdateBytes(digest, taskBlockBytes(task.block));
}

void readOldTaskPayload(ByteSource& input, TaskState& task, Md5Context& digest)
{
    countTaskBlock(task, true);
    readBytes(input, oldTaskBlockBytes(task.oldBlock));
    md5UpdateBytes(digest, oldTaskBlockBytes(task.oldBlock));
    convertOldTaskBlock(task);
}

void convertOldTaskBlock(TaskState& task)
{
    // Both tails must have the same length, or the copy would overrun one block or leave part of
    // the other unfilled.
    static_assert(TASK_BLOCK_SIZE - (TASK_TAIL_OFFSET + 1) == OLD_TASK_BLOCK_SIZE - OLD_TASK_TAIL_OFFSET);
    std::memcpy(taskBlockBytes(task.block).data() + TASK_TAIL_OFFSET + 1,
                oldTaskBlockBytes(task.oldBlock).data() + OLD_TASK_TAIL_OFFSET,
                OLD_TASK_BLOCK_SIZE - OLD_TASK_TAIL_OFFSET);
    for (int k = 0; k <= 9; ++k) writePaddedSlot(task.block, k, task.oldBlock, k);
    writePaddedSlot(task.block, SLOT_FINISH, task.oldBlock, OLD_TASK_FINISH_STRING);
}
