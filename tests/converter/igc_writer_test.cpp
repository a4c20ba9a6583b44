// The IGC text the converter writes: records, columns, letters and line order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dsf_builder.h"
#include "igc_writer.h"
#include "output_file.h"
#include "sample_task.h"
#include "scratch_dir.h"

namespace {

// Two hexadecimal digits per byte for the bytes first, first + 1, ... (32 of them).
std::string hexRun(int first)
{
    // Callers give the first byte of a pattern set in WriterFixture, so hexRun(0xA0) is the second
    // half of the task signature's 64 bytes, A0 to BF.
    std::string hex;
    char pair[3];
    for (int i = 0; i < 32; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", (first + i) & 0xFF);
        hex += pair;
    }
    return hex;
}

const std::string ZEROS_64(64, '0');

// Owns everything that the writer's input refers to and fills it with recognisable values. The
// input holds addresses of this object's own members, so a copy would still point into the object
// it was made from; build one per case and use it in place.
struct WriterFixture {
    std::vector<FlightRecord> buffer = std::vector<FlightRecord>(FLIGHT_BUFFER_SLOTS);
    SignatureBlock flightSignature{};
    SignatureBlock taskSignature{};
    PublicKey key{};
    std::unique_ptr<TaskState> task = std::make_unique<TaskState>(emptyTaskState());
    IgcContent input;

    // The records go to the front of a buffer of full size and recordCount tells how many of them
    // count. There must be no more than FLIGHT_BUFFER_SLOTS of them, as the copy does not check.
    WriterFixture(uint16_t version, const std::vector<FlightRecord>& records)
    {
        std::copy(records.begin(), records.end(), buffer.begin());
        // Each area counts up from a start of its own, 00, 80 or C0, so a G record that takes the
        // wrong area or the wrong half shows at once.
        for (std::size_t i = 0; i < NUMBER_AREA_BYTES; ++i) {
            areaBytes(flightSignature)[i] = static_cast<uint8_t>(i);
            areaBytes(taskSignature)[i] = static_cast<uint8_t>(0x80 + i);
            areaBytes(key.modulus)[i] = static_cast<uint8_t>(0xC0 + i);
        }
        // Bytes 01 00 01 are 65537 lowest byte first; the G record prints the bytes as they are
        // stored, "010001".
        areaBytes(key.exponent)[0] = 0x01;
        areaBytes(key.exponent)[2] = 0x01;
        input.serialNumber = 4711;
        input.flightDate = {17, 7, 2001};
        input.containerVersion = version;
        input.recordCount = static_cast<uint16_t>(records.size());
        input.flightBuffer = buffer;
        input.flightSignature = &flightSignature;
        input.taskSignature = &taskSignature;
        input.key = &key;
        // The task state is handed over even when no task is added. It is then the empty state,
        // which the writer treats as a flight without a task.
        input.task = task.get();
    }

    // Call this before write(): the block holds only the raw slots, and prepareWrittenTask makes
    // from them the texts and points that the records show.
    void addTask(const dsf::TaskFixture& fixture)
    {
        task->block = dsf::taskBlock(fixture);
        prepareWrittenTask(*task);
    }

    // May be called repeatedly, as each call writes into a new string. The text comes back
    // whatever the status, so a test can look at what was written before an unknown record.
    // Stopping at such a record is not a failure of the sink, hence the second check.
    std::string write(WriteStatus expectedStatus = WriteStatus::WRITTEN)
    {
        std::string text;
        StringSink sink(text);
        EXPECT_EQ(writeIgcRecords(sink, input), expectedStatus);
        EXPECT_FALSE(sink.failed());
        return text;
    }
};

// Holds for a WriterFixture whose number areas are untouched. Each record shows 32 bytes as 64
// digits, so the exponent's 6 digits are followed by 58 zeros.
std::string gRecords()
{
    return "GMD1:" + hexRun(0) + "\r\nGMD2:" + hexRun(32) + "\r\nGMD3:" + hexRun(0x80) + "\r\nGMD4:" + hexRun(0xA0) +
           "\r\nGPE1:010001" + std::string(58, '0') + "\r\nGPE2:" + ZEROS_64 + "\r\nGPN1:" + hexRun(0xC0) +
           "\r\nGPN2:" + hexRun(0xE0) + "\r\n";
}

// Splits at "\r\n" only. A lone line feed stays inside its line, and a last line without an end
// gets a mark, so either makes a comparison with the expected lines fail.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The lines between the I record (or the C records) and the G records.
std::vector<std::string> recordLines(const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& line : linesOf(text)) {
        // An empty line is no problem here: index 0 of an empty std::string is its zero
        // terminator.
        if (line[0] == 'B' || line[0] == 'E') out.push_back(line);
    }
    return out;
}

// The task of these tests: the sample task with a second turn point, in the south and
// west, and another flight number.
dsf::TaskFixture twoTurnPointTask()
{
    dsf::TaskFixture task = sampleTask();
    task.turnPoints.push_back(dsf::PointText{"Wende 2", "513301S", "0105959W"});
    task.flightNumber = 12;
    return task;
}

// The flags 0x34 appear as "A", "03" and "N" in the B line. As the expected lines of these tests
// show, 0x01 gives S, 0x02 W, 0x04 A instead of V, 0x08 Y instead of N, and the upper four bits
// are the two-digit number, here 3.
const FlightRecord SAMPLE_FIX = dsf::fix(12, 34, 56, 50, 45123, 6, 5678, 0x34, 1234, 1250);

TEST(IgcWriter, ExtendedFormWithATaskInRecordOrder)
{
    // The second altitude is 99999 % 32768 = 1695, printed as 01695; the pressure altitude -5
    // becomes -0005, five wide with its sign. The switch-off event has no position of its own and
    // repeats the photo mark's.
    WriterFixture w(257, {SAMPLE_FIX, dsf::photoMark(12, 35, 0, 50, 45200, 6, 5700, 0x2F, -5, 99999 % 32768),
                          dsf::switchEvent(SWITCH_OFF, 12, 36, 1, 7, 8, 9)});
    w.addTask(twoTurnPointTask());
    EXPECT_EQ(w.write(),
              "ADRV04711Dravinko Variometer GmbH\r\n"
              "HFDTE170701\r\n"
              "HFPLTPILOT:Hans Mustermann\r\n"
              "HFGTYGLIDERTYPE:ASW 24\r\n"
              "HFCCLCOMPETITIONCLASS:Standard\r\n"
              "HFGIDGLIDERID:D-1234\r\n"
              "HFTOTTYPEOFTASK:Dreieck\r\n"
              "HFTOSTYPEOFSTART:Windenstart\r\n"
              "HFFNOFLIGHTNO:12\r\n"
              "HFRFWFIRMWAREVERSION:3.2\r\n"
              "HFDTM100GPSDATUM: WGS-84\r\n"
              "I023637REX3838EON\r\n"
              "C" +
                  std::string(22, '0') +
                  "02Flug-Aufgabe\r\n"
                  "C5050500N00615666E00000Takeoff\r\n"
                  "C5040000N00620000E00000Abflug\r\n"
                  "C5045500N00607016E00000TP1\r\n"
                  "C5133016S01059983W00000Wende 2\r\n"
                  "C5050500N00615666E00000Ziel\r\n"
                  "C5050500N00615666E00000Ziel\r\n"
                  "B1234565045123N00605678EA012340125003N\r\n"
                  "E123500PEVFoto-Markierung\r\n"
                  "B1235005045200S00605700WA-0005"
                  "01695"
                  "02Y\r\n"
                  "E123601POF070809FR ausgeschaltet\r\n"
                  "B1236015045200S00605700WA-0005"
                  "01695"
                  "02Y\r\n" +
                  gRecords());
}

TEST(IgcWriter, OlderFormHasNoHeaderRecordsAndShortFixLines)
{
    WriterFixture w(256, {dsf::fix(12, 34, 56, 50, 45123, 6, 5678, 0x3C, -12, 1250),
                          dsf::photoMark(1, 2, 3, 4, 5, 6, 7, 0x00, 8, 0),  // read as 14 bytes: no GPS altitude
                          dsf::switchEvent(SWITCH_OFF, 1, 2, 4)});
    w.addTask(twoTurnPointTask());
    std::vector<std::string> lines = linesOf(w.write());
    // ASSERT, because the next lines index the first three entries.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "ADRV04711Dravinko Variometer GmbH");
    EXPECT_EQ(lines[1], "I013132GSU");
    EXPECT_EQ(lines[2], "C" + std::string(22, '0') + "02Flug-Aufgabe") << "the task's C records stay";
    EXPECT_EQ(recordLines(w.write()), (std::vector<std::string>{
                                          "B1234565045123N00605678EA-001203",  // no EON letter, no GPS altitude
                                          "E010203MRKFoto-Markierung",
                                          "B0102030400005N00600007EV0000800",
                                          "E010204POF000000FR ausgeschaltet",
                                          // always the extended form; the older record's GPS altitude reads 0
                                          "B0102040400005N00600007EV000080000000N",
                                      }));
}

TEST(IgcWriter, SwitchEventsTakeTheirPositionFromTheNeighbouringFix)
{
    // What a switch event's B line holds after the time when no position can be taken: zeros, V
    // for the validity and N at the end.
    const std::string NO_POSITION = "0000000N00000000EV000000000000N";
    const FlightRecord FIX_A = dsf::fix(10, 0, 0, 48, 12345, 11, 22222, 0x05, 300, 310);
    const FlightRecord PHOTO = dsf::photoMark(10, 0, 5, 47, 1, 9, 2, 0x8E, 400, -20);
    const FlightRecord ON = dsf::switchEvent(SWITCH_ON, 9, 59, 58, 1, 2, 3);
    const FlightRecord OFF = dsf::switchEvent(SWITCH_OFF, 10, 1, 0, 4, 5, 6);
    // Switching on looks at the record after it and switching off at the record before it. Only
    // that one neighbour counts, and it must be a fix or a photo mark; the search does not go on
    // past another switch record. The time stays the event's own: the first case gives 09:59:58
    // with the position of the fix at 10:00:00.
    struct Case {
        const char* what;
        std::vector<FlightRecord> records;
        std::vector<std::string> lines;
    } cases[] = {
        {"on before a fix",
         {ON, FIX_A},
         {"E095958PON010203FR eingeschaltet", "B0959584812345S01122222EA003000031000N",
          "B1000004812345S01122222EA003000031000N"}},
        {"on as the last record",
         {FIX_A, ON},
         {"B1000004812345S01122222EA003000031000N", "E095958PON010203FR eingeschaltet", "B095958" + NO_POSITION}},
        {"on before another switch record",
         {ON, OFF},
         {"E095958PON010203FR eingeschaltet", "B095958" + NO_POSITION, "E100100POF040506FR ausgeschaltet",
          "B100100" + NO_POSITION}},
        {"off as the first record",
         {OFF, FIX_A},
         {"E100100POF040506FR ausgeschaltet", "B100100" + NO_POSITION, "B1000004812345S01122222EA003000031000N"}},
        {"off after a photo mark",
         {PHOTO, OFF},
         {"E100005PEVFoto-Markierung", "B1000054700001N00900002WA00400-002008Y", "E100100POF040506FR ausgeschaltet",
          "B1001004700001N00900002WA00400-002008Y"}},
        {"off after a record of another switch state",
         {dsf::switchEvent(5, 1, 1, 1), OFF},
         {"E100100POF040506FR ausgeschaltet", "B100100" + NO_POSITION}},
        {"a switch state other than 0 and 1 writes nothing",
         {dsf::switchEvent(5, 1, 1, 1), FIX_A},
         {"B1000004812345S01122222EA003000031000N"}},
    };
    for (const Case& c : cases) {
        WriterFixture w(257, c.records);
        EXPECT_EQ(recordLines(w.write()), c.lines) << c.what;
    }
}

TEST(IgcWriter, ARecordOfUnknownKindStopsBeforeTheGRecords)
{
    std::vector<FlightRecord> records(8, SAMPLE_FIX);
    // Five good records come before it and two after it. Five B lines in the output show that the
    // writer stops there and does not skip the record.
    records[5] = dsf::recordOfKind(3);
    WriterFixture w(257, records);
    std::string text = w.write(WriteStatus::UNKNOWN_RECORD);
    EXPECT_EQ(recordLines(text).size(), 5u);
    EXPECT_EQ(text.find("GMD1:"), std::string::npos);
    // The text must end with a complete line, not in the middle of one.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(IgcWriter, WithoutATaskTheHeaderHasEmptyPilotRecordsAndNoCRecords)
{
    WriterFixture w(257, {});
    // The fixture gives the task signature a pattern; it is cleared here so that GMD3 and GMD4
    // show zeros. The writer prints this area whether or not there is a task.
    std::fill_n(areaBytes(w.taskSignature), NUMBER_AREA_BYTES, 0);
    EXPECT_EQ(w.write(),
              "ADRV04711Dravinko Variometer GmbH\r\n"
              "HFDTE170701\r\n"
              "HPPLTPILOT:\r\n"
              "HPGTYGLIDERTYPE:\r\n"
              "HPGIDGLIDERID:\r\n"
              "HFDTM100GPSDATUM: WGS-84\r\n"
              "I023637REX3838EON\r\n"
              "GMD1:" +
                  hexRun(0) + "\r\nGMD2:" + hexRun(32) + "\r\nGMD3:" + ZEROS_64 + "\r\nGMD4:" + ZEROS_64 +
                  "\r\nGPE1:010001" + std::string(58, '0') + "\r\nGPE2:" + ZEROS_64 + "\r\nGPN1:" + hexRun(0xC0) +
                  "\r\nGPN2:" + hexRun(0xE0) + "\r\n");
}

TEST(IgcWriter, HeaderFieldsKeepTheirNumberForms)
{
    // The serial number is padded to five places with its sign counted (-12 gives -0012), and a
    // longer one is not cut. The year keeps its last two digits, so 2100 gives 00. The firmware
    // version prints the low byte before the high one: 0x0203 is 3.2 and 0xFF00 is 0.255.
    struct Case {
        int32_t serial;
        FlightDate date;
        uint16_t firmware;
        int16_t flightNumber;
        const char* a;
        const char* date_line;
        const char* firmware_line;
        const char* flight_line;
    } cases[] = {
        {4711, {17, 7, 2001}, 0x0203, 1, "ADRV04711", "HFDTE170701", "HFRFWFIRMWAREVERSION:3.2", "HFFNOFLIGHTNO:1"},
        {123456,
         {1, 1, 1999},
         0x0A0B,
         -2,
         "ADRV123456",
         "HFDTE010199",
         "HFRFWFIRMWAREVERSION:11.10",
         "HFFNOFLIGHTNO:-2"},
        {-12, {31, 12, 2100}, 0xFF00, 0, "ADRV-0012", "HFDTE311200", "HFRFWFIRMWAREVERSION:0.255", "HFFNOFLIGHTNO:0"},
    };
    for (const Case& c : cases) {
        // Version 300 shows that the extended form is not tied to 257 alone.
        WriterFixture w(300, {});
        dsf::TaskFixture task = twoTurnPointTask();
        task.firmwareVersion = c.firmware;
        task.flightNumber = c.flightNumber;
        w.addTask(task);
        w.input.serialNumber = c.serial;
        w.input.flightDate = c.date;
        std::vector<std::string> lines = linesOf(w.write());
        EXPECT_EQ(lines[0], std::string(c.a) + "Dravinko Variometer GmbH");
        EXPECT_EQ(lines[1], c.date_line);
        EXPECT_EQ(lines[8], c.flight_line);
        EXPECT_EQ(lines[9], c.firmware_line);
    }
}

TEST(IgcWriter, SlotTextsAppearInFullOrEmpty)
{
    WriterFixture w(257, {});
    dsf::TaskFixture task = twoTurnPointTask();
    // 40 characters fill the slot up to its terminator; none may be lost. The empty glider type
    // below keeps its record, with nothing behind the colon.
    task.pilot = std::string(40, 'P');
    task.gliderType = "";
    w.addTask(task);
    std::vector<std::string> lines = linesOf(w.write());
    EXPECT_EQ(lines[2], "HFPLTPILOT:" + std::string(40, 'P'));
    EXPECT_EQ(lines[3], "HFGTYGLIDERTYPE:");
}

TEST(IgcWriter, ThousandthsOfAMinuteDropTheFraction)
{
    // One second is 16.67 thousandths, so 7' 01" gives 7016 and 59" gives 983, cut and not
    // rounded. The last case is beyond any real coordinate: 255000 + 4250 = 259250, which wraps in
    // 16 bits to 62642.
    struct Case {
        uint8_t minutes, seconds;
        uint16_t thousandths;
    } cases[] = {{45, 30, 45500}, {7, 1, 7016}, {33, 1, 33016},   {59, 59, 59983},
                 {0, 0, 0},       {0, 2, 33},   {255, 255, 62642}};
    for (const Case& c : cases) EXPECT_EQ(thousandthsOfMinute(c.minutes, c.seconds), c.thousandths);
}

TEST(IgcWriter, TaskPointLinesWithNoTurnPointsAndWithUnfilledEntries)
{
    // An entry that was not filled still has its C record, with zeros, the letters N and E and no
    // name. The unreadable longitude leaves the latitude decoded before it in place, while
    // longitude and name stay empty, in both the finish and the landing record.
    dsf::TaskFixture fixture = twoTurnPointTask();
    fixture.start.reset();                                           // vacant: its entry is never filled
    fixture.turnPoints.clear();                                      // turnPointCount 0
    fixture.finish = dsf::PointText{"Ziel", "505030N", "00x1540E"};  // longitude unreadable
    WriterFixture w(257, {});
    w.addTask(fixture);
    std::vector<std::string> cLines;
    for (const std::string& line : linesOf(w.write())) {
        if (line[0] == 'C') cLines.push_back(line);
    }
    EXPECT_EQ(cLines, (std::vector<std::string>{
                          "C" + std::string(22, '0') + "00Flug-Aufgabe",
                          "C5050500N00615666E00000Takeoff",
                          "C0000000N00000000E00000",
                          "C5050500N00000000E00000",
                          "C5050500N00000000E00000",
                      }));
}

// Keeps what it is given, as a string sink does, and fails at its call `failAt` (a line
// or a room); it counts the calls it gets.
class FailingSink final : public IgcSink {
public:
    // Calls are counted from 1, so a failAt of 0 never fails. Such a sink serves to count the
    // calls of a complete run.
    FailingSink(bool lends, int failAt) : lends_(lends), failAt_(failAt) {}
    int calls = 0;
    std::string text;

private:
    bool writeLine(std::string_view bytes) override
    {
        // The failing line is counted but not kept, so the text holds only what was accepted
        // before it.
        if (++calls == failAt_) return false;
        text += bytes;
        return true;
    }
    std::span<char> lendRoom(std::size_t atLeast) override
    {
        if (!lends_) return {};
        if (++calls == failAt_) {
            // An empty span alone just means that there is no room to lend, after which the writer
            // goes on with writeLine. The failure therefore has to be recorded with fail().
            fail();
            return {};
        }
        // Seven bytes more than asked for, so that the writer meets a room larger than it needs. A
        // '#' in the text would show that it reported more bytes than it wrote.
        room_.assign(atLeast + 7, '#');
        return room_;
    }
    // Takes the front of the room lent last. The room is a member because the writer fills it
    // between the two calls.
    void keepRoom(std::size_t used) override { text.append(room_, 0, used); }

    bool lends_;
    int failAt_;
    std::string room_;
};

// At whichever call a sink fails, lending room or not: nothing reaches it after that, and
// what it took is the start of the whole text.
TEST(IgcWriter, AFailedWriteLeavesTheSinkFailedAndStopsWriting)
{
    // A photo mark between fixes makes the writer change between kinds of lines, so that failures
    // fall before, at and after the change.
    WriterFixture w(257, {SAMPLE_FIX, SAMPLE_FIX, dsf::photoMark(12, 35, 0, 50, 45200, 6, 5700, 0x2F, 5, 99),
                          SAMPLE_FIX, SAMPLE_FIX});
    const std::string whole = w.write();
    for (const bool lends : {false, true}) {
        // This run without a failure gives the number of calls, which the loop below uses to fail
        // at each of them in turn.
        FailingSink complete(lends, 0);
        ASSERT_EQ(writeIgcRecords(complete, w.input), WriteStatus::WRITTEN);
        ASSERT_EQ(complete.text, whole);
        for (int failAt = 1; failAt <= complete.calls; ++failAt) {
            FailingSink sink(lends, failAt);
            // The status is WRITTEN although the sink failed: it speaks of the records only.
            // Whoever calls the writer must ask the sink's failed() as well.
            EXPECT_EQ(writeIgcRecords(sink, w.input), WriteStatus::WRITTEN);
            EXPECT_TRUE(sink.failed());
            EXPECT_EQ(sink.calls, failAt) << "nothing is written after the first failure";
            EXPECT_TRUE(whole.starts_with(sink.text)) << "failing at call " << failAt << (lends ? ", lending" : "");
        }
    }
}

// ---- which task texts can be written ----------------------------------------------

// A task with one text changed, decoded and trimmed as the driver leaves it.
bool recordsAreText(const dsf::TaskFixture& fixture, void (*edit)(TaskBlock&) = nullptr)
{
    // The edit comes after the fixture is encoded and before it is decoded, so it can put bytes
    // into a slot that the fixture's texts could not express, such as one behind the terminator.
    auto task = std::make_unique<TaskState>(emptyTaskState());
    task->block = dsf::taskBlock(fixture);
    if (edit != nullptr) edit(task->block);
    prepareWrittenTask(*task);
    return taskRecordsAreText(*task);
}

// Where a byte goes: each text of the task that an H or C record carries as it stands.
struct TextPlace {
    const char* what;
    // Gets a string of one character and puts it into the fixture in place, so each use needs a
    // fresh task.
    void (*put)(dsf::TaskFixture&, const std::string& byte);
};

// The entries reach through optionals and need a task with takeoff, start, finish and two turn
// points set, as twoTurnPointTask gives. The counts 39 and 19 put the byte in the last character
// of a 40-character text and of a 20-character point name, where a check that stops one short
// would miss it.
const TextPlace TEXT_PLACES[] = {
    {"pilot, first character", [](dsf::TaskFixture& t, const std::string& b) { t.pilot = b + t.pilot; }},
    {"glider type, inside", [](dsf::TaskFixture& t, const std::string& b) { t.gliderType = "ASW" + b + "24"; }},
    {"competition class, last", [](dsf::TaskFixture& t, const std::string& b) { t.competitionClass += b; }},
    {"glider id, alone", [](dsf::TaskFixture& t, const std::string& b) { t.gliderId = b; }},
    {"task type, character 40",
     [](dsf::TaskFixture& t, const std::string& b) { t.taskType = std::string(39, 'D') + b; }},
    {"start type, before trailing blanks", [](dsf::TaskFixture& t, const std::string& b) { t.startType += b + " "; }},
    {"takeoff name", [](dsf::TaskFixture& t, const std::string& b) { t.takeoff->name = "Take" + b + "off"; }},
    {"start name", [](dsf::TaskFixture& t, const std::string& b) { t.start->name = b + "Abflug"; }},
    {"turn point name, character 20",
     [](dsf::TaskFixture& t, const std::string& b) { t.turnPoints[1]->name = std::string(19, 'W') + b; }},
    {"finish name", [](dsf::TaskFixture& t, const std::string& b) { t.finish->name = "Ziel" + b; }},
    {"latitude hemisphere",
     [](dsf::TaskFixture& t, const std::string& b) { t.turnPoints[0]->latitude = "504530" + b; }},
    {"longitude hemisphere", [](dsf::TaskFixture& t, const std::string& b) { t.finish->longitude = "0061540" + b; }},
};

TEST(TaskText, AControlByteInAnyWrittenTextIsRefused)
{
    // Without this baseline the refusals below could come from something else in the task.
    ASSERT_TRUE(recordsAreText(twoTurnPointTask()));
    // Both ends of the control range and 0x7F are here. Zero is not, because it ends a text and
    // does not belong to it.
    const char controlBytes[] = {0x01, 0x07, '\t', '\n', 0x0B, 0x0C, '\r', 0x1A, 0x1B, 0x1F, 0x7F};
    for (const TextPlace& place : TEXT_PLACES) {
        for (char byte : controlBytes) {
            dsf::TaskFixture task = twoTurnPointTask();
            place.put(task, std::string(1, byte));
            EXPECT_FALSE(recordsAreText(task)) << place.what << ", byte " << int(byte);
        }
    }
}

TEST(TaskText, CodePage437LettersBlanksAndPrintableAsciiStay)
{
    // The ends of the accepted ranges, blank to '~' and 0x80 to 0xFF. Where char is signed the
    // upper range is negative, so a plain test for "below a blank" would wrongly refuse these
    // letters.
    const unsigned char textBytes[] = {' ', '!', '~', 0x80, 0x81, 0x84, 0x8E, 0x94, 0x99, 0x9A, 0xE1, 0xFF};
    for (const TextPlace& place : TEXT_PLACES) {
        for (unsigned char byte : textBytes) {
            dsf::TaskFixture task = twoTurnPointTask();
            place.put(task, std::string(1, static_cast<char>(byte)));
            EXPECT_TRUE(recordsAreText(task)) << place.what << ", byte " << int(byte);
        }
    }
    // And they are written as they stand.
    dsf::TaskFixture task = twoTurnPointTask();
    task.pilot = "J\x81rgen M\x94ller \xE1\xFF";
    WriterFixture w(257, {});
    w.addTask(task);
    EXPECT_EQ(linesOf(w.write())[2], "HFPLTPILOT:J\x81rgen M\x94ller \xE1\xFF");
}

// In the first edit memcpy is given the length 3 because the bytes begin with a zero, at which a
// string copy would stop. The pilot then ends after four characters, with the carriage return and
// line feed left behind the end.
TEST(TaskText, OnlyWhatTheRecordsCarryIsLookedAt)
{
    // Behind a slot's terminator: never written.
    EXPECT_TRUE(
        recordsAreText(twoTurnPointTask(), [](TaskBlock& b) { std::memcpy(b.slots[SLOT_PILOT] + 4, "\0\r\n", 3); }));
    // The coordinates' digits are read as numbers; a point slot's blank or line feed
    // before them is skipped by the conversion and never written.
    EXPECT_TRUE(
        recordsAreText(twoTurnPointTask(), [](TaskBlock& b) { b.slots[SLOT_TURNPOINT][POINT_LATITUDE_AT] = '\n'; }));
    // A turn point after a vacant slot has its C record too: the records list the turn
    // points without the gap.
    dsf::TaskFixture gap = twoTurnPointTask();
    // The bad name stands in the third slot, behind a vacant one. A check that ended at the first
    // gap, or counted the two turn points but looked at the first two slots, would miss it.
    gap.turnPoints = {dsf::PointText{"TP1", "504530N", "0060701E"}, std::nullopt,
                      dsf::PointText{"TP\r3", "503000N", "0070000E"}};
    EXPECT_FALSE(recordsAreText(gap));
    // A vacant slot's characters are never written.
    EXPECT_TRUE(recordsAreText(twoTurnPointTask(), [](TaskBlock& b) { b.slots[SLOT_TURNPOINT + 5][39] = '\r'; }));
}

// ---- the file ----------------------------------------------------------------------

std::vector<std::string> folderEntries(const std::filesystem::path& folder)
{
    // The iterator gives the entries in no particular order, so they are sorted before comparing.
    // Listing the whole folder also reveals a temporary file left behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(IgcFile, ReplacesAnExistingFileWithCarriageReturnLineFeedLines)
{
    ScratchDir dir;
    writeFileText(dir / "91JD0011.igc", "old content that is longer than nothing\n");
    WriterFixture w(257, {SAMPLE_FIX});
    EXPECT_EQ(writeIgcFile(dir / "91JD0011.igc", w.input), WriteStatus::WRITTEN);
    // The file is read back and compared with the text from the string sink, so both ways of
    // writing must give the same bytes, line ends included.
    EXPECT_EQ(readFileText(dir / "91JD0011.igc"), w.write());
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"91JD0011.igc"});
}

// A flight of many times the output buffer, its fix lines formatted in the buffer itself:
// the file holds the same bytes as a string.
TEST(IgcFile, AFlightLongerThanTheBufferIsWrittenWhole)
{
    std::vector<FlightRecord> records(FLIGHT_BUFFER_SLOTS, SAMPLE_FIX);
    // Photo marks at 333, 1334, 2335 and so on break up the fix lines, so lines of another kind
    // also fall at varying places in the output buffer.
    for (std::size_t i = 333; i < records.size(); i += 1001) {
        records[i] = dsf::photoMark(12, 35, 0, 50, 45200, 6, 5700, 0x2F, 5, 99);
    }
    WriterFixture w(257, records);
    ScratchDir dir;
    EXPECT_EQ(writeIgcFile(dir / "91JD0011.igc", w.input), WriteStatus::WRITTEN);
    const std::string text = w.write();
    // Makes sure that the test still does what its name says if the buffer grows: the text must
    // exceed four buffers.
    ASSERT_GT(text.size(), 4 * OUTPUT_BUFFER_SIZE);
    // EXPECT_TRUE on a comparison and not EXPECT_EQ, which would print both long texts on a
    // failure.
    EXPECT_TRUE(readFileText(dir / "91JD0011.igc") == text);
}

TEST(IgcFile, AnUnknownRecordLeavesNoFileAndTheOldOneUntouched)
{
    ScratchDir dir;
    // The bad record follows a good one, so output has begun by the time it is found. First there
    // is no old file and none may appear; then there is one and it must keep its content.
    WriterFixture w(257, {SAMPLE_FIX, dsf::recordOfKind(9)});
    EXPECT_EQ(writeIgcFile(dir / "91JD0011.igc", w.input), WriteStatus::UNKNOWN_RECORD);
    EXPECT_TRUE(folderEntries(dir.path()).empty());

    writeFileText(dir / "91JD0011.igc", "the good file\r\n");
    EXPECT_EQ(writeIgcFile(dir / "91JD0011.igc", w.input), WriteStatus::UNKNOWN_RECORD);
    EXPECT_EQ(readFileText(dir / "91JD0011.igc"), "the good file\r\n");
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"91JD0011.igc"});
}

TEST(IgcFile, AnOutputThatCannotBeReplacedIsReported)
{
    ScratchDir dir;
    WriterFixture w(257, {SAMPLE_FIX});
    // A folder in the output's place: the file is written, but cannot take its name.
    std::filesystem::create_directory(dir / "91JD0011.igc");
    // With an entry inside, the folder cannot be removed as an empty one could, so nothing can
    // quietly make way for the file.
    writeFileText(dir / "91JD0011.igc" / "inside", "x");
    EXPECT_EQ(writeIgcFile(dir / "91JD0011.igc", w.input), WriteStatus::CANNOT_WRITE);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "91JD0011.igc"));
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"91JD0011.igc"}) << "no temporary file is left";
    // A folder that does not exist.
    EXPECT_EQ(writeIgcFile(dir / "missing" / "91JD0011.igc", w.input), WriteStatus::CANNOT_WRITE);
}

// The same way of replacing a file for bytes at hand: all of them, or the target as it was.
TEST(IgcFile, ReplacingAFileWithBytesPutsExactlyThemInItsPlace)
{
    ScratchDir dir;
    writeFileText(dir / "91JD0011.igc", "old content that is longer than nothing\n");
    // Longer than three output buffers and ending in a zero byte, so the content must be written
    // by its length and not as a C string.
    const std::string bytes = std::string("A\r\n") + std::string(3 * OUTPUT_BUFFER_SIZE, 'L') + '\0';
    EXPECT_EQ(replaceFileWith(dir / "91JD0011.igc", bytes), WriteStatus::WRITTEN);
    EXPECT_EQ(readFileText(dir / "91JD0011.igc"), bytes);
    // No bytes at all is valid content: the result is an empty file, not an error.
    EXPECT_EQ(replaceFileWith(dir / "new.igc", {}), WriteStatus::WRITTEN);
    EXPECT_EQ(readFileText(dir / "new.igc"), "");
    std::filesystem::create_directory(dir / "folder.igc");
    EXPECT_EQ(replaceFileWith(dir / "folder.igc", bytes), WriteStatus::CANNOT_WRITE);
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"91JD0011.igc", "folder.igc", "new.igc"}));
}

TEST(IgcFile, AFolderWithoutWritePermissionIsReported)
{
    // Root may write to the folder whatever its permissions, so the write would succeed and the
    // test would fail without cause.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    ScratchDir dir;
    std::filesystem::create_directory(dir / "locked");
    writeFileText(dir / "locked" / "91JD0011.igc", "the good file\r\n");
    // Reading and entering stay allowed, so the old file can still be read for the last check, but
    // no new file can be created or renamed in the folder.
    std::filesystem::permissions(dir / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    WriterFixture w(257, {SAMPLE_FIX});
    EXPECT_EQ(writeIgcFile(dir / "locked" / "91JD0011.igc", w.input), WriteStatus::CANNOT_WRITE);
    EXPECT_EQ(readFileText(dir / "locked" / "91JD0011.igc"), "the good file\r\n");
}

}  // namespace
