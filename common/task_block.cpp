/*
 * Builds an empty task block whose slots already hold their blank form.
 */
#include "task_block.h"

#include <cstring>

TaskBlock blankTaskBlock()
{
    TaskBlock block;
    // Gives a defined value to any byte the loop below does not fill.
    std::memset(&block, 0, sizeof block);
    for (int slot = 0; slot < static_cast<int>(SLOT_COUNT); ++slot) {
        if (isTextSlot(slot)) {
            std::memset(block.slots[slot], ' ', SLOT_TEXT_LENGTH);
            block.slots[slot][SLOT_TEXT_LENGTH] = '\0';
        } else {
            std::memcpy(block.slots[slot], VACANT_POINT_SLOT, SLOT_SIZE);
        }
    }
    return block;
}
