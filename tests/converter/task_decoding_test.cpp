// Task payloads into the TaskBlock, point slots into the TaskPoint table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "dsf_builder.h"
#include "md5.h"
#include "task_decoding.h"

namespace {

// Each test builds a block with the dsf helpers, places it in an otherwise empty TaskState, runs
// one decoding step on it and compares the result byte by byte or through PointValues. Current
// blocks go in through stateWith; older ones are set as oldBlock and reach block by conversion.
// Point decoding reads the slots of block and fills points and turnPointCount, whereas trimming
// rewrites the slots themselves. Where both steps run, decoding has to come first, because
// trimming removes blanks that decoding still reads.
std::unique_ptr<TaskState> stateWith(const TaskBlock& block)
{
    auto task = std::make_unique<TaskState>(emptyTaskState());
    task->block = block;
    return task;
}

// Takes all 41 bytes of the slot, terminators included, so expected strings must spell out the
// zero bytes up to the full length.
std::string slot(const TaskBlock& block, int index) { return std::string(block.slots[index], SLOT_SIZE); }

// A TaskPoint as plain ints and a std::string, so that it can be compared and printed by gtest and
// written as a brace list in the tables.
struct PointValues {
    int latDeg, latMin, latSec;
    char latHem;
    int lonDeg, lonMin, lonSec;
    char lonHem;
    std::string name;
};

// The name is measured with a bound, so a pointName that fills its field without a terminator is
// not read past its end.
PointValues valuesOf(const TaskPoint& p)
{
    return {p.latDeg, p.latMin, p.latSec,
            p.latHem, p.lonDeg, p.lonMin,
            p.lonSec, p.lonHem, std::string(p.pointName, strnlen(p.pointName, sizeof p.pointName))};
}

bool operator==(const PointValues& a, const PointValues& b)
{
    return a.latDeg == b.latDeg && a.latMin == b.latMin && a.latSec == b.latSec && a.latHem == b.latHem &&
           a.lonDeg == b.lonDeg && a.lonMin == b.lonMin && a.lonSec == b.lonSec && a.lonHem == b.lonHem &&
           a.name == b.name;
}

// The hemispheres are printed as numbers because a zero character, which marks an undecoded half,
// would be invisible in a failure message.
std::ostream& operator<<(std::ostream& out, const PointValues& p)
{
    return out << p.latDeg << "/" << p.latMin << "/" << p.latSec << "/" << int(p.latHem) << " " << p.lonDeg << "/"
               << p.lonMin << "/" << p.lonSec << "/" << int(p.lonHem) << " '" << p.name << "'";
}

// Also cuts text longer than length. Given a std::string it keeps embedded zero bytes, which the
// terminator cases below rely on.
std::string padded(std::string text, std::size_t length)
{
    text.resize(length, ' ');
    return text;
}

// What valuesOf returns for an untouched entry. A slot can be counted as a turn point and still
// leave its entry like this.
const PointValues ZERO_POINT{0, 0, 0, '\0', 0, 0, 0, '\0', ""};

// Compares the raw bytes, so it also notices leftovers behind a name's terminator, which valuesOf
// would drop.
bool isZero(const TaskPoint& point)
{
    TaskPoint zero{};
    return std::memcmp(&point, &zero, sizeof zero) == 0;
}

// One turn point slot (slot 8, entry 3) with the given 40 characters.
std::unique_ptr<TaskState> decodeTurnPoint(const std::string& text)
{
    TaskBlock block = dsf::taskBlock(dsf::TaskFixture{});
    // At most one slot is copied, so a long text cannot spill into slot 9. A text of 40 characters
    // leaves the slot's last byte as the fixture set it.
    std::memcpy(block.slots[SLOT_TURNPOINT], text.data(), std::min<std::size_t>(text.size(), SLOT_SIZE));
    auto task = stateWith(block);
    parseTaskPoints(*task);
    return task;
}

// The name takes columns 0 to 20, the latitude starts at 21 and the longitude at 29. Degrees,
// minutes and seconds are read by fixed width and kept as 8 bits: 999 becomes 999 - 768 = 231, and
// "-5-1-2" becomes 251, 255, 254. The longitude degrees are three wide, so "-100102" splits into
// -10, 01, 02 and gives 246, 1, 2.
TEST(TaskPoints, SlotTextsDecodeLikeTheRecorderWritesThem)
{
    // counted and expected are separate because counting does not depend on readable coordinates:
    // a bad latitude still counts 1 but stores nothing. A bad longitude keeps the latitude already
    // stored, yet the name stays empty, since it is stored only when both halves can be read. Two
    // leading blanks make a slot vacant only if no coordinates follow.
    struct Case {
        const char* what;
        std::string slot;
        int counted;
        PointValues expected;
    } cases[] = {
        {"takeoff example",
         dsf::pointSlotText({"Takeoff", "505030N", "0061540E"}),
         1,
         {50, 50, 30, 'N', 6, 15, 40, 'E', "Takeoff"}},
        {"name of 20 characters",
         dsf::pointSlotText({"ABCDEFGHIJKLMNOPQRST", "010203S", "0040506W"}),
         1,
         {1, 2, 3, 'S', 4, 5, 6, 'W', "ABCDEFGHIJKLMNOPQRST"}},
        {"inner blanks stay, trailing ones go",
         dsf::pointSlotText({"Bad Hersfeld  ", "505030N", "0061540E"}),
         1,
         {50, 50, 30, 'N', 6, 15, 40, 'E', "Bad Hersfeld"}},
        {"lower-case hemispheres",
         dsf::pointSlotText({"tp", "505030n", "0061540w"}),
         1,
         {50, 50, 30, 'n', 6, 15, 40, 'w', "tp"}},
        {"999 degrees keep their low 8 bits",
         dsf::pointSlotText({"far", "995959N", "9990000E"}),
         1,
         {99, 59, 59, 'N', 231, 0, 0, 'E', "far"}},
        {"a blank hemisphere is a character too",
         dsf::pointSlotText({"x", "505030 ", "0061540 "}),
         1,
         {50, 50, 30, ' ', 6, 15, 40, ' ', "x"}},
        {"a sign counts in the width",
         padded("sign", 21) + "-5-1-2N -100102E   ",
         1,
         {251, 255, 254, 'N', 246, 1, 2, 'E', "sign"}},
        {"blanks from character 21 on", padded("Lost", 40), 1, ZERO_POINT},
        {"unreadable latitude writes nothing", dsf::pointSlotText({"bad", "5x5030N", "0061540E"}), 1, ZERO_POINT},
        {"unreadable longitude keeps the latitude",
         dsf::pointSlotText({"half", "505030N", "00x1540E"}),
         1,
         {50, 50, 30, 'N', 0, 0, 0, '\0', ""}},
        {"vacant pattern", VACANT_POINT_SLOT, 0, ZERO_POINT},
        {"one leading blank is a point",
         padded(" X", 21) + "505030N 0061540E   ",
         1,
         {50, 50, 30, 'N', 6, 15, 40, 'E', " X"}},
        // Two leading blanks, or a name of blanks: a point still, where coordinates stand.
        {"a name after two blanks",
         padded("  X", 21) + "505030N 0061540E   ",
         1,
         {50, 50, 30, 'N', 6, 15, 40, 'E', "  X"}},
        {"no name", padded("", 21) + "505030N 0061540E   ", 1, {50, 50, 30, 'N', 6, 15, 40, 'E', ""}},
        {"two blanks and no coordinates", padded("  X", 40), 0, ZERO_POINT},
        {"forty blanks", padded("", 40), 0, ZERO_POINT},
        {"empty slot", std::string(SLOT_SIZE, '\0'), 0, ZERO_POINT},
        // The coordinates stand at their columns; the name ends at its terminator.
        {"a terminator inside the name",
         padded(std::string("AB\0CD", 5), 21) + "493015N 0071502E   ",
         1,
         {49, 30, 15, 'N', 7, 15, 2, 'E', "AB"}},
        {"a terminator after the latitude",
         padded("lat", 21) + std::string("493015N\0", 8) + "0071502E   ",
         1,
         {49, 30, 15, 'N', 7, 15, 2, 'E', "lat"}},
        {"a terminator inside the latitude", padded("cut", 21) + std::string("4930\0", 5) + "N 0071502E   ", 1,
         ZERO_POINT},
    };
    for (const Case& c : cases) {
        auto task = decodeTurnPoint(c.slot);
        EXPECT_EQ(task->turnPointCount, c.counted) << c.what;
        EXPECT_EQ(valuesOf(task->points[TASK_POINT_FIRST_TURN]), c.expected) << c.what;
    }
}

// Turn points are packed in slot order: TP1 goes to entry 3, the vacant middle slot is skipped,
// and TP3 goes to entry 4. Code that takes the count as the number of used entries from 3 on
// depends on this.
TEST(TaskPoints, AVacantTurnPointIsNotCountedAndLeavesNoGap)
{
    dsf::TaskFixture fixture;
    fixture.takeoff = {"Start", "505030N", "0061540E"};
    fixture.finish = {"Ziel", "510000N", "0070000E"};
    fixture.turnPoints = {dsf::PointText{"TP1", "504530N", "0060701E"}, std::nullopt,
                          dsf::PointText{"TP3", "503000N", "0080000E"}};
    auto task = stateWith(dsf::taskBlock(fixture));
    parseTaskPoints(*task);
    EXPECT_EQ(task->turnPointCount, 2);
    EXPECT_EQ(valuesOf(task->points[TASK_POINT_TAKEOFF]), (PointValues{50, 50, 30, 'N', 6, 15, 40, 'E', "Start"}));
    EXPECT_TRUE(isZero(task->points[TASK_POINT_START])) << "the start slot holds the vacant pattern";
    EXPECT_EQ(valuesOf(task->points[TASK_POINT_FINISH]), (PointValues{51, 0, 0, 'N', 7, 0, 0, 'E', "Ziel"}));
    EXPECT_EQ(task->points[3].pointName, std::string("TP1"));
    EXPECT_EQ(valuesOf(task->points[4]), (PointValues{50, 30, 0, 'N', 8, 0, 0, 'E', "TP3"}));
    // Had the entry followed the slot number, TP3 would stand here instead of in entry 4.
    EXPECT_TRUE(isZero(task->points[5]));
}

// Here all three fixed points are filled and no turn point is, so a count above 0 could only come
// from them.
TEST(TaskPoints, TakeoffStartAndFinishAreNotCountedAsTurnPoints)
{
    dsf::TaskFixture fixture;
    fixture.takeoff = {"A", "505030N", "0061540E"};
    fixture.start = {"B", "505030N", "0061540E"};
    fixture.finish = {"C", "505030N", "0061540E"};
    auto task = stateWith(dsf::taskBlock(fixture));
    parseTaskPoints(*task);
    EXPECT_EQ(task->turnPointCount, 0);
    EXPECT_EQ(task->points[TASK_POINT_START].pointName, std::string("B"));
}

TEST(TaskPoints, AnUnterminatedSlotIsReadOnlyUpToItsEnd)
{
    // Slot 8 holds a name and then blanks up to and including its terminator position;
    // the following slot begins with digits. Reading must not run on into slot 9.
    TaskBlock block = dsf::taskBlock(dsf::TaskFixture{});
    // SLOT_SIZE covers the terminator position too, so nothing inside the slot stops a reader.
    std::memset(block.slots[SLOT_TURNPOINT], ' ', SLOT_SIZE);
    std::memcpy(block.slots[SLOT_TURNPOINT], "Runaway", 7);
    std::memcpy(block.slots[SLOT_TURNPOINT + 1], "505030N 0061540E", 16);
    auto task = stateWith(block);
    parseTaskPoints(*task);
    // Skipping blanks across the slot's end would find 505030N at the start of slot 9 and give
    // this entry a latitude.
    EXPECT_TRUE(isZero(task->points[TASK_POINT_FIRST_TURN]));
    EXPECT_EQ(task->turnPointCount, 2) << "both slots are filled";
}

// Only blanks at the end are cut; leading and inner ones stay. " D 12 " keeps 5 characters and is
// followed by 36 zero bytes, 41 in all, while a name of 40 characters loses nothing.
TEST(TaskSlots, TrailingBlanksBecomeTerminators)
{
    TaskBlock block = dsf::taskBlock(dsf::TaskFixture{});
    dsf::setSlot(block, SLOT_PILOT, std::string(40, 'P'));
    dsf::setSlot(block, SLOT_GLIDER_TYPE, "");
    dsf::setSlot(block, SLOT_GLIDER_ID, " D 12 ");
    auto task = stateWith(block);
    trimTaskSlots(*task);
    EXPECT_EQ(slot(task->block, SLOT_PILOT), std::string(40, 'P') + '\0');
    EXPECT_EQ(slot(task->block, SLOT_GLIDER_TYPE), std::string(41, '\0'));
    EXPECT_EQ(slot(task->block, SLOT_GLIDER_ID), " D 12" + std::string(36, '\0'));
    // The vacant pattern keeps its 21 leading blanks, so it can still be told from an empty slot
    // after trimming.
    EXPECT_EQ(slot(task->block, SLOT_START), "                     000000N 0000000E" + std::string(4, '\0'));
}

// The task as the file shows it: decoded before the slots are cut (a blank hemisphere at
// the slot's end is read as it stands), and the same whatever the table held before.
TEST(WrittenTask, PointsAreDecodedBeforeTheSlotsAreCut)
{
    TaskBlock block = dsf::taskBlock(dsf::TaskFixture{});
    // The blank at column 36 is the longitude's hemisphere, and the last three are padding.
    // Trimming cuts all four, so decoding afterwards would find a terminator there instead of ' '.
    dsf::setSlot(block, SLOT_TURNPOINT, "TP1                  504530N 0060701    ");
    const TaskState written = writtenTaskOf(block);
    EXPECT_TRUE(written.taskPresent);
    EXPECT_EQ(written.turnPointCount, 1);
    EXPECT_EQ(valuesOf(written.points[TASK_POINT_FIRST_TURN]), (PointValues{50, 45, 30, 'N', 6, 7, 1, ' ', "TP1"}));
    EXPECT_EQ(slot(written.block, SLOT_TURNPOINT), "TP1                  504530N 0060701" + std::string(5, '\0'));

    auto again = stateWith(block);
    // A wrong count and a table full of 'x' stand for an earlier task. Preparation must clear
    // both, or unused entries would keep the old bytes and the memcmp below would fail.
    again->turnPointCount = 9;
    std::memset(again->points, 'x', sizeof again->points);
    prepareWrittenTask(*again);
    EXPECT_EQ(again->turnPointCount, written.turnPointCount);
    EXPECT_EQ(std::memcmp(again->points, written.points, sizeof written.points), 0);
    EXPECT_EQ(std::memcmp(&again->block, &written.block, sizeof written.block), 0);
}

// Strings 0 to 9 of the older layout, at most 32 characters and a terminator each, become slots of
// 40 blank-padded characters and a terminator. The date, numbers and versions behind them are
// carried over by value.
TEST(OldTaskLayout, StringsBecomePaddedSlotsAndTheTailIsCopied)
{
    dsf::TaskFixture fixture;
    fixture.finish = {"Ziel", "510000N", "0070000E"};
    fixture.turnPoints = {dsf::PointText{"TP1", "504530N", "0060701E"}};
    fixture.flightDate = {24, 12, 1999};
    fixture.flightNumber = -3;
    fixture.serialNumber = 123456;
    fixture.firmwareVersion = 0x0102;
    OldTaskBlock old = dsf::oldTaskBlock(fixture, "spare string");
    // The longest string that still has its terminator.
    dsf::setOldString(old, SLOT_GLIDER_ID, std::string(32, 'G'));

    auto task = std::make_unique<TaskState>(emptyTaskState());
    task->oldBlock = old;
    convertOldTaskBlock(*task);

    TaskBlock expected = dsf::taskBlock(fixture);
    dsf::setSlot(expected, SLOT_GLIDER_ID, std::string(32, 'G'));
    for (int k = 0; k <= 9; ++k) {
        // Point slots hold at most 32 characters in the older layout: 000000N 0000000E is cut.
        std::string text(old.strings[k]);
        text.resize(40, ' ');
        EXPECT_EQ(slot(task->block, k), text + '\0') << k;
    }
    // Name and padding take 21 characters, the latitude and its blank 8, which leaves 3 of the 32
    // for the longitude: only its degrees, 007, survive.
    EXPECT_EQ(slot(task->block, SLOT_FINISH),
              std::string("Ziel                 510000N 007") + std::string(8, ' ') + '\0');
    // These slots hold zero bytes throughout, not blanks like the converted ones.
    for (int k = 10; k <= 21; ++k) EXPECT_EQ(slot(task->block, k), std::string(41, '\0')) << k;
    // The braces hand gtest a plain int and would not compile for a field whose type might not fit
    // into one.
    EXPECT_EQ(int{task->block.fill}, 0);
    EXPECT_EQ(int{task->block.flightDate.day}, 24);
    EXPECT_EQ(int{task->block.flightDate.year}, 1999);
    EXPECT_EQ(int{task->block.flightNumber}, -3);
    EXPECT_EQ(int{task->block.serialNumber}, 123456);
    EXPECT_EQ(int{task->block.firmwareVersion}, 0x0102);
}

// Copying stops at a terminator or after 40 characters, not at the end of the 33-byte string. Slot
// 0 therefore gets 33 A's and the first 7 characters of string 1, and IJK is left out.
TEST(OldTaskLayout, AnUnterminatedStringRunsOnIntoTheNextUpToFortyCharacters)
{
    OldTaskBlock old{};
    std::memset(old.strings[0], 'A', OLD_TASK_STRING_SIZE);  // no terminator
    std::memcpy(old.strings[1], "BCDEFGHIJK", 10);
    std::memset(old.strings[11], 'Z', OLD_TASK_STRING_SIZE);  // runs into the tail
    // Both bytes of the year are 0x44, so the expected text does not depend on byte order, and
    // neither ends the string early.
    old.flightDate = {1, 2, 0x4444};
    auto task = std::make_unique<TaskState>(emptyTaskState());
    task->oldBlock = old;
    convertOldTaskBlock(*task);
    EXPECT_EQ(slot(task->block, 0), std::string(33, 'A') + "BCDEFGH" + '\0');
    // String 11 lands in slot 22. After 33 Z's come the four date bytes; the zero byte behind them
    // ends the copy, and 3 blanks fill up to 40.
    EXPECT_EQ(slot(task->block, 22), std::string(33, 'Z') + "\x01\x02\x44\x44" + "   " + '\0');
}

// The digest has to cover the older layout's own bytes. Hashing after conversion would take in
// padded slots and give a different value.
TEST(OldTaskLayout, ThePayloadIsDigestedAsReadBeforeConversion)
{
    OldTaskBlock old = dsf::oldTaskBlock(dsf::TaskFixture{});
    dsf::Bytes payload = dsf::bytesOf(old);
    auto task = std::make_unique<TaskState>(emptyTaskState());
    Md5Context context;
    md5Init(context);
    ByteSource input = sourceFromBytes(payload);
    readOldTaskPayload(input, *task, context);
    dsf::Digest digest;
    md5Final(digest.data(), context);
    EXPECT_EQ(digest, dsf::md5Of(payload));
    // The padded slot shows that reading also converts, with no separate call to
    // convertOldTaskBlock.
    EXPECT_EQ(slot(task->block, SLOT_PILOT), "Hans Mustermann" + std::string(25, ' ') + '\0');
}

}  // namespace
