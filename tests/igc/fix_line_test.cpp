// The fix line of the written form both ways: what the reading takes is exactly what the
// writing gives, checked on every one-byte change of written lines, and the values at
// the bounds of each field.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fix_line.h"
#include "random_fix.h"

namespace {

std::string formatted(const FixRecord& fix, bool extended)
{
    char out[FIX_LINE_ROOM];
    std::size_t length = 0;
    if (!formatOneGoFixLine(out, fix, extended, length)) return {};
    EXPECT_LE(length, FIX_LINE_ROOM);
    EXPECT_EQ(std::string(out + length - 2, 2), "\r\n");
    return std::string(out, length - 2);
}

bool sameFields(const FixRecord& a, const FixRecord& b, bool extended)
{
    const uint8_t shownFlags = extended ? 0xFF : static_cast<uint8_t>(~FLAG_EON);
    return a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds && a.latDegrees == b.latDegrees &&
           a.latMinutes == b.latMinutes && a.lonDegrees == b.lonDegrees && a.lonMinutes == b.lonMinutes &&
           a.pressureAltitude == b.pressureAltitude && (!extended || a.gpsAltitude == b.gpsAltitude) &&
           (a.flags & shownFlags) == (b.flags & shownFlags);
}

TEST(FixLine, AWrittenLineReadsBackAsItsFix)
{
    std::mt19937 random(38);
    for (int i = 0; i < 20000; ++i) {
        const bool extended = i % 2 == 0;
        const FixRecord fix = fixWithinColumns(random);
        const std::string line = formatted(fix, extended);
        ASSERT_EQ(line.size(), extended ? EXTENDED_FIX_LINE_LENGTH : OLDER_FIX_LINE_LENGTH);
        FixRecord read{};
        ASSERT_TRUE(readOneGoFixLine(line, extended, read)) << line;
        ASSERT_TRUE(sameFields(read, fix, extended)) << line;
        if (!extended) {
            EXPECT_EQ(read.flags & FLAG_EON, 0) << line;
        }
    }
}

// Every byte of written lines replaced by each of the 256 values, every line one byte
// shorter or longer, in both forms: the reading takes a line only when writing what it
// read gives that line again, and it does take the changed digits that still fit.
TEST(FixLine, EveryLineTheReadingTakesIsWrittenAsItStands)
{
    std::mt19937 random(1001);
    int taken = 0;
    for (int base = 0; base < 24; ++base) {
        const bool extended = base % 2 == 0;
        const std::string written = formatted(fixWithinColumns(random), extended);
        std::vector<std::string> changed{written.substr(0, written.size() - 1), written + "0", written + "\r"};
        for (std::size_t at = 0; at < written.size(); ++at) {
            for (int value = 0; value < 256; ++value) {
                std::string line = written;
                line[at] = static_cast<char>(value);
                changed.push_back(line);
            }
        }
        for (const std::string& line : changed) {
            FixRecord read{};
            if (!readOneGoFixLine(line, extended, read)) continue;
            ++taken;
            ASSERT_EQ(formatted(read, extended), line) << (extended ? "extended: " : "older: ") << line;
        }
    }
    EXPECT_GT(taken, 24 * 200);
}

struct BoundCase {
    const char* line;
    bool extended;
    bool taken;
};

// Each field at its largest written value and one past it, each letter column with a
// letter of its pair and one beside it, and the older form's own columns.
constexpr BoundCase BOUND_CASES[] = {
    {"B0000000000000N00000000EV000000000000N", true, true},
    {"B9999999965535S25565535WA327673276715Y", true, true},
    {"B0000000065536N00000000EV000000000000N", true, false},  // latitude minutes
    {"B0000000000000N25600000EV000000000000N", true, false},  // longitude degrees
    {"B0000000000000N00065536EV000000000000N", true, false},  // longitude minutes
    {"B0000000000000N00000000EV327680000000N", true, false},  // pressure altitude
    {"B0000000000000N00000000EV000003276800N", true, false},  // GPS altitude
    {"B0000000000000N00000000EV000000000016N", true, false},  // extension value
    {"B0000000000000n00000000EV000000000000N", true, false},  // latitude letter
    {"B0000000000000N00000000wV000000000000N", true, false},  // longitude letter
    {"B0000000000000N00000000EB000000000000N", true, false},  // validity letter
    {"B0000000000000N00000000EV000000000000y", true, false},  // EON letter
    {"B00000000000 0N00000000EV000000000000N", true, false},  // a blank for a digit
    {"A0000000000000N00000000EV000000000000N", true, false},  // record letter
    {"B9999999965535S25565535WA3276715", false, true},
    {"B0000000000000N00000000EV0000016", false, false},        // extension value
    {"B0000000000000N00000000EV3276800", false, false},        // pressure altitude
    {"B0000000000000N00000000EV000000000000N", false, false},  // the extended length
    {"B0000000000000N00000000EV0000000", true, false},         // the older length
};

TEST(FixLine, FieldsAreTakenUpToTheirBounds)
{
    for (const BoundCase& c : BOUND_CASES) {
        FixRecord read{};
        EXPECT_EQ(readOneGoFixLine(c.line, c.extended, read), c.taken) << c.line;
        if (c.taken) {
            EXPECT_EQ(formatted(read, c.extended), c.line);
        }
    }
}

// The same bounds in runs of lines, read by each form of the many-line reading: each line
// twice, and after a line that is taken.
TEST(FixLine, FieldsAreTakenUpToTheirBoundsInRuns)
{
    using namespace fix_line_detail;
    std::vector<FixLineReading> readings{FixLineReading::WORDS};
    if (hasVectorReading()) readings.push_back(FixLineReading::VECTORS);
    const auto read = [](FixLineReading reading, const std::string& bytes, bool extended,
                         std::array<FlightRecord, 2>& records) {
        std::size_t used = 0;
        return readOneGoFixLinesBy(reading, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                   extended, {}, records, used);
    };
    for (const FixLineReading reading : readings) {
        for (const BoundCase& c : BOUND_CASES) {
            const std::string line = std::string(c.line) + "\r\n";
            const std::string taken = std::string(c.extended ? BOUND_CASES[0].line : BOUND_CASES[14].line) + "\r\n";
            std::array<FlightRecord, 2> records{};
            EXPECT_EQ(read(reading, line + line, c.extended, records), c.taken ? 2u : 0u) << c.line;
            if (c.taken) {
                EXPECT_EQ(formatted(fixView(records[0]), c.extended), c.line);
                EXPECT_EQ(formatted(fixView(records[1]), c.extended), c.line);
            }
            EXPECT_EQ(read(reading, taken + line, c.extended, records), c.taken ? 2u : 1u) << c.line;
        }
    }
}

// Lines read many at a time give the records they give one by one: the first of the kind
// given, the others fixes, with either line end, up to the first line not taken, the
// room for records, or a line not whole in the bytes.
TEST(FixLine, LinesThatFollowOneAnotherAreReadAsOneByOne)
{
    std::mt19937 random(7);
    for (const bool extended : {true, false}) {
        std::vector<std::string> lines;
        std::string bytes;
        std::vector<std::size_t> ends;  // the bytes up to the end of each line
        for (int i = 0; i < 6; ++i) {
            lines.push_back(formatted(fixWithinColumns(random), extended));
            bytes += lines.back() + (i % 2 == 0 ? "\r\n" : "\n");
            ends.push_back(bytes.size());
        }
        std::string notTaken = formatted(fixWithinColumns(random), extended);
        notTaken[5] = ' ';
        const std::string all = bytes + notTaken + "\r\n" + lines[0] + "\r\n";
        const auto span = [](const std::string& text, std::size_t size) {
            return std::span(reinterpret_cast<const uint8_t*>(text.data()), size);
        };
        FixRecord first{};
        first.kind = RECORD_PHOTO_MARK;
        std::array<FlightRecord, 10> records{};
        std::size_t used = 0;

        ASSERT_EQ(readOneGoFixLines(span(all, all.size()), extended, first, records, used), 6u);
        EXPECT_EQ(used, ends[5]);
        for (std::size_t i = 0; i < 6; ++i) {
            FixRecord one{};
            one.kind = i == 0 ? RECORD_PHOTO_MARK : RECORD_FIX;
            ASSERT_TRUE(readOneGoFixLine(lines[i], extended, one));
            EXPECT_EQ(records[i].bytes, toRecord(one).bytes) << lines[i];
        }

        EXPECT_EQ(readOneGoFixLines(span(all, all.size()), extended, first, std::span(records).first(4), used), 4u);
        EXPECT_EQ(used, ends[3]);
        // Cut inside the third line, between its CR and LF, and before its line end.
        for (const std::size_t cut : {ends[1] + 5, ends[2] - 1, ends[2] - 2}) {
            EXPECT_EQ(readOneGoFixLines(span(all, cut), extended, first, records, used), 2u) << cut;
            EXPECT_EQ(used, ends[1]);
        }
        // Bytes that end with a line's own line end, CR LF and LF alone: that line is whole.
        for (const std::size_t line : {2, 3}) {
            EXPECT_EQ(readOneGoFixLines(span(all, ends[line]), extended, first, records, used), line + 1) << line;
            EXPECT_EQ(used, ends[line]);
        }
        EXPECT_EQ(readOneGoFixLines(span(all, ends[5]).subspan(ends[0] - 1), extended, first, records, used), 0u);
        EXPECT_EQ(used, 0u);
    }
}

// The vector reading against the reference in words, on runs of lines of both forms:
// written lines, each byte of them replaced by each of the 256 values, and lines with a
// few bytes replaced by any byte or by a digit, mixed with lines as written, mostly with
// CR LF and at times with a line feed alone, in runs of one to six lines, with room for
// one to eight records and at times cut anywhere. Both must take the same lines, give the
// same records and leave the slots after them as they were.
TEST(FixLine, TheVectorReadingTakesWhatTheReadingInWordsTakes)
{
    using namespace fix_line_detail;
    if (!hasVectorReading()) GTEST_SKIP() << "no vector reading on this processor";
    std::mt19937 random(19);
    std::vector<std::string> changed[2];  // the older form, the extended form
    for (int base = 0; base < 40; ++base) {
        const bool extended = base % 2 == 0;
        const std::string written = formatted(fixWithinColumns(random), extended);
        for (std::size_t at = 0; at < written.size(); ++at) {
            for (int value = 0; value < 256; ++value) {
                std::string line = written;
                line[at] = static_cast<char>(value);
                changed[extended].push_back(line);
            }
        }
    }
    for (int i = 0; i < 200000; ++i) {
        const bool extended = i % 2 == 0;
        std::string line = formatted(fixWithinColumns(random), extended);
        for (unsigned changes = random() % 4; changes > 0; --changes) {
            line[random() % line.size()] = static_cast<char>(random() % 3 == 0 ? '0' + random() % 10 : random());
        }
        changed[extended].push_back(line);
    }
    std::size_t taken = 0;
    std::size_t all = 0;
    for (const bool extended : {false, true}) {
        const std::vector<std::string>& ofForm = changed[extended];
        for (std::size_t next = 0; next < ofForm.size();) {
            std::string bytes;
            for (unsigned lines = 1 + random() % 6; lines > 0 && next < ofForm.size(); --lines) {
                const std::string line =
                    random() % 2 == 0 ? formatted(fixWithinColumns(random), extended) : ofForm[next++];
                bytes += line + (random() % 10 == 0 ? "\n" : "\r\n");
                ++all;
            }
            if (random() % 8 == 0) bytes.resize(random() % (bytes.size() + 1));
            const std::span span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            FixRecord first{};
            first.kind = RECORD_PHOTO_MARK;
            const std::size_t slots = 1 + random() % 8;
            std::vector<FlightRecord> inWords(slots);
            std::vector<FlightRecord> inVectors(slots);
            std::size_t usedInWords = 0;
            std::size_t usedInVectors = 0;
            const std::size_t count =
                readOneGoFixLinesBy(FixLineReading::WORDS, span, extended, first, inWords, usedInWords);
            ASSERT_EQ(readOneGoFixLinesBy(FixLineReading::VECTORS, span, extended, first, inVectors, usedInVectors),
                      count)
                << bytes;
            ASSERT_EQ(usedInVectors, usedInWords) << bytes;
            for (std::size_t k = 0; k < slots; ++k) ASSERT_EQ(inVectors[k].bytes, inWords[k].bytes) << bytes;
            taken += count;
        }
    }
    EXPECT_GT(taken, all / 5);
}

// Runs of lines read as the verifier reads a flight, with the running digest of the
// records: each form of the reading gives the same records, and the digest it advanced is
// that of the whole stream.
TEST(FixLine, TheRunningDigestTheReadingAdvancesIsTheStreamsDigest)
{
    using namespace fix_line_detail;
    std::vector<FixLineReading> readings{FixLineReading::WORDS};
    if (hasVectorReading()) readings.push_back(FixLineReading::VECTORS);
    std::mt19937 random(31);
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        std::string line = formatted(fixWithinColumns(random), true);
        if (random() % 150 == 0) line = "LXYZ a line of another kind";
        if (random() % 400 == 0) line[7] = 'x';
        text += line + (random() % 50 == 0 ? "\n" : "\r\n");
    }
    const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    std::vector<std::vector<FlightRecord>> read;
    for (const FixLineReading reading : readings) {
        std::vector<FlightRecord> records(3000);
        FlightStream stream;
        stream.serialNumber = 46655;
        stream.flightDate = {19, 1, 2019};
        stream.containerVersion = OLDER_FORM_LAST_VERSION + 1;
        stream.recordSize = RECORD_SLOT_SIZE;
        stream.records = records;
        RunningFlightDigest running;
        startRunningFlightDigest(running, stream);
        std::size_t count = 0;
        for (std::size_t at = 0; at < bytes.size();) {
            advanceRunningFlightDigest(running, count);
            std::size_t used = 0;
            const std::size_t taken = readOneGoFixLinesBy(reading, bytes.subspan(at), true, {},
                                                          std::span(records).subspan(count), used, &running);
            count += taken;
            at += used;
            if (taken == 0) at = text.find('\n', at) + 1;  // a line not taken, passed over
        }
        stream.records = std::span(records).first(count);
        Md5Context context;
        ASSERT_TRUE(finishRunningFlightDigest(running, stream, context));
        Md5Context whole;
        md5Init(whole);
        digestFlightStream(whole, stream);
        uint8_t digest[MD5_DIGEST_SIZE];
        uint8_t wholeDigest[MD5_DIGEST_SIZE];
        md5Final(digest, context);
        md5Final(wholeDigest, whole);
        EXPECT_EQ(std::memcmp(digest, wholeDigest, MD5_DIGEST_SIZE), 0);
        EXPECT_GT(running.blocks, count / 4 - 4);
        records.resize(count);
        read.push_back(records);
    }
    for (const std::vector<FlightRecord>& records : read) {
        ASSERT_EQ(records.size(), read[0].size());
        for (std::size_t i = 0; i < records.size(); ++i) ASSERT_EQ(records[i].bytes, read[0][i].bytes) << i;
    }
}

// Fixes formatted many at a time are the lines formatOneGoFixLine writes one by one, up to a
// record of another kind, a fix that does not fit its columns, or the room in `out`.
TEST(FixLine, FixesThatFollowOneAnotherAreFormattedAsOneByOne)
{
    std::mt19937 random(11);
    for (const bool extended : {true, false}) {
        std::vector<FlightRecord> records;
        std::string expected;
        for (int i = 0; i < 5; ++i) {
            const FixRecord fix = fixWithinColumns(random);
            records.push_back(toRecord(fix));
            expected += formatted(fix, extended) + "\r\n";
        }
        FixRecord wide = fixWithinColumns(random);
        wide.hours = 100;
        FixRecord mark = fixWithinColumns(random);
        mark.kind = RECORD_PHOTO_MARK;
        std::array<char, 10 * FIX_LINE_ROOM> out{};
        std::size_t length = 0;
        for (const FixRecord& stop : {wide, mark}) {
            std::vector<FlightRecord> run = records;
            run.push_back(toRecord(stop));
            run.push_back(records[0]);
            ASSERT_EQ(formatOneGoFixLines(run, extended, out, length), 5u);
            EXPECT_EQ(std::string(out.data(), length), expected);
        }
        // Room for two lines and one byte short of the room for a third; then exactly the
        // room for three.
        const std::size_t twoLines = 2 * expected.size() / records.size();
        EXPECT_EQ(formatOneGoFixLines(records, extended, std::span(out).first(twoLines + FIX_LINE_ROOM - 1), length),
                  2u);
        EXPECT_EQ(std::string(out.data(), length), expected.substr(0, length));
        EXPECT_EQ(formatOneGoFixLines(records, extended, std::span(out).first(twoLines + FIX_LINE_ROOM), length), 3u);
        EXPECT_EQ(std::string(out.data(), length), expected.substr(0, length));
        EXPECT_EQ(length, 3 * expected.size() / records.size());
        EXPECT_EQ(formatOneGoFixLines(std::span(records).first(0), extended, out, length), 0u);
        EXPECT_EQ(length, 0u);
    }
}

}  // namespace
