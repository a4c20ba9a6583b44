#include "task_points.h"

#include <algorithm>
#include <cstring>

#include "field_scan.h"

namespace {

struct Coordinate {
    int64_t degrees;
    int64_t minutes;
    int64_t seconds;
    char hemisphere;
};

// "%2d%2d%2d%1c" (with "%3d" for the longitude's degrees) the way sscanf reads the slot's
// text: the end of the text is the end of the input.
bool scanCoordinate(std::string_view text, std::size_t degreeWidth, Coordinate& c)
{
    FieldCursor cursor{text, 0};
    return scanDecimal(cursor, degreeWidth, c.degrees) && scanDecimal(cursor, 2, c.minutes) &&
           scanDecimal(cursor, 2, c.seconds) && readChars(cursor, std::span<char>(&c.hemisphere, 1));
}

// The characters of slot `slot` from character `at` up to the first terminator at or after
// it: what a coordinate is read from. A terminator inside the name before it does not
// hide the coordinates, which stand at their columns whatever the name holds.
std::string_view fieldText(const TaskBlock& block, int slot, std::size_t at)
{
    const char* text = block.slots[slot] + at;
    return {text, static_cast<std::size_t>(std::find(text, block.slots[slot] + SLOT_SIZE, '\0') - text)};
}

bool holdsPoint(const TaskBlock& block, int slot)
{
    const char* raw = block.slots[slot];
    if (raw[0] == '\0') return false;  // empty slot
    if (raw[0] != ' ' || raw[1] != ' ') return true;
    // A name of blanks, or one that begins with two, is still a point when the slot has
    // its coordinates: the C record carries it with the name as it stands. The recorder's
    // vacant pattern has coordinates too, all zero, and holds no point.
    Coordinate c;
    return std::string_view(raw, SLOT_TEXT_LENGTH) != std::string_view(VACANT_POINT_SLOT, SLOT_TEXT_LENGTH) &&
           scanCoordinate(fieldText(block, slot, POINT_LATITUDE_AT), 2, c);
}

}  // namespace

TaskState emptyTaskState()
{
    TaskState task;
    std::memset(&task, 0, sizeof task);
    return task;
}

std::string_view slotText(const TaskBlock& block, int slot)
{
    const char* text = block.slots[slot];
    return {text, static_cast<std::size_t>(std::find(text, text + SLOT_TEXT_LENGTH, '\0') - text)};
}

void parseTaskPoint(TaskState& task, int slot, int entry)
{
    if (!holdsPoint(task.block, slot)) return;
    ++task.turnPointCount;

    TaskPoint& point = task.points[entry];
    Coordinate c;
    if (!scanCoordinate(fieldText(task.block, slot, POINT_LATITUDE_AT), 2, c)) return;
    point.latDeg = static_cast<uint8_t>(c.degrees);
    point.latMin = static_cast<uint8_t>(c.minutes);
    point.latSec = static_cast<uint8_t>(c.seconds);
    point.latHem = c.hemisphere;
    if (!scanCoordinate(fieldText(task.block, slot, POINT_LONGITUDE_AT), 3, c)) return;
    point.lonDeg = static_cast<uint8_t>(c.degrees);
    point.lonMin = static_cast<uint8_t>(c.minutes);
    point.lonSec = static_cast<uint8_t>(c.seconds);
    point.lonHem = c.hemisphere;

    std::string_view text = slotText(task.block, slot);
    std::size_t nameLength = std::min(text.size(), POINT_NAME_LENGTH);
    std::memset(point.pointName, 0, sizeof point.pointName);
    std::memcpy(point.pointName, text.data(), nameLength);
    for (int i = static_cast<int>(POINT_NAME_LENGTH) - 1; i >= 0 && point.pointName[i] == ' '; --i) {
        point.pointName[i] = '\0';
    }
}

void parseTaskPoints(TaskState& task)
{
    parseTaskPoint(task, SLOT_TAKEOFF, TASK_POINT_TAKEOFF);
    parseTaskPoint(task, SLOT_START, TASK_POINT_START);
    parseTaskPoint(task, SLOT_FINISH, TASK_POINT_FINISH);
    // The turn points in their order, without the vacant slots between them: the C
    // records list entries 3 to turnPointCount + 2, so a gap would stand there as a point
    // of zeros and cost the last turn point its line.
    task.turnPointCount = 0;
    for (int slot = SLOT_TURNPOINT; slot <= SLOT_TURNPOINT_LAST; ++slot) {
        parseTaskPoint(task, slot, TASK_POINT_FIRST_TURN + task.turnPointCount);
    }
}

void trimTaskSlots(TaskState& task)
{
    for (auto& slot : task.block.slots) {
        for (int i = static_cast<int>(SLOT_TEXT_LENGTH) - 1; i >= 0 && slot[i] == ' '; --i) slot[i] = '\0';
    }
}

void prepareWrittenTask(TaskState& task)
{
    std::memset(task.points, 0, sizeof task.points);
    task.turnPointCount = 0;
    parseTaskPoints(task);
    trimTaskSlots(task);
    task.taskPresent = true;
}

TaskState writtenTaskOf(const TaskBlock& block)
{
    TaskState task = emptyTaskState();
    task.block = block;
    prepareWrittenTask(task);
    return task;
}
