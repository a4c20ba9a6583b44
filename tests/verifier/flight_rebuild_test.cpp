// Rebuilding the flight from its lines: the serial number, the date, the record form and
// each record, as the signed stream holds them.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "flight_rebuild.h"
#include "igc_file.h"
#include "igc_writer.h"
#include "rebuilt_stream.h"

namespace {

// The flight as the verifier's dispatch rebuilds it from `lines`.
FlightReading rebuild(const std::vector<std::string>& lines)
{
    auto state = std::make_unique<VerifierState>();
    // Lines go through the same dispatch as in a real run. A line that is not accepted marks the
    // test as failed but does not stop the reading, so the comparison that follows is still
    // reported.
    for (const std::string& line : lines) EXPECT_EQ(dispatchIgcLine(*state, line), ReadStatus::OK) << line;
    return state->flight;
}

// Joins the signed part of each record: recordSize is 16 bytes in the extended form and 14 in the
// older one, although a stored record has room for 16. Use it only for flights that fit the
// buffer, as recordCount can be one more than the number of stored records.
std::vector<uint8_t> recordBytes(const FlightReading& reading)
{
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < reading.recordCount; ++i) {
        const auto& record = reading.records[i].bytes;
        bytes.insert(bytes.end(), record.begin(), record.begin() + reading.recordSize);
    }
    return bytes;
}

// Columns count from 1 with the B as the first: here the extension value stands in 36 to 37 and
// the EON letter in 38. The older form below has its value in 31 to 32 and no EON letter.
const std::string EXTENDED_I = "I023637REX3838EON";
const std::string OLDER_I = "I013132GSU";
// Reads as 12:34:56, 50 degrees 45123 N, 6 degrees 5678 E, valid, pressure altitude 1234, GPS
// altitude 1250, extension 03, EON letter N.
const std::string EXTENDED_FIX = "B1234565045123N00605678EA012340125003N";

TEST(FlightRebuild, HeaderRecordsGiveTheSerialNumberDateAndForm)
{
    struct Case {
        std::vector<std::string> lines;
        std::string stream;
    } cases[] = {
        {{"ADRV12345Dravinko Variometer GmbH", OLDER_I}, "39 30 00 00"},
        {{"ADRV-0012Dravinko Variometer GmbH", OLDER_I}, "F4 FF FF FF"},
        {{"AD00042", OLDER_I}, "2A 00 00 00"},
        {{"ADRV00007", "AXYZ12345", OLDER_I}, "07 00 00 00"},  // another maker: the serial number held so far
        // The extended form adds the date and the datum the converter writes.
        {{"HFDTE010203", EXTENDED_I}, "00 00 00 00 01 02 D3 07 64"},
        {{"HFDTE311299"}, "00 00 00 00 1F 0C CF 07 64"},
        {{"HFDTE010194"}, "00 00 00 00 01 01 2E 08 64"},
        {{"HFDTE010195"}, "00 00 00 00 01 01 CB 07 64"},
        {{"HFDTE010203", "HFDTE0102"}, "00 00 00 00 01 02 D3 07 64"},  // an unreadable date changes nothing
    };
    for (const Case& c : cases) EXPECT_EQ(rebuiltStreamBytes(rebuild(c.lines)), hexBytes(c.stream)) << c.lines[0];
}

TEST(FlightRebuild, FixLinesFollowTheDeclaredColumns)
{
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        // The layout is kind (2 bytes), hours, minutes, seconds, flags, latitude degrees,
        // longitude degrees, then latitude minutes, longitude minutes and altitudes as 16-bit
        // values, low byte first: 43 B0 is 45123. The flags hold the extension in the upper four
        // bits; 4 marks a valid fix and 8 EON, so 34 is extension 3 and valid, and 3C adds EON. A
        // photo mark sets the kind to 1.
        std::string bytes;
    } cases[] = {
        {"extended form", {EXTENDED_I, EXTENDED_FIX}, "00 00 0C 22 38 34 32 06 43 B0 2E 16 D2 04 E2 04"},
        {"older form", {OLDER_I, "B1234565045123N00605678EA-001203"}, "00 00 0C 22 38 34 32 06 43 B0 2E 16 F4 FF"},
        {"no I record: extension 3 and EON", {EXTENDED_FIX}, "00 00 0C 22 38 3C 32 06 43 B0 2E 16 D2 04 E2 04"},
        {"south, west, EON, extension 15",
         {EXTENDED_I, "B0000000000000S00000000WA000000000015Y"},
         "00 00 00 00 00 FF 00 00 00 00 00 00 00 00 00 00"},
        {"lower-case letters leave their flags clear",
         {EXTENDED_I, "B0000000000000s00000000wa000000000000y"},
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"photo mark",
         {EXTENDED_I, "E123456PEVFoto-Markierung", EXTENDED_FIX},
         "01 00 0C 22 38 34 32 06 43 B0 2E 16 D2 04 E2 04"},
        {"photo mark of the older form",
         {OLDER_I, "E123456MRKFoto-Markierung", "B1234565045123N00605678EA-001203"},
         "01 00 0C 22 38 34 32 06 43 B0 2E 16 F4 FF"},
        {"an unknown E code announces nothing",
         {EXTENDED_I, "E123456XYZ", EXTENDED_FIX},
         "00 00 0C 22 38 34 32 06 43 B0 2E 16 D2 04 E2 04"},
        {"fields not in their columns read as zero",
         {EXTENDED_I, "B12x4565045123N00605678EA012340125003N"},
         "00 00 0C 00 38 34 32 06 43 B0 2E 16 D2 04 E2 04"},
        {"a short line", {EXTENDED_I, "B1234"}, "00 00 0C 22 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"I record columns beyond the line read nothing",
         {"I02-599GDP9090EON", EXTENDED_FIX},
         "00 00 0C 22 38 04 32 06 43 B0 2E 16 D2 04"},
    };
    for (const Case& c : cases) EXPECT_EQ(recordBytes(rebuild(c.lines)), hexBytes(c.bytes)) << c.name;
}

// A fix line of the written form is read eight columns at a time; any byte anywhere gives
// the record that the reading field by field gives. That reading runs on the same line
// with one more character after it, which no field reaches.
TEST(FlightRebuild, FixLinesReadInOneGoAgreeWithTheFieldByFieldReading)
{
    FlightReading reading;
    handleIRecord(reading, EXTENDED_I);
    const auto fields = [&reading](const std::string& line) {
        FlightRecord record{};
        parseFixRecord(reading, line, record);
        return record.bytes;
    };
    std::mt19937 random(38);
    const std::string letters = "NSEWAVY";
    // Holds the characters directly below and above the digits, signs, a blank and bytes above
    // 127. The zero byte is appended as a character because a string made from a literal ends at
    // the first zero.
    const std::string odd = std::string("/:+- ") + '\0' + "\x80\xff\xb0\x39\x30\x0d";
    int readInOneGo = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string line = "B";
        for (int column = 1; column < 38; ++column) line += static_cast<char>('0' + random() % 10);
        // Indexes count from 0, so these are the columns of the latitude, longitude, validity and
        // EON letters. Each may get any of the seven letters, also one that means nothing there.
        for (int at : {14, 23, 24, 37}) line[static_cast<std::size_t>(at)] = letters[random() % letters.size()];
        // Most lines keep every column, the others get one to three bytes replaced.
        for (int damage = static_cast<int>(random() % 8) - 4; damage > 0; --damage) {
            // Positions run from 1 to 37: the B is never touched and the length stays 38.
            const std::size_t at = 1 + random() % 37;
            line[at] = random() % 2 ? odd[random() % odd.size()] : static_cast<char>(random() % 256);
        }
        const auto record = fields(line);
        ASSERT_EQ(record, fields(line + "X")) << line;
        // Counts lines with digits in the 13 columns before the latitude letter. The lower bound
        // after the loop guards against a generator whose lines would hardly ever take the fast
        // path, which would leave the comparison without meaning.
        if (line.find_first_not_of("0123456789", 1) == 14) ++readInOneGo;
    }
    EXPECT_GT(readInOneGo, 10000);
}

TEST(FlightRebuild, SwitchRecordsComeFromTheirELineAlone)
{
    const std::string onLine = "E102030PON010203FR eingeschaltet";
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        // The kind is 2, followed by 1 for on or 0 for off, then the time of the E line and the
        // six digits after its code: 102030 gives 0A 14 1E and 010203 gives 01 02 03. Blank or
        // missing digits read as zero. The B line only causes the record to be stored; its own
        // content is ignored, even when it is a bare B.
        std::string bytes;
    } cases[] = {
        {"switch-on",
         {EXTENDED_I, onLine, "B1020300000000N00000000EV000000000000N"},
         "02 00 01 0A 14 1E 01 02 03 00 00 00 00 00 00 00"},
        {"the B line after it is not read",
         {EXTENDED_I, onLine, "B99"},
         "02 00 01 0A 14 1E 01 02 03 00 00 00 00 00 00 00"},
        {"switch-off",
         {EXTENDED_I, "E235959POF995900FR ausgeschaltet", "B2359590000000N00000000EV000000000000N"},
         "02 00 00 17 3B 3B 63 3B 00 00 00 00 00 00 00 00"},
        {"E line with the time only",
         {EXTENDED_I, "E1020  PON", "B"},
         "02 00 01 0A 14 00 00 00 00 00 00 00 00 00 00 00"},
        {"an announced event without its B line is no record", {EXTENDED_I, onLine}, ""},
        {"a later announcement replaces an earlier one",
         {EXTENDED_I, "E123456PEV", onLine, "B"},
         "02 00 01 0A 14 1E 01 02 03 00 00 00 00 00 00 00"},
        {"the older form signs 14 bytes of it", {OLDER_I, onLine, "B"}, "02 00 01 0A 14 1E 01 02 03 00 00 00 00 00"},
    };
    for (const Case& c : cases) EXPECT_EQ(recordBytes(rebuild(c.lines)), hexBytes(c.bytes)) << c.name;
}

// Whatever a fix holds, within the columns its line gives it, the fix line the writer
// makes rebuilds it: both forms, every flag, negative altitudes.
TEST(FlightRebuild, EveryWrittenFixLineRebuildsItsRecord)
{
    std::mt19937 random(1234);
    for (const bool extended : {true, false}) {
        for (int i = 0; i < 20000; ++i) {
            FixRecord fix{};
            // Kinds 0 and 1 are the plain fix and the photo mark. Switch records are left out, as
            // they are rebuilt from their E line and not from a fix line.
            fix.kind = static_cast<uint16_t>(random() % 2);
            fix.hours = static_cast<uint8_t>(random() % 100);
            fix.minutes = static_cast<uint8_t>(random() % 100);
            fix.seconds = static_cast<uint8_t>(random() % 100);
            fix.latDegrees = static_cast<uint8_t>(random() % 100);
            fix.lonDegrees = static_cast<uint8_t>(random());
            fix.latMinutes = static_cast<uint16_t>(random());
            fix.lonMinutes = static_cast<uint16_t>(random());
            fix.flags = static_cast<uint8_t>(random());
            // Gives -9999 to 10000, the sign included never more than the five characters of the
            // altitude column.
            fix.pressureAltitude = static_cast<int16_t>(static_cast<int>(random() % 20000) - 9999);
            // The older form has no GPS altitude column, so another value could not come back from
            // the line.
            fix.gpsAltitude = extended ? static_cast<int16_t>(static_cast<int>(random() % 20000) - 9999) : 0;
            if (!extended) fix.flags &= static_cast<uint8_t>(~FLAG_EON);  // the older form has no EON letter
            const FlightRecord record = toRecord(fix);

            IgcContent content;
            content.containerVersion = extended ? 257 : 256;
            content.recordCount = 1;
            content.flightBuffer = std::span<const FlightRecord>(&record, 1);
            // The content refers to the record, these signature blocks and the key by address, so
            // they have to live until writeIgcRecords returns. Their values do not matter: the
            // loop below passes over the G lines.
            const SignatureBlock zero{};
            const PublicKey key{};
            content.flightSignature = &zero;
            content.taskSignature = &zero;
            content.key = &key;
            std::string text;
            StringSink sink(text);
            ASSERT_EQ(writeIgcRecords(sink, content), WriteStatus::WRITTEN);

            FlightReading reading;
            std::size_t start = 0;
            while (start < text.size()) {
                const std::size_t end = text.find("\r\n", start);
                const std::string line = text.substr(start, end - start);
                if (line[0] == 'I') handleIRecord(reading, line);
                if (line[0] == 'E') handleERecord(reading, line);
                if (line[0] == 'B') handleBRecord(reading, line);
                start = end + 2;
            }
            ASSERT_EQ(reading.recordCount, 1u) << text;
            ASSERT_TRUE(std::equal(record.bytes.begin(), record.bytes.begin() + reading.recordSize,
                                   reading.records[0].bytes.begin()))
                << text;
        }
    }
}

TEST(FlightRebuild, RecordsBeyondTheFlightBufferAreCountedNotStored)
{
    FlightReading reading;
    for (std::size_t i = 0; i < FLIGHT_BUFFER_SLOTS + 5; ++i) handleBRecord(reading, EXTENDED_FIX);
    // The count stops one above the buffer size however many lines follow, here five too many.
    // That one extra tells an overfull flight from one that just fits, while the rebuilt stream
    // holds the stored records alone.
    EXPECT_EQ(reading.recordCount, FLIGHT_BUFFER_SLOTS + 1);
    EXPECT_EQ(rebuiltFlightStream(reading).records.size(), FLIGHT_BUFFER_SLOTS);
}

TEST(FlightRebuild, SpinnerAdvancesEvery128FixLines)
{
    FlightReading reading;
    CollectedConsole console;
    reading.spinner.console = &console;
    // The first line already shows a frame and the next one comes 128 lines later, so 129 lines
    // are the fewest that give two. The line count goes on with each B line, also between frames.
    for (int i = 0; i < 129; ++i) handleBRecord(reading, EXTENDED_FIX);
    EXPECT_EQ(console.out, "-\b\\\b");
    EXPECT_EQ(reading.bLineCount, 129);
}

}  // namespace
