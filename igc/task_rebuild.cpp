#include "task_rebuild.h"

#include <algorithm>

#include "byte_order.h"
#include "field_scan.h"
#include "fixed_fields.h"

namespace {

struct TextKey {
    std::string_view key;
    int64_t valueColumn;
    int slot;
};

constexpr TextKey TEXT_KEYS[] = {
    {"FPLT", 12, SLOT_PILOT},     {"FGTY", 17, SLOT_GLIDER_TYPE}, {"FCCL", 23, SLOT_COMPETITION_CLASS},
    {"FGID", 15, SLOT_GLIDER_ID}, {"FTOT", 17, SLOT_TASK_TYPE},   {"FTOS", 18, SLOT_START_TYPE},
};
constexpr std::string_view FLIGHT_NUMBER_KEY = "FFNO";
constexpr int64_t FLIGHT_NUMBER_COLUMN = 15;
constexpr std::string_view FIRMWARE_KEY = "FRFW";
constexpr int64_t FIRMWARE_COLUMN = 22;

constexpr std::string_view TASK_HEADER_TEXT = "Flug-Aufgabe";
constexpr int64_t TASK_HEADER_TEXT_COLUMN = 26;
constexpr int64_t TURN_POINT_COUNT_COLUMN = 24;
constexpr int64_t LATITUDE_COLUMN = 2;
constexpr int64_t LONGITUDE_COLUMN = 10;
constexpr int64_t POINT_NAME_COLUMN = 24;

// The tail fields as the shared block layout places them.
constexpr std::size_t BLOCK_OFFSET_FLIGHT_NUMBER = offsetof(TaskBlock, flightNumber);
constexpr std::size_t BLOCK_OFFSET_FIRMWARE = offsetof(TaskBlock, firmwareVersion);
constexpr std::size_t BLOCK_OFFSET_DATE = offsetof(TaskBlock, flightDate);
constexpr std::size_t BLOCK_OFFSET_SERIAL = offsetof(TaskBlock, serialNumber);

// Copies `text` over the block from `offset` on, without a terminator. A text longer
// than the rest of its slot runs on into the following bytes, but never beyond the block.
void copyOverBlock(TaskBlock& block, std::size_t offset, std::string_view text)
{
    auto bytes = taskBlockBytes(block);
    if (offset >= bytes.size()) return;
    std::size_t count = std::min(text.size(), bytes.size() - offset);
    std::copy_n(text.begin(), count, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::size_t slotOffset(int slot, std::size_t character)
{
    return static_cast<std::size_t>(slot) * SLOT_SIZE + character;
}

// Reads degrees, thousandths of a minute and the hemisphere at `column` and writes them
// back as degrees, minutes, seconds and hemisphere. Fields the line does not supply are
// 0, a missing hemisphere a zero byte.
void copyCoordinate(TaskReading& task, std::size_t offset, std::string_view line, int64_t column, int degreeDigits)
{
    FieldCursor cursor = cursorAtColumn(line, column);
    int64_t degrees = 0;
    uint32_t thousandths = 0;
    char hemisphere = '\0';
    if (readDecimal(cursor, static_cast<std::size_t>(degreeDigits), degrees) && readUnsigned(cursor, 5, thousandths)) {
        readChars(cursor, std::span<char>(&hemisphere, 1));
    }
    const auto t = static_cast<uint16_t>(thousandths);
    const unsigned minutes = t / 1000u;
    const unsigned seconds = ((t % 1000u) + 2) * 3 / 50;
    // "%0*d%02u%02u" and the hemisphere.
    char text[16];
    FieldLine field = fieldLineIn(text);
    appendDecimal(field, static_cast<long>(degrees), degreeDigits);
    appendUnsigned(field, minutes, 2);
    appendUnsigned(field, seconds, 2);
    // A blank point's line may carry zero bytes for its hemispheres: it stands for the
    // vacant slot, whose letters they take.
    const std::size_t hemisphereAt = offset % SLOT_SIZE + field.length;
    appendChar(field, hemisphere != '\0' ? hemisphere : VACANT_POINT_SLOT[hemisphereAt]);
    if (!field.cut) copyOverBlock(task.block, offset, lineText(field));
}

// 0 to 5 for the text keys, 6 and 7 for the flight number and firmware keys,
// TASK_KEY_COUNT for any other key.
constexpr int TASK_KEY_COUNT = 8;
int taskKeyIndex(std::string_view key)
{
    for (int i = 0; i < 6; ++i) {
        if (TEXT_KEYS[i].key == key) return i;
    }
    if (key == FLIGHT_NUMBER_KEY) return 6;
    if (key == FIRMWARE_KEY) return 7;
    return TASK_KEY_COUNT;
}

// "%d.%d" from the value column: the major number whole, however many digits it has (a
// recorder's firmware 10.2 is written so), then the minor number after the point; a part
// without digits counts 0. Low 16 bits of the major plus 256 times the low 8 bits of the
// minor.
uint16_t firmwareVersionOf(std::string_view line)
{
    FieldCursor cursor = cursorAtColumn(line, FIRMWARE_COLUMN);
    int64_t major = 0;
    int64_t minor = 0;
    if (!readDecimal(cursor, 0, major)) major = 0;
    if (cursor.at < cursor.text.size() && cursor.text[cursor.at] == '.') {
        ++cursor.at;
        if (!readDecimal(cursor, 0, minor)) minor = 0;
    }
    const auto low = static_cast<uint16_t>(static_cast<uint64_t>(major));
    const auto high = static_cast<uint8_t>(static_cast<uint64_t>(minor));
    return static_cast<uint16_t>(low + high * 256);
}

void readTaskPoint(TaskReading& task, std::string_view line)
{
    task.taskSeen = true;
    if (!task.headerSeen) return;
    const int index = task.taskPointIndex;
    const int slot = slotForTaskPoint(index, task.turnPointCount);
    if (task.taskPointIndex < INT16_MAX) ++task.taskPointIndex;
    if (slot > SLOT_FINISH) return;
    copyCoordinate(task, slotOffset(slot, POINT_LATITUDE_AT), line, LATITUDE_COLUMN, 2);
    copyCoordinate(task, slotOffset(slot, POINT_LONGITUDE_AT), line, LONGITUDE_COLUMN, 3);
    copyOverBlock(task.block, slotOffset(slot, 0), textFromColumn(line, POINT_NAME_COLUMN));
}

}  // namespace

bool isTaskKey(std::string_view key) { return taskKeyIndex(key) < TASK_KEY_COUNT; }

void handleTaskHRecord(TaskReading& task, std::string_view line)
{
    std::string_view key = textFromColumn(line, 2).substr(0, 4);
    task.taskSeen = true;
    auto bytes = taskBlockBytes(task.block);
    for (const TextKey& text : TEXT_KEYS) {
        if (text.key == key) {
            copyOverBlock(task.block, slotOffset(text.slot, 0), textFromColumn(line, text.valueColumn));
            return;
        }
    }
    if (key == FLIGHT_NUMBER_KEY) {
        int64_t number = 0;
        FieldCursor cursor = cursorAtColumn(line, FLIGHT_NUMBER_COLUMN);
        if (readDecimal(cursor, 0, number)) {
            storeLe16(bytes.data() + BLOCK_OFFSET_FLIGHT_NUMBER, static_cast<uint16_t>(static_cast<uint64_t>(number)));
        }
    } else if (key == FIRMWARE_KEY) {
        storeLe16(bytes.data() + BLOCK_OFFSET_FIRMWARE, firmwareVersionOf(line));
    }
}

void handleCRecord(TaskReading& task, std::string_view line)
{
    if (textFromColumn(line, TASK_HEADER_TEXT_COLUMN) != TASK_HEADER_TEXT) {
        readTaskPoint(task, line);
        return;
    }
    int64_t count = 0;
    FieldCursor cursor = cursorAtColumn(line, TURN_POINT_COUNT_COLUMN);
    readDecimal(cursor, 2, count);
    task.turnPointCount = static_cast<int16_t>(count);
    task.taskPointIndex = 0;
    task.headerSeen = true;
    task.taskSeen = true;
}

int slotForTaskPoint(int taskPointIndex, int turnPointCount)
{
    if (taskPointIndex == 0) return SLOT_TAKEOFF;
    if (taskPointIndex == 1) return SLOT_START;
    if (taskPointIndex == turnPointCount + 2) return SLOT_FINISH;
    if (taskPointIndex == turnPointCount + 3) return SLOT_FINISH;
    return taskPointIndex + 6;
}

void completeTaskTail(TaskBlock& block, const FlightDate& flightDate, int32_t serialNumber)
{
    auto bytes = taskBlockBytes(block);
    bytes[BLOCK_OFFSET_DATE] = flightDate.day;
    bytes[BLOCK_OFFSET_DATE + 1] = flightDate.month;
    storeLe16(bytes.data() + BLOCK_OFFSET_DATE + 2, flightDate.year);
    storeLe32(bytes.data() + BLOCK_OFFSET_SERIAL, static_cast<uint32_t>(serialNumber));
}
