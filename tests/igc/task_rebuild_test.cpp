// Laying task H and C records back over the blank task block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "task_rebuild.h"

namespace {

// Takes the slot's 40 text bytes by length, trailing blanks included, and does not rely on a
// terminating zero, which a long text may have overwritten.
std::string slotText(const TaskReading& task, int slot)
{
    return std::string(task.block.slots[slot], SLOT_TEXT_LENGTH);
}

// The text must not be longer than SLOT_TEXT_LENGTH: the unsigned subtraction would wrap round to
// a huge count and the string constructor would throw.
std::string padded(std::string text) { return text + std::string(SLOT_TEXT_LENGTH - text.size(), ' '); }

// The C header record with its turn point count.
std::string header(int count)
{
    // The count stands in columns 23 and 24, behind the C and 22 zeros. With a two-digit count the
    // line has 37 characters, well within the buffer.
    char line[48];
    std::snprintf(line, sizeof line, "C%s%02dFlug-Aufgabe", std::string(22, '0').c_str(), count);
    return line;
}

// Feeds the lines in order into one TaskReading, as the order carries meaning: the first C record
// is the header with the count, and the ones after it are points placed by their position. Lines
// that do not begin with C go to the H record handler.
TaskReading readTask(const std::vector<std::string>& lines)
{
    TaskReading task;
    for (const std::string& line : lines) {
        if (line[0] == 'C') {
            handleCRecord(task, line);
        } else {
            handleTaskHRecord(task, line);
        }
    }
    return task;
}

// The block bytes that differ from the blank block.
std::vector<std::size_t> changedBytes(const TaskReading& task)
{
    // Comparing the raw bytes of the whole block, tail included, also reveals a write that landed
    // outside the slot a test looks at.
    TaskBlock blank = blankTaskBlock();
    auto before = taskBlockBytes(blank);
    auto after = taskBlockBytes(task.block);
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < TASK_BLOCK_SIZE; ++i) {
        if (before[i] != after[i]) changed.push_back(i);
    }
    return changed;
}

TEST(TaskRebuild, TextRecordsLandOnTheBlanksOfTheirSlots)
{
    struct Case {
        std::string line;
        int slot;
        std::string text;
    } cases[] = {
        {"HFPLTPILOT:Hans Meier", SLOT_PILOT, "Hans Meier"},
        {"HFGTYGLIDERTYPE:ASW 24", SLOT_GLIDER_TYPE, "ASW 24"},
        {"HFCCLCOMPETITIONCLASS:Standard", SLOT_COMPETITION_CLASS, "Standard"},
        {"HFGIDGLIDERID:D-1234", SLOT_GLIDER_ID, "D-1234"},
        {"HFTOTTYPEOFTASK:Dreieck", SLOT_TASK_TYPE, "Dreieck"},
        {"HFTOSTYPEOFSTART:Windenstart", SLOT_START_TYPE, "Windenstart"},
        {"HFPLTPILOT:" + std::string(40, 'P'), SLOT_PILOT, std::string(40, 'P')},
        {"HFPLTPILOT:", SLOT_PILOT, ""},
        {"HFPLT", SLOT_PILOT, ""},
    };
    for (const Case& c : cases) {
        TaskReading task = readTask({c.line});
        EXPECT_TRUE(task.taskSeen) << c.line;
        EXPECT_EQ(slotText(task, c.slot), padded(c.text)) << c.line;
        // The zero byte behind the text survives up to 40 characters, which the row of 40 P fills
        // exactly.
        EXPECT_EQ(task.block.slots[c.slot][SLOT_TEXT_LENGTH], '\0') << c.line;
        std::vector<std::size_t> changed = changedBytes(task);
        // Slots lie back to back from the start of the block, 41 bytes each, so the offset divided
        // by SLOT_SIZE is the slot number. A changed tail byte would give 23, which is no slot,
        // and fail too.
        for (std::size_t at : changed) EXPECT_EQ(at / SLOT_SIZE, static_cast<std::size_t>(c.slot)) << c.line;
    }
}

TEST(TaskRebuild, ALongTextRunsOnIntoTheNextSlotButStaysInTheBlock)
{
    // Of the 45 characters, 40 fill the pilot's text, the next one replaces its zero byte and the
    // last four land at the start of the glider type.
    TaskReading task = readTask({"HFPLTPILOT:" + std::string(45, 'P')});
    EXPECT_EQ(task.block.slots[SLOT_PILOT][SLOT_TEXT_LENGTH], 'P');
    EXPECT_EQ(std::string(task.block.slots[SLOT_GLIDER_TYPE], 4), "PPPP");
    // The longest name a line can hold, on the finish slot: it ends at the block's end.
    TaskReading finish = readTask({header(0), "C", "C", "C0000000N00000000E00000" + std::string(54, 'N')});
    // Slot 22 starts at byte 22 * 41 = 902, and the 54 characters from there reach byte 955,
    // running over the tail on the way.
    EXPECT_EQ(taskBlockBytes(finish.block)[TASK_BLOCK_SIZE - 1], 'N');
}

TEST(TaskRebuild, FlightNumberAndFirmwareGoToTheTail)
{
    // The flight number is stored low byte first, so -2 appears as FE FF, and a text that is no
    // number leaves the earlier value. The firmware has one byte for each part: in 3.258 the minor
    // number 258 is 0x102 and keeps 02. Unlike the flight number, an empty version sets its bytes
    // back to 0.
    struct Case {
        std::vector<std::string> lines;
        std::string tail;  // bytes 948 to 949 and 954 to 955
    } cases[] = {
        {{"HFFNOFLIGHTNO:7"}, "07 00 00 00"},
        {{"HFFNOFLIGHTNO:-2"}, "FE FF 00 00"},
        // The low 16 bits of the number read whole, on every platform (not of a 32-bit
        // long's limit).
        {{"HFFNOFLIGHTNO:4294967297"}, "01 00 00 00"},
        {{"HFFNOFLIGHTNO:7", "HFFNOFLIGHTNO:x"}, "07 00 00 00"},
        {{"HFRFWFIRMWAREVERSION:3.2"}, "00 00 03 02"},
        // The major number is read whole, however many digits it has.
        {{"HFRFWFIRMWAREVERSION:12.1"}, "00 00 0C 01"},
        {{"HFRFWFIRMWAREVERSION:123.0"}, "00 00 7B 00"},
        {{"HFRFWFIRMWAREVERSION:12"}, "00 00 0C 00"},
        {{"HFRFWFIRMWAREVERSION:3.2", "HFRFWFIRMWAREVERSION:"}, "00 00 00 00"},
        {{"HFRFWFIRMWAREVERSION:3.258"}, "00 00 03 02"},
    };
    for (const Case& c : cases) {
        TaskReading task = readTask(c.lines);
        auto bytes = taskBlockBytes(task.block);
        char tail[16];
        std::snprintf(tail, sizeof tail, "%02X %02X %02X %02X", bytes[948], bytes[949], bytes[954], bytes[955]);
        EXPECT_EQ(tail, c.tail) << c.lines.back();
        EXPECT_TRUE(task.taskSeen);
    }
}

TEST(TaskRebuild, TaskPointRecordsGoToTheirSlotsByIndex)
{
    // Index 0 is slot 5 and index 1 slot 7; from there the slot is the index plus 6, except that
    // indices count + 2 and count + 3 both give the finish, 22. With count 3, indices 2 to 4 give
    // 8 to 10, and 5 and 6 give 22. The result can lie past the last slot, as 25 does for index 19
    // with count 15, so the caller has to check it.
    struct Case {
        int count;
        std::vector<int> slots;
    } cases[] = {
        {3, {5, 7, 8, 9, 10, 22, 22}},
        {0, {5, 7, 22, 22}},
        {14, {5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 22}},
        {15, {5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 22, 22, 25}},
        {-1, {5, 7, 22, 9}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_EQ(slotForTaskPoint(static_cast<int>(i), c.count), c.slots[i]) << c.count << " index " << i;
        }
    }
}

TEST(TaskRebuild, TaskPointRecordTurnsBackIntoAPointSlot)
{
    // The name fills the first 21 columns of the slot, latitude starts at 21 and longitude at 29.
    // Thousandths of a minute become seconds: 45.500 minutes are 45 minutes and 0.500 * 60 = 30
    // seconds.
    TaskReading task = readTask(
        {header(3), "C0000000N00000000E00000Start", "C0000000N00000000E00000Abflug", "C5045500N00607016E00000TP1"});
    EXPECT_TRUE(task.taskSeen);
    EXPECT_EQ(task.turnPointCount, 3);
    EXPECT_EQ(slotText(task, SLOT_TURNPOINT), "TP1" + std::string(18, ' ') + "504530N 0060701E   ");
    EXPECT_EQ(slotText(task, SLOT_TAKEOFF), "Start" + std::string(16, ' ') + "000000N 0000000E   ");

    // Seconds are rounded to the nearest: 0.016 * 60 = 0.96 gives 01. A rounding up to 60 is not
    // carried into the minutes, so 00998 gives 0060, and minutes above 59 pass through unchanged.
    struct Case {
        std::string thousandths;
        std::string minutesSeconds;
    } cases[] = {{"45500", "4530"}, {"07016", "0701"}, {"59983", "5959"},
                 {"33016", "3301"}, {"00998", "0060"}, {"65535", "6532"}};
    for (const Case& c : cases) {
        TaskReading one = readTask({header(0), "C50" + c.thousandths + "S123" + c.thousandths + "W00000"});
        EXPECT_EQ(slotText(one, SLOT_TAKEOFF).substr(21, 16),
                  "50" + c.minutesSeconds + "S 123" + c.minutesSeconds + "W")
            << c.thousandths;
    }
    // Degrees with a sign are written back as "%0*d" writes them.
    TaskReading withSigns = readTask({header(0), "C-145500S-1245500W00000"});
    EXPECT_EQ(slotText(withSigns, SLOT_TAKEOFF).substr(21, 16), "-14530S -124530W");
}

TEST(TaskRebuild, TaskPointRecordsWithoutASlotWriteNothing)
{
    const std::string point = "C5045500N00607016E00000Punkt";
    // The header, a blank point in each of the 17 slots from takeoff to finish, then more.
    std::vector<std::string> beyondFinish{header(99)};
    // The blanks take indices 0 to 16, the last of them in slot 22. With a count of 99 the two
    // points that follow get 17 + 6 = 23 and 24, which are no slots.
    beyondFinish.insert(beyondFinish.end(), 17, "C0000000N00000000E00000");
    beyondFinish.insert(beyondFinish.end(), {point, point});
    struct Case {
        std::string name;
        std::vector<std::string> lines;
    } cases[] = {
        {"before any header", {point, point}},
        {"beyond the finish slot", beyondFinish},
    };
    for (const Case& c : cases) {
        TaskReading task = readTask(c.lines);
        auto bytes = taskBlockBytes(task.block);
        // The search runs over the whole block, so a point written to any place in it would be
        // found, not just one in a slot.
        std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text.find("Punkt"), std::string::npos) << c.name;
        EXPECT_EQ(text.find("504530"), std::string::npos) << c.name;
    }
    EXPECT_TRUE(readTask({point}).taskSeen);
}

// A point's line with zero bytes for its hemispheres stands for a vacant slot: another
// writer's form of a blank point. A line without a hemisphere reads the same way.
TEST(TaskRebuild, MissingHemispheresReadAsThoseOfTheVacantSlot)
{
    const std::string vacant(VACANT_POINT_SLOT, SLOT_TEXT_LENGTH);
    // The length has to be given because the text contains zero bytes, at which a plain string
    // constructor would stop. The literal is split so that the digits after \0 are not read as
    // part of the octal escape.
    EXPECT_EQ(slotText(readTask({header(0), std::string("C0000000\0"
                                                        "00000000\0"
                                                        "00000",
                                                        23)}),
                       SLOT_TAKEOFF),
              vacant);
    EXPECT_EQ(slotText(readTask({header(0), "C0000000N00000000E00000"}), SLOT_TAKEOFF), vacant);
    // A line that breaks off after the degrees reads as if zeros, N and E followed.
    TaskReading task = readTask({header(0), "C50"});
    EXPECT_EQ(std::string(task.block.slots[SLOT_TAKEOFF] + 21, 7), "500000N");
    EXPECT_EQ(std::string(task.block.slots[SLOT_TAKEOFF] + 29, 8), "0000000E");
}

TEST(TaskRebuild, TailTakesTheFlightsDateAndSerialNumber)
{
    TaskBlock block = blankTaskBlock();
    completeTaskTail(block, FlightDate{1, 2, 2003}, 12345);
    auto bytes = taskBlockBytes(block);
    // Numbers are stored low byte first: 2003 is 0x07D3 and appears as D3 07, 12345 is 0x3039 and
    // appears as 39 30. Bytes 5 and 6 and bytes 11 and 12 belong to the flight number and firmware
    // records and stay 0 here.
    const uint8_t expected[13] = {0, 0x01, 0x02, 0xD3, 0x07, 0, 0, 0x39, 0x30, 0x00, 0x00, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + TASK_TAIL_OFFSET, expected, sizeof expected), 0);
}

}  // namespace
