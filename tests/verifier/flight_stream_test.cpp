// Rebuilding the flight stream: the bytes each line feeds to the digest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flight_stream.h"
#include "stream_capture.h"

namespace {

const std::vector<uint8_t> MARKER = {MARKER_BYTE};

// Hands lines to the flight handlers by their first letter, as the dispatch does.
std::vector<uint8_t> digestOf(const std::vector<std::string>& lines, FlightReading& reading)
{
    std::vector<uint8_t> captured;
    reading.sink = captureSink(captured);
    for (const std::string& line : lines) {
        // An empty line has no first letter, so it is mapped to a zero character and takes the
        // default branch, as do letters without a case here, such as D or K. The match is on
        // capitals; a lower-case b would digest the marker.
        switch (line.empty() ? '\0' : line[0]) {
        case 'A': handleARecord(reading, line); break;
        case 'B': handleBRecord(reading, line); break;
        case 'E': handleERecord(reading, line); break;
        case 'H': handleFlightHRecord(reading, line); break;
        case 'I': parseIRecord(reading, line); break;
        default: handleMarkerLine(reading); break;
        }
    }
    // Settles what still waits for a following line. An E line announcing a switch event whose B
    // line never came gets its marker here, and so does a switch-on as the last record whose B
    // line shows fix data.
    finishFlightStream(reading);
    // The caller may keep the reading after this call, while the vector the sink fills is a local
    // that is returned. Detaching the sink leaves the reading no way to write to it later.
    reading.sink = {};
    return captured;
}

std::vector<uint8_t> digestOf(const std::vector<std::string>& lines)
{
    FlightReading reading;
    return digestOf(lines, reading);
}

// Columns count from 1 with the B as column 1. This record declares two additions: the extension
// in columns 36 to 37 and EON in column 38. The older record below declares one, in columns 31 to
// 32, where the extended line has its GPS altitude.
const std::string EXTENDED_I = "I023637REX3838EON";
const std::string OLDER_I = "I013132GSU";
const std::string EXTENDED_FIX = "B1234565045123N00605678EA012340125003N";
// EXTENDED_FIX by hand: kind 00, a zero, 12:34:56 as 0C 22 38, flags 34, degrees 50 and 6 as 32
// 06, then little-endian pairs: 45123 is 43 B0, 5678 is 2E 16, altitudes 1234 and 1250 are D2 04
// and E2 04. In the flags the high half is the extension 3 and 04 stands for the A; EON would add
// 08, south and west together 03.
const std::vector<uint8_t> EXTENDED_FIX_BYTES = hexBytes("00 00 0C 22 38 34 32 06 43 B0 2E 16 D2 04 E2 04");

TEST(FlightStream, HeaderRecordsDigestTheirValues)
{
    // Numbers are little-endian and signed: 12345 is 39 30 00 00 and -12 is F4 FF FF FF. A date
    // gives day, month and a two-byte year, where 95 reads as 1995 (CB 07) but 94 as 2094 (2E 08).
    // An H record whose second letter is not F adds no bytes, while an HF record that is unknown
    // or does not read adds the marker.
    struct Case {
        std::string line;
        std::string bytes;
    } cases[] = {
        {"ADRV12345Dravinko Variometer GmbH", "39 30 00 00"},
        {"ADRV-0012Dravinko Variometer GmbH", "F4 FF FF FF"},
        {"AD00042", "2A 00 00 00"},
        {"AXYZ12345", "00 00 00 00"},  // another maker: the serial number held so far
        {"HFDTE010203", "01 02 D3 07"},
        {"HFDTE311299", "1F 0C CF 07"},
        {"HFDTE010194", "01 01 2E 08"},
        {"HFDTE010195", "01 01 CB 07"},
        {"HFDTE0102", "F5"},
        {"HFDTM100GPSDATUM: WGS-84", "64"},
        {"HFDTMWGS84", "F5"},
        {"HFXYZ:anything", "F5"},
        {"HPPLTPILOT:", ""},
        {"HOTHER", ""},
        {"H", ""},
    };
    // The table spells the marker as the literal F5, so a changed constant stops the build here
    // instead of failing rows one by one.
    static_assert(MARKER_BYTE == 0xF5);
    for (const Case& c : cases) EXPECT_EQ(digestOf({c.line}), hexBytes(c.bytes)) << c.line;
}

// A datum line that does not read uses up the turn as well: after HFDTMxyz a good HFDTM100 still
// gives F5. Once a fix has been digested, even the first datum record gives the marker.
TEST(FlightStream, OnlyTheFirstDatumRecordBeforeTheFixesDigestsItsByte)
{
    EXPECT_EQ(digestOf({"HFDTM100GPSDATUM: WGS-84", "HFDTM100GPSDATUM: WGS-84"}), hexBytes("64 F5"));
    EXPECT_EQ(digestOf({"HFDTMxyz", "HFDTM100"}), hexBytes("F5 F5"));
    EXPECT_EQ(digestOf({EXTENDED_I, EXTENDED_FIX, "HFDTM100"}), EXTENDED_FIX_BYTES + MARKER);
}

// The first line sets 12345. Neither another maker's line nor ADRV without digits replaces it, yet
// each still digests four bytes, so the number appears three times.
TEST(FlightStream, RepeatedARecordOfAnotherFormDigestsTheHeldSerialNumber)
{
    EXPECT_EQ(digestOf({"ADRV12345", "AXYZ", "ADRVabc"}), hexBytes("39 30 00 00 39 30 00 00 39 30 00 00"));
}

TEST(FlightStream, FixLinesFollowTheDeclaredColumns)
{
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        std::string bytes;
    } cases[] = {
        {"extended form", {EXTENDED_I, EXTENDED_FIX}, "00 00 0C 22 38 34 32 06 43 B0 2E 16 D2 04 E2 04"},
        {"older form", {OLDER_I, "B1234565045123N00605678EA-001203"}, "00 00 0C 22 38 34 32 06 43 B0 2E 16 F4 FF"},
        {"no I record: extension 3 and EON", {EXTENDED_FIX}, "00 00 0C 22 38 3C 32 06 43 B0 2E 16 D2 04 E2 04"},
        {"south, west, EON, extension 15",
         {EXTENDED_I, "B0000000000000S00000000WA000000000015Y"},
         "00 00 00 00 00 FF 00 00 00 00 00 00 00 00 00 00"},
        {"lower-case letters leave their flags clear, after the marker for a foreign line",
         {EXTENDED_I, "B0000000000000s00000000wa000000000000y"},
         "F5 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"photo mark", {EXTENDED_I, "E123456PEVFoto-Markierung", EXTENDED_FIX},
         "01 00 0C 22 38 34 32 06 43 B0 2E 16 D2 04 E2 04"},
        {"photo mark of the older form",
         {OLDER_I, "E123456MRKFoto-Markierung", "B1234565045123N00605678EA-001203"},
         "01 00 0C 22 38 34 32 06 43 B0 2E 16 F4 FF"},
        {"a later I record changes the record size",
         {EXTENDED_I, "I013132GSU", "B1234565045123N00605678EA-001203"},
         "00 00 0C 22 38 34 32 06 43 B0 2E 16 F4 FF"},
        {"an I record after a fix line digests the marker, then applies",
         {EXTENDED_I, EXTENDED_FIX, "I013132GSU", "B1234565045123N00605678EA-001203"},
         "00 00 0C 22 38 34 32 06 43 B0 2E 16 D2 04 E2 04 F5 00 00 0C 22 38 34 32 06 43 B0 2E 16 F4 FF"},
    };
    for (const Case& c : cases) EXPECT_EQ(digestOf(c.lines), hexBytes(c.bytes)) << c.name;
}

// A malformed line digests its record with zero in place of what it does not supply,
// after the marker when it is not of the converter's length.
TEST(FlightStream, FieldsAMalformedFixLineDoesNotSupplyAreZero)
{
    struct Case {
        std::string line;
        std::string bytes;
        // Most rows expect the marker, so the default is true. The row with 12x has the full
        // length and differs in a digit alone: hours 0C are kept, minutes and the rest are zero,
        // and the flags still show extension 3 as 30.
        bool marker = true;
    } cases[] = {
        // Time only: the rest is zero, the letters clear; extension and EON as declared.
        {"B1234", "00 00 0C 22 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"B", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        // The conversions stop at the first field that does not read.
        {"B12x4565045123N00605678EA012340125003N", "00 00 0C 00 00 30 00 00 00 00 00 00 00 00 00 00", false},
        // The extension and EON columns stand beyond a short line.
        {"B1234565045123N00605678EA01234", "00 00 0C 22 38 04 32 06 43 B0 2E 16 D2 04 00 00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(digestOf({EXTENDED_I, c.line}), (c.marker ? MARKER : std::vector<uint8_t>{}) + hexBytes(c.bytes))
            << c.line;
    }
}

TEST(FlightStream, OnlyFixLinesAsTheConverterWritesThemPassWithoutMarker)
{
    struct Case {
        std::string line;
        bool asWritten;
    } cases[] = {
        {EXTENDED_FIX, true},
        {"B1234565045123S00605678WV012340125003Y", true},
        {"B1234565045123N00605678EA-001203", true},
        {"B1234565045123N00605678EA012340125003", false},
        {EXTENDED_FIX + " ", false},
        {"B1234565045123X00605678EA012340125003N", false},
        {"B1234565045123N00605678XA012340125003N", false},
        {"B1234565045123N00605678EX012340125003N", false},
        {"B1234565045123N00605678EA012340125003|", false},
        {"B1234565045123n00605678EA-001203", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isFixLineAsWritten(c.line), c.asWritten) << c.line;
}

TEST(FlightStream, IRecordColumnsOutsideTheLineReadNothing)
{
    // Extension columns -5 to 99 and an EON column of 90 stand outside the line.
    FlightReading reading;
    // The fix line digests without a marker although the record is the older 14-byte one: the
    // line's shape is judged apart from the declared form. With no readable extension the flags
    // fall from 34 to 04, leaving the A.
    EXPECT_EQ(digestOf({"I02-599GDP9090EON", EXTENDED_FIX}, reading),
              hexBytes("00 00 0C 22 38 04 32 06 43 B0 2E 16 D2 04"));
    EXPECT_EQ(reading.recordSize, RECORD_SIZE_OLDER);
    FlightReading wide;
    // The record claims 99 additions but ends right after the count. Nothing may be read past its
    // end, so the start column stays 0 and the size stays the extended one.
    parseIRecord(wide, "I99");
    EXPECT_EQ(wide.extensionStart, 0);
    EXPECT_EQ(wide.recordSize, RECORD_SIZE_EXTENDED);
}

TEST(FlightStream, LinesTheConverterNeverWritesDigestTheMarker)
{
    // The E and HF lines reach their handlers and are refused there, while the single letters take
    // the default branch of digestOf. Both ways must end in exactly one marker.
    for (const char* line : {"E123456XYZ", "E12", "D", "F", "J", "K", "M", "HFABC"}) {
        EXPECT_EQ(digestOf({line}), MARKER) << line;
    }
    // An unknown E code leaves the pending photo mark as it was.
    EXPECT_EQ(digestOf({EXTENDED_I, "E123456PEV", "E123456XYZ", EXTENDED_FIX}),
              MARKER + hexBytes("01 00 0C 22 38 34 32 06 43 B0 2E 16 D2 04 E2 04"));
}

TEST(FlightStream, SwitchRecordsAreRebuiltFromTheirELine)
{
    // In the expected record 02 is the kind and the third byte is 01 for on, 00 for off. Then come
    // the event time 10:20:30 as 0A 14 1E and the second time from the E line, 01:02:03. The B
    // line that follows must repeat the event time; when it does not, the hours byte changes from
    // 0A to 8A, so the record no longer matches the signed one.
    const std::string onLine = "E102030PON010203FR eingeschaltet";
    const std::string synthesised = "B1020300000000N00000000EV000000000000N";
    const std::vector<uint8_t> onRecord = hexBytes("02 00 01 0A 14 1E 01 02 03 00 00 00 00 00 00 00");
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"switch-on as the last record", {EXTENDED_I, onLine, synthesised}, onRecord},
        {"synthesised time one second late", {EXTENDED_I, onLine, "B1020310000000N00000000EV000000000000N"},
         hexBytes("02 00 01 8A 14 1E 01 02 03 00 00 00 00 00 00 00")},
        {"synthesised line without a time", {EXTENDED_I, onLine, "B"},
         MARKER + hexBytes("02 00 01 8A 14 1E 01 02 03 00 00 00 00 00 00 00") + MARKER},
        {"switch-off", {EXTENDED_I, "E235959POF995900FR ausgeschaltet", "B2359590000000N00000000EV000000000000N"},
         hexBytes("02 00 00 17 3B 3B 63 3B 00 00 00 00 00 00 00 00")},
        {"E line with the time only", {EXTENDED_I, "E1020  PON", "B1020000000000N00000000EV000000000000N"},
         hexBytes("02 00 01 0A 14 00 00 00 00 00 00 00 00 00 00 00")},
        {"an announced event without its B line is not digested; the marker is", {EXTENDED_I, onLine}, MARKER},
        {"the older form digests 14 bytes of it", {OLDER_I, onLine, synthesised},
         hexBytes("02 00 01 0A 14 1E 01 02 03 00 00 00 00 00")},
    };
    for (const Case& c : cases) EXPECT_EQ(digestOf(c.lines), c.bytes) << c.name;
}

// With a mismatch amount d, an E line whose hours were lowered by d followed by the
// untouched synthesised line would rebuild the signed record. No two-digit hour text
// may do that for any signed hour.
TEST(FlightStream, NoELineHoursUndoTheTimeMismatch)
{
    for (int signedHours = 0; signedHours <= 99; ++signedHours) {
        char synthesised[48];
        std::snprintf(synthesised, sizeof synthesised, "B%02d20300000000N00000000EV000000000000N", signedHours);
        // The two hour columns can hold a minus sign or a blank besides digits, so the values run
        // from -9 to 99 and %2d writes each in exactly two characters.
        for (int shown = -9; shown <= 99; ++shown) {
            // Equal hours are the honest case, where the times agree and the signed hour is the
            // right result.
            if (shown == signedHours) continue;
            char eLine[40];
            std::snprintf(eLine, sizeof eLine, "E%2d2030PON010203FR eingeschaltet", shown);
            FlightRecord record{};
            FlightReading reading;
            handleERecord(reading, eLine);
            // The check alters the record it is given, so it works on a copy of what the E line
            // left in the reading. Both are new for each pair, so no mismatch carries over to the
            // next.
            record = reading.currentRecord;
            checkSwitchFix(synthesised, record);
            ASSERT_NE(switchView(record).eventHours, signedHours) << eLine << " / " << synthesised;
        }
    }
}

TEST(FlightStream, SynthesisedSwitchLinesMustMatchTheirNeighbour)
{
    const std::string onLine = "E102030PON010203FR eingeschaltet";
    const std::string offLine = "E123500POF000000FR ausgeschaltet";
    // A switch-on line takes its position, altitudes and letters from the next fix, a switch-off
    // line from the previous one; only the time is the event's own. The lines below with zeros and
    // V are for a neighbour that is missing or is itself a switch record.
    const std::string onFromFix = "B1020305045123N00605678EA012340125003N";
    const std::string offFromFix = "B1235005045123N00605678EA012340125003N";
    const std::string empty = "B1020300000000N00000000EV000000000000N";
    const std::string emptyOff = "B1235000000000N00000000EV000000000000N";
    // The synthesised line has all 38 columns even in the older form. There its GPS altitude must
    // be zero, since a 14-byte neighbour has none to copy, and its extension must still agree: 03
    // against 04 costs a marker.
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        int markers;
    } cases[] = {
        {"switch-on from the next fix", {EXTENDED_I, onLine, onFromFix, EXTENDED_FIX}, 0},
        {"switch-on from the next photo mark", {EXTENDED_I, onLine, onFromFix, "E123456PEV", EXTENDED_FIX}, 0},
        {"switch-on, next fix elsewhere", {EXTENDED_I, onLine, onFromFix, "B1234565045124N00605678EA012340125003N"}, 1},
        {"switch-on as the last record, from nothing", {EXTENDED_I, onLine, empty}, 0},
        {"switch-on as the last record, with fix data", {EXTENDED_I, onLine, onFromFix}, 1},
        {"switch-on before a switch record, from nothing", {EXTENDED_I, onLine, empty, offLine, emptyOff}, 0},
        {"switch-on before a switch record, with fix data", {EXTENDED_I, onLine, onFromFix, offLine, emptyOff}, 1},
        {"switch-off from the previous fix", {EXTENDED_I, EXTENDED_FIX, offLine, offFromFix}, 0},
        {"switch-off from the previous photo mark", {EXTENDED_I, "E123456PEV", EXTENDED_FIX, offLine, offFromFix}, 0},
        {"switch-off, previous fix elsewhere", {EXTENDED_I, EXTENDED_FIX, offLine, emptyOff}, 1},
        {"switch-off as the first record", {EXTENDED_I, offLine, emptyOff}, 0},
        {"switch-off as the first record, with fix data", {EXTENDED_I, offLine, offFromFix}, 1},
        {"switch-off after a switch record", {EXTENDED_I, onLine, empty, offLine, emptyOff}, 0},
        {"older form: switch-on from the next fix",
         {OLDER_I, onLine, "B1020305045123N00605678EA-00120000003N", "B1234565045123N00605678EA-001203"}, 0},
        {"older form: switch-on, next fix's extension differs",
         {OLDER_I, onLine, "B1020305045123N00605678EA-00120000003N", "B1234565045123N00605678EA-001204"}, 1},
        {"older form: switch-on, GPS altitude shown",
         {OLDER_I, onLine, "B1020305045123N00605678EA-00120001003N", "B1234565045123N00605678EA-001203"}, 1},
        {"older form: switch-off from the previous fix",
         {OLDER_I, "B1234565045123N00605678EA-001203", offLine, "B1235005045123N00605678EA-00120000003N"}, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = digestOf(c.lines);
        // Counting works because no record in these cases contains the byte F5 itself; the nearest
        // is F4 from the altitude -12. A new row must keep to that, or its count will be too high.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), MARKER_BYTE), c.markers) << c.name;
    }
}

TEST(FlightStream, PhotoMarkTimeMustMatchItsFixLine)
{
    // The same bytes as the plain fix except for the first, 01. A differing time in the E line
    // does not undo the mark: the marker goes in front and the record stays a photo mark.
    const std::vector<uint8_t> mark = hexBytes("01 00 0C 22 38 34 32 06 43 B0 2E 16 D2 04 E2 04");
    EXPECT_EQ(digestOf({EXTENDED_I, "E123456PEVFoto-Markierung", EXTENDED_FIX}), mark);
    EXPECT_EQ(digestOf({EXTENDED_I, "E123457PEVFoto-Markierung", EXTENDED_FIX}), MARKER + mark);
    // The code is not in columns 8 to 10: an unknown code, and the fix stays a plain fix.
    EXPECT_EQ(digestOf({EXTENDED_I, "E12PEV", EXTENDED_FIX}), MARKER + EXTENDED_FIX_BYTES);
    // A plain fix is not held against an earlier photo mark's time.
    EXPECT_EQ(digestOf({EXTENDED_I, "E123456PEV", EXTENDED_FIX, "B1300005045123N00605678EA012340125003N"}).size(),
              32u);
}

// Whether a switch-on line agrees with its neighbour is known only when the next record arrives.
// By then its 16 bytes are digested, so the marker stands between the two records. Here the line
// shows zeros, but the next fix has a position.
TEST(FlightStream, SwitchOnGuardDigestsTheMarkerBeforeTheNextRecord)
{
    const std::vector<std::string> lines = {EXTENDED_I, "E102030PON010203FR eingeschaltet",
                                            "B1020300000000N00000000EV000000000000N", EXTENDED_FIX};
    EXPECT_EQ(digestOf(lines), hexBytes("02 00 01 0A 14 1E 01 02 03 00 00 00 00 00 00 00") + MARKER +
                                   EXTENDED_FIX_BYTES);
}

TEST(FlightStream, SpinnerAdvancesEvery128FixLines)
{
    FlightReading reading;
    reading.showProgress = true;
    // 129 is the smallest count that shows a second step: the spinner is drawn at the first fix
    // line and again 128 lines later. Each drawing is a character and a backspace, so the next one
    // overwrites it.
    std::vector<std::string> lines(129, EXTENDED_FIX);
    testing::internal::CaptureStdout();
    digestOf(lines, reading);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-\b\\\b");
    EXPECT_EQ(reading.bLineCount, 129);
}

}  // namespace
