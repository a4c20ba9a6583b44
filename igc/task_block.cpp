/*
 * Builds the blank task declaration and gives access to both block layouts as raw bytes. The spans
 * are views, not copies: the block must outlive them, and writing through a mutable one changes
 * its fields.
 */
#include "task_block.h"

#include <cstring>

TaskBlock blankTaskBlock()
{
    TaskBlock block;
    std::memset(&block, 0, sizeof block);
    for (int slot = 0; slot < static_cast<int>(SLOT_COUNT); ++slot) {
        if (isTextSlot(slot)) {
            std::memset(block.slots[slot], ' ', SLOT_TEXT_LENGTH);
            block.slots[slot][SLOT_TEXT_LENGTH] = '\0';
        } else {
            // The constant is as long as a slot, so its terminator is copied with it.
            std::memcpy(block.slots[slot], VACANT_POINT_SLOT, SLOT_SIZE);
        }
    }
    return block;
}

std::span<uint8_t, TASK_BLOCK_SIZE> taskBlockBytes(TaskBlock& block)
{
    return std::span<uint8_t, TASK_BLOCK_SIZE>(reinterpret_cast<uint8_t*>(&block), TASK_BLOCK_SIZE);
}

std::span<const uint8_t, TASK_BLOCK_SIZE> taskBlockBytes(const TaskBlock& block)
{
    return std::span<const uint8_t, TASK_BLOCK_SIZE>(reinterpret_cast<const uint8_t*>(&block), TASK_BLOCK_SIZE);
}

std::span<uint8_t, OLD_TASK_BLOCK_SIZE> oldTaskBlockBytes(OldTaskBlock& block)
{
    return std::span<uint8_t, OLD_TASK_BLOCK_SIZE>(reinterpret_cast<uint8_t*>(&block), OLD_TASK_BLOCK_SIZE);
}
