// Reading a whole IGC file: the dispatch by first letter, the G records, and the bytes
// rebuilt from a hand-written file against what the fixture library signs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dsf_builder.h"
#include "g_record.h"
#include "igc_file.h"
#include "rebuilt_stream.h"
#include "signature_checks.h"
#include "verifier_run.h"

namespace {

struct ReadResult {
    ReadStatus status = ReadStatus::OK;
    std::vector<uint8_t> stream;
};

ReadResult readText(const std::string& text, VerifierState& state)
{
    ReadResult result;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    ByteSource source = sourceFromBytes(bytes);
    result.status = readIgcFile(state, source);
    result.stream = rebuiltStreamBytes(state.flight);
    return result;
}

std::string crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

TEST(IgcFile, EveryLetterFromAToMHasAHandlerInEitherCase)
{
    for (char letter = 'A'; letter <= 'M'; ++letter) {
        for (char c : {letter, static_cast<char>(letter - 'A' + 'a')}) {
            VerifierState state;
            EXPECT_EQ(dispatchIgcLine(state, std::string(1, c) + "X"), ReadStatus::OK) << c;
        }
    }
    for (std::string line : {"", "N", "n", "X", "0", "9", "\n", "\r", "Z", "@", "[", "\x8E"}) {
        VerifierState state;
        EXPECT_EQ(dispatchIgcLine(state, line), ReadStatus::UNKNOWN_RECORD) << line;
    }
}

TEST(IgcFile, AnUnknownLineStopsTheReadingThere)
{
    for (std::string bad : {"", "   ", "N", "X123", "7"}) {
        VerifierState state;
        const std::string text = crlf({"ADRV00001", bad, "GPN1:" + std::string(64, 'F')});
        ReadResult result = readText(text, state);
        EXPECT_EQ(result.status, ReadStatus::UNKNOWN_RECORD) << '"' << bad << '"';
        EXPECT_EQ(result.stream, hexBytes("01 00 00 00 00 00 00 00 64"));
        EXPECT_EQ(areaBytes(state.key.modulus)[0], 0) << "a line after the refused one was read";
    }
}

TEST(IgcFile, LowerCaseLettersCommentsAndLeadingBlanksAreRead)
{
    VerifierState plain;
    VerifierState varied;
    const ReadResult expected = readText(crlf({"I023637REX3838EON", "B1234565045123N00605678EA012340125003N"}), plain);
    const ReadResult result = readText(
        crlf({"L comment", "\t i023637REX3838EON", "  Lanother", "b1234565045123N00605678EA012340125003N", "l"}),
        varied);
    EXPECT_EQ(result.status, ReadStatus::OK);
    EXPECT_EQ(result.stream, expected.stream);
}

// A task point record before any header has no slot; it still makes the file one with a
// task, so the task check runs and finds it.
TEST(IgcFile, TaskPointRecordsWithoutAHeaderMarkATask)
{
    VerifierState state;
    ReadResult result = readText(crlf({"ADRV00001", "C5045500N00607016E00000Punkt"}), state);
    EXPECT_EQ(result.status, ReadStatus::OK);
    EXPECT_TRUE(state.task.taskSeen);
    EXPECT_EQ(dsf::bytesOf(state.task.block), dsf::bytesOf(blankTaskBlock()));
}

// The flight's digest is taken while its fix lines are read, from the serial number and
// date read so far; it must still be the digest of the stream as rebuilt at the end when
// the lines that give those, or the record form, stand after the fix lines.
TEST(IgcFile, TheFlightsDigestIsThatOfTheStreamWhereverItsHeaderLinesStand)
{
    std::vector<std::string> fixes;
    for (int i = 0; i < 90; ++i) {
        char line[40];
        std::snprintf(line, sizeof line, "B10%02d%02d5045143N00605678EA00421004440%dY", i / 60, i % 60, i % 10);
        fixes.push_back(line);
    }
    const std::vector<std::string> firstRun(fixes.begin(), fixes.begin() + 37);
    const std::vector<std::string> secondRun(fixes.begin() + 37, fixes.end());
    const std::string serial = "ADRV46655";
    const std::string date = "HFDTE190119";
    const std::string extended = "I023637REX3838EON";
    const std::string older = "I013132GSU";
    const std::vector<std::vector<std::string>> headsAndTails[] = {
        {{serial, date, extended}, {}},      {{serial, extended}, {date}},
        {{date, extended}, {serial}},        {{serial, date, extended}, {"HFDTE200119"}},
        {{serial, date, extended}, {older}},
    };
    for (const auto& placed : headsAndTails) {
        std::vector<std::string> lines = placed[0];
        lines.insert(lines.end(), firstRun.begin(), firstRun.end());
        lines.push_back("LXYZ a comment ends the run");
        lines.insert(lines.end(), secondRun.begin(), secondRun.end());
        lines.insert(lines.end(), placed[1].begin(), placed[1].end());
        VerifierState state;
        const ReadResult result = readText(crlf(lines), state);
        ASSERT_EQ(result.status, ReadStatus::OK);
        ASSERT_EQ(state.flight.recordCount, fixes.size());
        NumberArea comparand{};
        digestRebuiltFlight(state, comparand);
        Md5Context context;
        md5Init(context);
        md5UpdateBytes(context, result.stream);
        NumberArea expected{};
        digestIntoComparand(expected, context);
        EXPECT_EQ(std::memcmp(areaBytes(comparand), areaBytes(expected), NUMBER_AREA_BYTES), 0)
            << placed[1].size() << " " << (placed[1].empty() ? "" : placed[1][0]);
    }
}

TEST(IgcFile, GRecordsFillTheirThirtyTwoBytes)
{
    std::string digits;
    for (int i = 0; i < 32; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", i + 0xA0);
        digits += pair;
    }
    struct Case {
        std::string tag;
        int area;  // 0 flight signature, 1 task signature, 2 exponent, 3 modulus
        std::size_t offset;
    } cases[] = {{"MD1", 0, 0}, {"MD2", 0, 32}, {"MD3", 1, 0}, {"MD4", 1, 32},
                 {"PE1", 2, 0}, {"PE2", 2, 32}, {"PN1", 3, 0}, {"PN2", 3, 32}};
    for (const Case& c : cases) {
        VerifierState state;
        parseGRecord("G" + c.tag + ":" + digits, state.flightSignature, state.taskSignature, state.key);
        const NumberArea* areas[] = {&state.flightSignature, &state.taskSignature, &state.key.exponent,
                                     &state.key.modulus};
        for (int a = 0; a < 4; ++a) {
            const uint8_t* bytes = areaBytes(*areas[a]);
            for (std::size_t i = 0; i < NUMBER_AREA_BYTES; ++i) {
                bool filled = a == c.area && i >= c.offset && i < c.offset + 32;
                ASSERT_EQ(bytes[i], filled ? 0xA0 + (i - c.offset) : 0) << c.tag << " area " << a << " byte " << i;
            }
        }
    }
}

TEST(IgcFile, GRecordsWithFewDigitsOrNoTagChangeOnlyWhatTheyCarry)
{
    VerifierState state;
    auto parse = [&state](const std::string& line) {
        parseGRecord(line, state.flightSignature, state.taskSignature, state.key);
    };
    parse("GMD1:" + std::string(64, '1'));
    // Three whole bytes and one digit: bytes 0 to 2 change, byte 3 keeps its value.
    parse("GMD1:abCD2");
    // A pair that is not hexadecimal is passed over; the pairs after it still count.
    parse("GMD1:ZZ-Z" + std::string(8, '3'));
    const uint8_t* bytes = areaBytes(state.flightSignature);
    const uint8_t expected[8] = {0xAB, 0xCD, 0x33, 0x33, 0x33, 0x33, 0x11, 0x11};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
    EXPECT_EQ(bytes[31], 0x11);
    EXPECT_EQ(bytes[32], 0x00);

    // Without a colon or a known tag a line carries nothing: every area keeps its bytes.
    const VerifierState before = state;
    for (const std::string& line :
         {"GMD1" + std::string(64, '2'), "GXY1:" + std::string(64, '2'), "G:" + std::string(64, '2')}) {
        parse(line);
        EXPECT_EQ(std::memcmp(&state.flightSignature, &before.flightSignature, sizeof before.flightSignature), 0)
            << line;
        EXPECT_EQ(std::memcmp(&state.taskSignature, &before.taskSignature, sizeof before.taskSignature), 0) << line;
        EXPECT_EQ(std::memcmp(&state.key, &before.key, sizeof before.key), 0) << line;
    }
}

// A file written by hand after the converter's formats rebuilds exactly the bytes the
// fixture library signs for the same flight and task.
TEST(IgcFile, HandWrittenFileRebuildsTheSignedBytes)
{
    SampleFlight sample = handWrittenSample();
    VerifierState state;
    ReadResult result = readText(crlf(sample.lines), state);
    ASSERT_EQ(result.status, ReadStatus::OK);
    EXPECT_EQ(result.stream, dsf::flightStream(sample.flight));
    EXPECT_TRUE(state.task.taskSeen);
    completeTaskTail(state.task.block, state.flight.flightDate, state.flight.serialNumber);
    EXPECT_EQ(dsf::bytesOf(state.task.block), dsf::bytesOf(dsf::taskBlock(*sample.task)));
}

}  // namespace
