#pragma once
// The pilot's signed task declaration (956 bytes), its older 408-byte layout, and the
// task points decoded from it for the IGC C records.
#include <cstddef>
#include <cstdint>
#include <span>

#include "byte_order.h"

constexpr std::size_t SLOT_COUNT = 23;
constexpr std::size_t SLOT_SIZE = 41;  // 40 characters and a terminator
constexpr std::size_t SLOT_TEXT_LENGTH = 40;
constexpr std::size_t TASK_BLOCK_SIZE = 956;
constexpr std::size_t TASK_TAIL_OFFSET = 943;  // fill byte, date, flight number, serial, firmware
constexpr std::size_t TASK_TAIL_SIZE = 13;

constexpr int SLOT_PILOT = 0;
constexpr int SLOT_GLIDER_TYPE = 1;
constexpr int SLOT_COMPETITION_CLASS = 2;
constexpr int SLOT_GLIDER_ID = 3;
constexpr int SLOT_TASK_TYPE = 4;
constexpr int SLOT_TAKEOFF = 5;
constexpr int SLOT_START_TYPE = 6;
constexpr int SLOT_START = 7;
constexpr int SLOT_TURNPOINT = 8;  // first of the 14 turn point slots
constexpr int SLOT_TURNPOINT_LAST = 21;
constexpr int SLOT_FINISH = 22;

// Characters of a point slot, counted from 0.
constexpr std::size_t POINT_NAME_LENGTH = 20;
constexpr std::size_t POINT_LATITUDE_AT = 21;   // "DDMMSS" then the hemisphere at 27
constexpr std::size_t POINT_LONGITUDE_AT = 29;  // "DDDMMSS" then the hemisphere at 36

// The recorder's vacant point slot: 21 blanks, "000000N", a blank, "0000000E", 3 blanks.
constexpr char VACANT_POINT_SLOT[SLOT_SIZE] = "                     000000N 0000000E   ";
static_assert(sizeof(VACANT_POINT_SLOT) == SLOT_SIZE);

struct FlightDate {
    uint8_t day;
    uint8_t month;
    uint16_t year;  // the full year
};
static_assert(sizeof(FlightDate) == 4);

#pragma pack(push, 1)
struct TaskBlock {
    char slots[SLOT_COUNT][SLOT_SIZE];
    uint8_t fill;
    FlightDate flightDate;
    int16_t flightNumber;
    int32_t serialNumber;
    uint16_t firmwareVersion;  // low byte major, high byte minor
};

struct OldTaskBlock {
    char strings[12][33];
    FlightDate flightDate;
    int16_t flightNumber;
    int32_t serialNumber;
    uint16_t firmwareVersion;
};
#pragma pack(pop)

static_assert(sizeof(TaskBlock) == TASK_BLOCK_SIZE);
static_assert(offsetof(TaskBlock, slots) == 0);
static_assert(offsetof(TaskBlock, fill) == TASK_TAIL_OFFSET);
static_assert(offsetof(TaskBlock, flightDate) == 944);
static_assert(offsetof(TaskBlock, flightNumber) == 948);
static_assert(offsetof(TaskBlock, serialNumber) == 950);
static_assert(offsetof(TaskBlock, firmwareVersion) == 954);
static_assert(TASK_TAIL_OFFSET + TASK_TAIL_SIZE == TASK_BLOCK_SIZE);

constexpr std::size_t OLD_TASK_BLOCK_SIZE = 408;
constexpr std::size_t OLD_TASK_STRING_SIZE = 33;
constexpr std::size_t OLD_TASK_TAIL_OFFSET = 396;
constexpr int OLD_TASK_FINISH_STRING = 11;
static_assert(sizeof(OldTaskBlock) == OLD_TASK_BLOCK_SIZE);
static_assert(offsetof(OldTaskBlock, flightDate) == OLD_TASK_TAIL_OFFSET);
static_assert(offsetof(OldTaskBlock, flightNumber) == 400);
static_assert(offsetof(OldTaskBlock, serialNumber) == 402);
static_assert(offsetof(OldTaskBlock, firmwareVersion) == 406);

constexpr bool isTextSlot(int slot) { return slot <= SLOT_TASK_TYPE || slot == SLOT_START_TYPE; }

// The blocks as the bytes that are signed and digested.
std::span<uint8_t, TASK_BLOCK_SIZE> taskBlockBytes(TaskBlock& block);
std::span<const uint8_t, TASK_BLOCK_SIZE> taskBlockBytes(const TaskBlock& block);
std::span<uint8_t, OLD_TASK_BLOCK_SIZE> oldTaskBlockBytes(OldTaskBlock& block);

// The block before any field is known: text slots blank, point slots vacant,
// every slot terminated, the tail zero. The verifier starts from it.
TaskBlock blankTaskBlock();

struct TaskPoint {
    int16_t pointNumber;
    uint8_t latDeg;
    uint8_t latMin;
    uint8_t latSec;
    char latHem;
    uint8_t lonDeg;
    uint8_t lonMin;
    uint8_t lonSec;
    char lonHem;
    char pointName[POINT_NAME_LENGTH + 1];
};

// Entries of the TaskPoint table.
constexpr std::size_t TASK_POINT_TABLE_SIZE = 20;
constexpr int TASK_POINT_TAKEOFF = 0;
constexpr int TASK_POINT_START = 1;
constexpr int TASK_POINT_FINISH = 2;
constexpr int TASK_POINT_FIRST_TURN = 3;  // entry = slot - 5 for slots 8 to 21
constexpr int TURN_POINT_SLOTS = SLOT_TURNPOINT_LAST - SLOT_TURNPOINT + 1;
