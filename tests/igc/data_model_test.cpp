#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "flight_record.h"
#include "task_block.h"

namespace {

TEST(FlightRecord, FlagsMapToLettersBothWays)
{
    const uint8_t flags = 0x25;
    EXPECT_EQ(latitudeLetter(flags), 'S');
    EXPECT_EQ(longitudeLetter(flags), 'E');
    EXPECT_EQ(validityLetter(flags), 'A');
    EXPECT_EQ(eonLetter(flags), 'N');
    EXPECT_EQ(extensionValue(flags), 2);
    EXPECT_EQ(flagsFromLetters('S', 'E', 'A', 'N', 2), flags);
    for (int f = 0; f < 256; ++f) {
        auto v = static_cast<uint8_t>(f);
        EXPECT_EQ(
            flagsFromLetters(latitudeLetter(v), longitudeLetter(v), validityLetter(v), eonLetter(v), extensionValue(v)),
            v);
    }
    // Letters are compared exactly: lower case leaves the bit clear.
    EXPECT_EQ(flagsFromLetters('s', 'w', 'a', 'y', 0), 0);
}

TEST(FlightRecord, ViewsShareTheStoredBytes)
{
    const uint8_t stored[16] = {0x00, 0x00, 0x0C, 0x22, 0x38, 0x34, 0x32, 0x06,
                                0x43, 0xB0, 0x2E, 0x16, 0xD2, 0x04, 0xE2, 0x04};
    FlightRecord record;
    std::memcpy(record.bytes.data(), stored, sizeof stored);
    FixRecord fix = fixView(record);
    EXPECT_EQ(recordKind(record), RECORD_FIX);
    EXPECT_EQ(fix.hours, 12);
    EXPECT_EQ(fix.minutes, 34);
    EXPECT_EQ(fix.seconds, 56);
    EXPECT_EQ(fix.flags, 0x34);
    EXPECT_EQ(fix.latDegrees, 50);
    EXPECT_EQ(fix.lonDegrees, 6);
    EXPECT_EQ(fix.latMinutes, 45123);
    EXPECT_EQ(fix.lonMinutes, 5678);
    EXPECT_EQ(fix.pressureAltitude, 1234);
    EXPECT_EQ(fix.gpsAltitude, 1250);
    EXPECT_EQ(toRecord(fix).bytes, record.bytes);

    // A 14-byte record read into a zeroed slot reads gpsAltitude 0.
    FlightRecord older;
    std::memcpy(older.bytes.data(), stored, RECORD_SIZE_OLDER);
    EXPECT_EQ(fixView(older).gpsAltitude, 0);

    SwitchRecord event{};
    event.kind = RECORD_SWITCH;
    event.switchState = SWITCH_ON;
    event.eventHours = 10;
    event.switchStamp3 = 3;
    FlightRecord asStored = toRecord(event);
    EXPECT_EQ(asStored.bytes[0], 2);
    EXPECT_EQ(asStored.bytes[2], 1);
    EXPECT_EQ(asStored.bytes[3], 10);
    EXPECT_EQ(asStored.bytes[8], 3);
    EXPECT_EQ(switchView(asStored).eventHours, 10);
}

TEST(TaskBlock, BlankBlockHasBlankTextAndVacantPointSlots)
{
    TaskBlock block = blankTaskBlock();
    const std::string blanks(40, ' ');
    for (int slot = 0; slot < static_cast<int>(SLOT_COUNT); ++slot) {
        const char* text = block.slots[slot];
        EXPECT_EQ(text[40], '\0') << slot;
        if (slot <= SLOT_TASK_TYPE || slot == SLOT_START_TYPE) {
            EXPECT_EQ(std::string(text, 40), blanks) << slot;
        } else {
            EXPECT_EQ(std::string(text, 40), "                     000000N 0000000E   ") << slot;
        }
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    for (std::size_t i = TASK_TAIL_OFFSET; i < TASK_BLOCK_SIZE; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(TaskBlock, TailFieldsLieAtTheirOffsets)
{
    TaskBlock block = blankTaskBlock();
    block.flightDate = {1, 2, 2003};
    block.flightNumber = 0x0102;
    block.serialNumber = 12345;
    block.firmwareVersion = 0x0203;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    const uint8_t tail[13] = {0, 1, 2, 0xD3, 0x07, 0x02, 0x01, 0x39, 0x30, 0, 0, 0x03, 0x02};
    EXPECT_EQ(std::memcmp(bytes + TASK_TAIL_OFFSET, tail, sizeof tail), 0);
}

}  // namespace
