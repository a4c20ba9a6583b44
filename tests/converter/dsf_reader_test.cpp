// Reading flight and task containers tag by tag, in-process from memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dsf_builder.h"
#include "dsf_reader.h"
#include "md5.h"

namespace {

using dsf::Bytes;

// The header line is followed by the one byte the reader skips, so whatever is appended to the
// result begins at a tag.
Bytes header(uint8_t skipped = 0)
{
    Bytes bytes(dsf::HEADER_LINE.begin(), dsf::HEADER_LINE.end());
    bytes.push_back(skipped);
    return bytes;
}

// The left side is taken by value and extended, so a chain of additions builds up one container
// from left to right without changing its operands.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The braces make a vector holding the tag as its one byte; parentheses would make a vector of
// that many zeros.
Bytes itemBytes(const dsf::Item& item)
{
    Bytes bytes{item.tag};
    return bytes + item.payload;
}

// Every read starts from empty flight data, a zero key and zeroed slots, so whatever differs
// afterwards came from the container. The unknown tag starts at -1, a value no tag byte can have.
struct FlightRead {
    DsfStatus status = DsfStatus::OK;
    int unknownTag = -1;
    bool headerMatched = false;
    FlightData flight = emptyFlightData();
    PublicKey key{};
    std::unique_ptr<FlightRecord[]> buffer{new FlightRecord[FLIGHT_BUFFER_SLOTS]()};
};

// Header check, skipped byte and tag loop, as the driver runs them.
void readFlightInto(FlightRead& read, const Bytes& bytes)
{
    ByteSource input = sourceFromBytes(bytes);
    // A header that does not match is only recorded and reading goes on, which the test with the
    // long first line relies on.
    read.headerMatched = readHeaderLine(input);
    skipHeaderByte(input);
    read.status = readFlightTags(input, read.flight, read.key, FlightBuffer(read.buffer.get(), FLIGHT_BUFFER_SLOTS),
                                 &read.unknownTag);
}

std::unique_ptr<FlightRead> readFlight(const Bytes& bytes)
{
    auto read = std::make_unique<FlightRead>();
    readFlightInto(*read, bytes);
    return read;
}

// The length must not exceed the number area, as nothing here checks it.
Bytes areaPrefix(const NumberArea& area, std::size_t length)
{
    return Bytes(areaBytes(area), areaBytes(area) + length);
}

// Used together with areaPrefix: one proves the bytes that were carried, the other that nothing
// was written behind them.
bool areaIsZeroFrom(const NumberArea& area, std::size_t from)
{
    for (std::size_t i = from; i < NUMBER_AREA_BYTES; ++i) {
        if (areaBytes(area)[i] != 0) return false;
    }
    return true;
}

// Each byte differs from its neighbours, so a value stored shifted, reversed or cut cannot compare
// equal. The values wrap after 255; the longest use here, 160 bytes from 1, stays below that.
Bytes counting(std::size_t length, uint8_t first = 1)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

TEST(FlightContainer, HeaderAndSkippedByteOnlyLeaveEveryValueAtItsStart)
{
    // The input ends where the first tag would stand. That is a regular end, not an error, hence
    // the status OK.
    auto read = readFlight(header());
    EXPECT_TRUE(read->headerMatched);
    EXPECT_EQ(read->status, DsfStatus::OK);
    FlightData empty = emptyFlightData();
    EXPECT_EQ(std::memcmp(&read->flight, &empty, sizeof empty), 0);
    EXPECT_TRUE(areaIsZeroFrom(read->key.modulus, 0));
    EXPECT_TRUE(areaIsZeroFrom(read->key.exponent, 0));
}

TEST(FlightContainer, TheByteAfterTheHeaderIsNeverLookedAt)
{
    // Each of these would be a tag, a line end or an end marker if it were read.
    for (uint8_t skipped : {0x00, 0x02, 0x0A, 0x0D, 0x05, 0xFF}) {
        // The version has two different bytes, so a read that started one byte off could not give
        // 0x0123 by chance.
        auto read = readFlight(header(skipped) + itemBytes(dsf::versionItem(0x0123)));
        EXPECT_EQ(read->status, DsfStatus::OK) << int(skipped);
        EXPECT_EQ(read->flight.containerVersion, 0x0123) << int(skipped);
    }
}

TEST(FlightContainer, HeaderLineMustMatchByteForByte)
{
    // Each failing row departs from the header in one place, such as the year, a letter's case,
    // half of the line end or an added blank, apart from the empty container, which must simply
    // fail to match.
    struct Case {
        std::string firstLine;
        bool matches;
    } cases[] = {
        {std::string(dsf::HEADER_LINE), true},
        {"Dravinko-Security-Format (c)1996\r\n", false},
        {"dravinko-Security-Format (c)1995\r\n", false},
        {"Dravinko-Security-Format (c)1995\n", false},  // no carriage return
        {"Dravinko-Security-Format (c)1995\r", false},  // no line feed: the line runs on
        {"Dravinko-Security-Format (c)1995 \r\n", false},
        {"", false},  // empty container
    };
    for (const Case& c : cases) {
        Bytes bytes(c.firstLine.begin(), c.firstLine.end());
        ByteSource input = sourceFromBytes(bytes);
        EXPECT_EQ(readHeaderLine(input), c.matches) << c.firstLine;
    }
}

TEST(FlightContainer, AfterALongFirstLineTheEightiethByteIsSkipped)
{
    // 79 characters without a line feed are one line; byte 80 is the skipped one and the
    // tags begin at byte 81.
    Bytes bytes(79, 'x');
    // If this byte were taken as a tag, the status would be UNKNOWN_TAG and the version 300 behind
    // it would never be reached.
    bytes.push_back(0x0B);  // would be an unknown tag
    bytes = bytes + itemBytes(dsf::versionItem(300));
    auto read = readFlight(bytes);
    EXPECT_FALSE(read->headerMatched);
    EXPECT_EQ(read->status, DsfStatus::OK);
    EXPECT_EQ(read->flight.containerVersion, 300);
}

TEST(FlightContainer, TagsOutsideTheFlightKindAreUnknown)
{
    // The list leaves out 1 to 7, 9 and 16. The two zero bytes after the tag would be unknown tags
    // themselves, so an unknownTag still equal to the first one shows that reading stops there,
    // unlike in a task container.
    for (int tag : {0, 8, 10, 11, 12, 13, 14, 15, 17, 128, 255}) {
        auto read = readFlight(header() + itemBytes(dsf::versionItem(257)) + Bytes{static_cast<uint8_t>(tag), 0, 0});
        EXPECT_EQ(read->status, DsfStatus::UNKNOWN_TAG) << tag;
        EXPECT_EQ(read->unknownTag, tag);
        EXPECT_EQ(read->flight.containerVersion, 257);  // what came before was read
    }
}

TEST(FlightContainer, EachTagConsumesExactlyItsPayload)
{
    // Tag 1 skips two bytes, tag 7 none, a key part of kind 3 only its bit count and kind;
    // the byte after each is read as the next tag.
    Bytes bytes = header() + Bytes{dsf::TAG_UNUSED, 0x0B, 0x0B} + Bytes{dsf::TAG_EMPTY} +
                  Bytes{dsf::TAG_KEY_PART, 0x00, 0x02, 3} + itemBytes(dsf::serialItem(-2)) +
                  itemBytes(dsf::dateItem({31, 12, 2001})) + itemBytes(dsf::datumItem(42)) +
                  itemBytes(dsf::versionItem(256)) + Bytes{dsf::TAG_EMPTY};
    auto read = readFlight(bytes);
    // Fatal here, since the values below mean nothing once the tag loop has stopped early.
    ASSERT_EQ(read->status, DsfStatus::OK);
    // A negative number shows that the four bytes are read as a signed value.
    EXPECT_EQ(read->flight.serialNumber, -2);
    EXPECT_EQ(read->flight.flightDate.day, 31);
    EXPECT_EQ(read->flight.flightDate.month, 12);
    EXPECT_EQ(read->flight.flightDate.year, 2001);
    EXPECT_EQ(read->flight.gpsDatum, 42);
    EXPECT_EQ(read->flight.containerVersion, 256);
    EXPECT_EQ(read->key.modulusBits, 0);  // kind 3 stores nothing
}

TEST(FlightContainer, NumberLengthsFollowTheBitCount)
{
    // The byte count is the bit count divided by eight and rounded up: 8 bits take 1 byte, 9 take
    // 2, and 1280 take 160.
    struct Case {
        uint16_t bits;
        std::size_t bytes;
    } cases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {512, 64}, {1024, 128}, {1280, 160}};
    for (const Case& c : cases) {
        Bytes value = counting(c.bytes);
        // The value is followed by tag 7 and a version, which must be read as tags.
        Bytes tail = Bytes{dsf::TAG_EMPTY} + itemBytes(dsf::versionItem(0x0707));
        // The same value stands in the signature, the exponent and the modulus, one behind
        // another, so a wrong length in one shifts the reading of the next.
        auto read = readFlight(header() + itemBytes(dsf::signatureItem(value, c.bits, 0xEE)) +
                               itemBytes(dsf::keyPartItem(dsf::KEY_PART_EXPONENT, value, c.bits)) +
                               itemBytes(dsf::keyPartItem(dsf::KEY_PART_MODULUS, value, c.bits)) + tail);
        ASSERT_EQ(read->status, DsfStatus::OK) << c.bits;
        EXPECT_EQ(read->flight.containerVersion, 0x0707) << c.bits;
        EXPECT_EQ(areaPrefix(read->flight.flightSignature, c.bytes), value);
        EXPECT_EQ(areaPrefix(read->key.exponent, c.bytes), value);
        EXPECT_EQ(areaPrefix(read->key.modulus, c.bytes), value);
        EXPECT_TRUE(areaIsZeroFrom(read->flight.flightSignature, c.bytes));
        EXPECT_EQ(read->key.modulusBits, c.bits);
    }
}

TEST(FlightContainer, ARepeatedTagReplacesOnlyTheBytesItCarries)
{
    Bytes bytes = header() + itemBytes(dsf::signatureItem(Bytes(64, 0xAA), 512)) +
                  itemBytes(dsf::signatureItem(Bytes(16, 0xBB), 128)) +
                  itemBytes(dsf::keyPartItem(dsf::KEY_PART_MODULUS, Bytes(64, 0x11), 512)) +
                  itemBytes(dsf::keyPartItem(dsf::KEY_PART_MODULUS, Bytes(2, 0x22), 16)) +
                  itemBytes(dsf::versionItem(1)) + itemBytes(dsf::versionItem(2));
    auto read = readFlight(bytes);
    ASSERT_EQ(read->status, DsfStatus::OK);
    // The second signature has 128 bits, or 16 bytes, and overwrites only those; the other 48 of
    // the first 64 stay.
    EXPECT_EQ(areaPrefix(read->flight.flightSignature, 64), Bytes(16, 0xBB) + Bytes(48, 0xAA));
    EXPECT_EQ(areaPrefix(read->key.modulus, 64), Bytes(2, 0x22) + Bytes(62, 0x11));
    // The bit count is that of the last part, although bytes of the longer one remain above it.
    // Code using the modulus has to go by the count, not by the highest byte that is not zero.
    EXPECT_EQ(read->key.modulusBits, 16);
    EXPECT_EQ(read->flight.containerVersion, 2);
}

TEST(FlightContainer, RecordsFillTheStartOfTheirSlots)
{
    std::vector<FlightRecord> records = {dsf::fix(1, 2, 3, 50, 100, 6, 200, 0x25, 500, 0x7777),
                                         dsf::switchEvent(SWITCH_ON, 4, 5, 6, 7, 8, 9)};
    // The sizes cover a whole slot of 16 bytes, the shorter 14, a 9 that cuts through the record,
    // and 0, where both records are counted but carry no bytes.
    for (uint8_t size : {14, 16, 9, 0}) {
        auto read =
            readFlight(header() + itemBytes(dsf::recordBlockItem(records, size)) + itemBytes(dsf::versionItem(99)));
        // The size is cast for the message because a uint8_t would be printed as a character.
        ASSERT_EQ(read->status, DsfStatus::OK) << int(size);
        EXPECT_EQ(read->flight.recordCount, 2);
        EXPECT_EQ(read->flight.recordSize, size);
        EXPECT_EQ(read->flight.containerVersion, 99) << "the block consumed count x size bytes";
        for (std::size_t r = 0; r < records.size(); ++r) {
            // The expected slot starts as zeros and takes only the bytes the block carried, so
            // anything left in or written to the rest of the slot fails the comparison.
            FlightRecord expected{};
            std::memcpy(expected.bytes.data(), records[r].bytes.data(), size);
            EXPECT_EQ(read->buffer[r].bytes, expected.bytes) << int(size) << " record " << r;
        }
    }
}

TEST(FlightContainer, AContainerCutInsideAPayloadKeepsWhatWasRead)
{
    // Serial number: two of four bytes arrive; the rest keeps the earlier value.
    Bytes serial = header() + itemBytes(dsf::serialItem(0x11223344)) + itemBytes(dsf::serialItem(0x55667788));
    // Numbers are stored low byte first: 44 33 22 11 is overwritten by the 88 77 that arrive,
    // leaving 88 77 22 11, which is 0x11227788.
    auto read = readFlight(dsf::truncated(serial, serial.size() - 2));
    EXPECT_EQ(read->status, DsfStatus::OK);
    EXPECT_EQ(read->flight.serialNumber, 0x11227788);

    // Record block: the full count stands and the missing records are zero slots.
    std::vector<FlightRecord> records(3, dsf::fix(9, 9, 9, 9, 9, 9, 9, 9, 9, 9));
    Bytes block = header() + itemBytes(dsf::recordBlockItem(records, 16));
    // This removes all 16 bytes of the third record and 10 of the second's, so 6 bytes of the
    // second remain. The status is still OK, so a caller cannot tell from it that records are
    // missing.
    read = readFlight(dsf::truncated(block, block.size() - 16 - 10));
    EXPECT_EQ(read->status, DsfStatus::OK);
    EXPECT_EQ(read->flight.recordCount, 3);
    EXPECT_EQ(read->buffer[0].bytes, records[0].bytes);
    FlightRecord partial{};
    std::memcpy(partial.bytes.data(), records[1].bytes.data(), 6);
    EXPECT_EQ(read->buffer[1].bytes, partial.bytes);
    EXPECT_EQ(read->buffer[2].bytes, FlightRecord{}.bytes);

    // Signature: the bytes that arrived, zero above.
    Bytes signature = header() + itemBytes(dsf::signatureItem(Bytes(64, 0x5A), 512));
    // Taking away 60 of the 64 value bytes leaves 4; the fifth is compared as well to show where
    // the zeros begin.
    read = readFlight(dsf::truncated(signature, signature.size() - 60));
    EXPECT_EQ(areaPrefix(read->flight.flightSignature, 5), Bytes({0x5A, 0x5A, 0x5A, 0x5A, 0}));
}

TEST(FlightContainer, ASecondRecordBlockIsReadFromSlotZeroOverClearedSlots)
{
    // The last field of the first block is 0x1111. The second block's records have only 14 bytes
    // and do not reach it, so it would survive in the slots if they were not cleared.
    std::vector<FlightRecord> first(4, dsf::fix(1, 1, 1, 1, 1, 1, 1, 1, 1, 0x1111));
    std::vector<FlightRecord> second(2, dsf::fix(2, 2, 2, 2, 2, 2, 2, 2, 2, 0x2222));
    auto read =
        readFlight(header() + itemBytes(dsf::recordBlockItem(first, 16)) + itemBytes(dsf::recordBlockItem(second, 14)));
    ASSERT_EQ(read->status, DsfStatus::OK);
    EXPECT_EQ(read->flight.recordCount, 2);
    EXPECT_EQ(read->flight.recordSize, 14);
    FlightRecord expected{};
    std::memcpy(expected.bytes.data(), second[0].bytes.data(), 14);
    EXPECT_EQ(read->buffer[0].bytes, expected.bytes) << "no altitude of the first block stays behind";
    EXPECT_EQ(read->buffer[1].bytes, expected.bytes);

    // A second block cut short: its missing records are zero, not the first block's.
    Bytes cut = itemBytes(dsf::recordBlockItem({second[0], second[0], second[0]}, 16));
    // The 4 + 16 bytes kept are the tag, the two-byte count, the record size and the first record
    // in full. The count of 3 is stored, though two of the records never arrive.
    read = readFlight(header() + itemBytes(dsf::recordBlockItem(first, 16)) + dsf::truncated(cut, 4 + 16));
    EXPECT_EQ(read->flight.recordCount, 3);
    EXPECT_EQ(read->buffer[0].bytes, second[0].bytes);
    EXPECT_EQ(read->buffer[1].bytes, FlightRecord{}.bytes);
    EXPECT_EQ(read->buffer[2].bytes, FlightRecord{}.bytes);
}

TEST(FlightContainer, BlocksBeyondTheDataModelAreRefusedBeforeAnythingIsStored)
{
    // The third argument of recordBlockItem states a count without supplying the records. 10000 is
    // the last count accepted and 16 the largest record size; a size of 255 is refused even with a
    // count of 0. For numbers the limit is 1280 bits, so 1281 bits, or 161 bytes, is the first
    // length refused.
    struct Case {
        const char* what;
        Bytes item;
        DsfStatus status;
    } cases[] = {
        {"10000 records of 16 bytes", itemBytes(dsf::recordBlockItem({}, 16, 10000)), DsfStatus::OK},
        {"10001 records", itemBytes(dsf::recordBlockItem({}, 16, 10001)), DsfStatus::TOO_LARGE},
        {"65535 records", itemBytes(dsf::recordBlockItem({}, 1, 65535)), DsfStatus::TOO_LARGE},
        {"records of 17 bytes", itemBytes(dsf::recordBlockItem({}, 17, 1)), DsfStatus::TOO_LARGE},
        {"records of 255 bytes", itemBytes(dsf::recordBlockItem({}, 255, 0)), DsfStatus::TOO_LARGE},
        {"signature of 1281 bits", itemBytes(dsf::signatureItem(Bytes(161, 0xCC), 1281)), DsfStatus::TOO_LARGE},
        {"signature of 65535 bits", itemBytes(dsf::signatureItem(Bytes(200, 0xCC), 65535)), DsfStatus::TOO_LARGE},
        {"exponent of 1281 bits", itemBytes(dsf::keyPartItem(1, Bytes(161, 0xCC), 1281)), DsfStatus::TOO_LARGE},
        {"modulus of 1288 bits", itemBytes(dsf::keyPartItem(2, Bytes(161, 0xCC), 1288)), DsfStatus::TOO_LARGE},
        {"kind 3 of 65535 bits carries nothing", itemBytes(dsf::keyPartItem(3, {}, 65535)), DsfStatus::OK},
    };
    for (const Case& c : cases) {
        // A small block and a short modulus come first, so there is earlier state that a refused
        // item could damage; with an empty start, a partial write of a count or size might go
        // unnoticed.
        auto read = readFlight(header() + itemBytes(dsf::recordBlockItem({dsf::recordOfKind(7)}, 2)) +
                               itemBytes(dsf::keyPartItem(2, Bytes(4, 0x44), 32)) + c.item);
        EXPECT_EQ(read->status, c.status) << c.what;
        // A refused item must leave the earlier count, record size, first record and modulus bits
        // as they were, which requires the limits to be checked before anything is cleared or
        // stored. For the two accepted rows the status alone is checked.
        if (c.status == DsfStatus::TOO_LARGE) {
            EXPECT_EQ(read->flight.recordCount, 1) << c.what;
            EXPECT_EQ(read->flight.recordSize, 2) << c.what;
            // The record size of 2 is enough to carry the kind, so it can be read back from the
            // slot.
            EXPECT_EQ(recordKind(read->buffer[0]), 7) << c.what;
            EXPECT_EQ(read->key.modulusBits, 32) << c.what;
            // The first modulus filled 4 bytes; a single 0xCC above them would show that the
            // refused value had begun to be copied.
            EXPECT_TRUE(areaIsZeroFrom(read->key.modulus, 4)) << c.what;
            EXPECT_TRUE(areaIsZeroFrom(read->flight.flightSignature, 0)) << c.what;
        }
    }
}

// ---- task containers ---------------------------------------------------------------

struct TaskRead {
    DsfStatus status = DsfStatus::OK;
    std::string report;
    TaskState task = emptyTaskState();
    SignatureBlock signature{};
    PublicKey key{};
    // The finished digest, kept in place of the running context so that tests can compare it
    // directly with md5Of.
    dsf::Digest digest{};
};

std::unique_ptr<TaskRead> readTask(const Bytes& bytes)
{
    auto read = std::make_unique<TaskRead>();
    CollectedConsole report;
    Md5Context context;
    // The caller starts and finishes the digest while the reader only adds to it. Finishing before
    // the read would lose the task payload, and a container without one gives the digest of no
    // bytes.
    md5Init(context);
    ByteSource input = sourceFromBytes(bytes);
    read->status = readTaskContainer(input, read->task, read->signature, read->key, context, &report);
    md5Final(read->digest.data(), context);
    // The text is copied out because the collecting console ends with this function.
    read->report = report.out;
    return read;
}

TEST(TaskContainer, AWrongHeaderIsReportedAndReadingGoesOn)
{
    dsf::Container container;
    container.header = "Dravinko-Security-Format (c)1994\r\n";
    // An item behind the wrong header proves that reading goes on; its 64 bits are the 8 bytes
    // compared below.
    container.items = {dsf::signatureItem(Bytes(8, 0x77), 64)};
    auto read = readTask(dsf::containerBytes(container));
    EXPECT_EQ(read->status, DsfStatus::OK);
    EXPECT_EQ(read->report, "Headerfehler\n");
    EXPECT_EQ(areaPrefix(read->signature, 8), Bytes(8, 0x77));

    // An empty container has no header line either, and its end adds no second message.
    auto empty = readTask({});
    EXPECT_EQ(empty->report, "Headerfehler\n");
}

TEST(TaskContainer, UnknownTagsAreReportedAndTheirPayloadsReadAsTags)
{
    // Tag 3 and its four bytes: 3, then 0x0C, 0, 2 and 0x10 (flight tags are unknown here);
    // tag 7 and tag 1 are known and consume their own bytes.
    Bytes tags = {3, 0x0C, 0x00, 0x02, 0x10, dsf::TAG_EMPTY, dsf::TAG_UNUSED, 0x03, 0x03, 0xFF};
    // The two 0x03 bytes after tag 1 are its payload; if they were not skipped, two more lines for
    // tag 3 would stand before the 255.
    auto read = readTask(header() + tags);
    // Unknown tags do not change the status here, whereas the flight reader stops at the first
    // with UNKNOWN_TAG. A caller learns of them only through the report.
    EXPECT_EQ(read->status, DsfStatus::OK);
    EXPECT_EQ(read->report,
              "Kennbytefehler 3\nKennbytefehler 12\nKennbytefehler 0\nKennbytefehler 2\n"
              "Kennbytefehler 16\nKennbytefehler 255\n");
}

TEST(TaskContainer, TheDigestCoversEveryTaskPayloadInFileOrderAndNothingElse)
{
    dsf::TaskFixture fixture;
    TaskBlock block = dsf::taskBlock(fixture);
    OldTaskBlock old = dsf::oldTaskBlock(fixture);
    // A signature stands between the two task payloads and a key part after them, so their bytes
    // would show in the digest if the reader fed it more than the tasks. Swapping the two task
    // items would change the digest as well.
    Bytes bytes = header() + itemBytes(dsf::oldTaskItem(old)) + itemBytes(dsf::signatureItem(Bytes(4, 1), 32)) +
                  itemBytes(dsf::taskBlockItem(block)) + itemBytes(dsf::keyPartItem(1, Bytes{3}, 2));
    auto read = readTask(bytes);
    EXPECT_EQ(read->status, DsfStatus::OK);
    EXPECT_EQ(read->report, "");
    EXPECT_EQ(read->digest, dsf::md5Of(dsf::bytesOf(old) + dsf::bytesOf(block)));
    // Both payloads count in the digest, but only the block from the last tag is kept, so the
    // digest need not be that of the stored task alone.
    EXPECT_EQ(std::memcmp(&read->task.block, &block, sizeof block), 0) << "the later tag 11 wins";
    EXPECT_EQ(areaBytes(read->key.exponent)[0], 3);

    auto none = readTask(header() + itemBytes(dsf::signatureItem(Bytes(4, 1), 32)));
    EXPECT_EQ(none->digest, dsf::md5Of({}));
}

TEST(TaskContainer, ATaskBlockCutShortIsDigestedWholeWithTheRestAsItWas)
{
    TaskBlock block = dsf::taskBlock(dsf::TaskFixture{});
    Bytes bytes = header() + itemBytes(dsf::taskBlockItem(block));
    auto read = readTask(dsf::truncated(bytes, bytes.size() - 100));
    Bytes expected = dsf::bytesOf(block);
    // The task starts out empty, so the 100 bytes that never arrived are zeros, and they are
    // digested with the rest: the digest covers the full size of the block, not just the bytes
    // present.
    std::fill(expected.end() - 100, expected.end(), 0);
    EXPECT_EQ(read->digest, dsf::md5Of(expected));
}

TEST(TaskContainer, NumbersBeyondTheirAreaAreRefused)
{
    // 1281 bits is one more than the longest number the flight test reads in full; the zero area
    // afterwards shows that the refusal comes before the copy.
    auto read = readTask(header() + itemBytes(dsf::signatureItem(Bytes(161, 0xCC), 1281)));
    EXPECT_EQ(read->status, DsfStatus::TOO_LARGE);
    EXPECT_TRUE(areaIsZeroFrom(read->signature, 0));
    read = readTask(header() + itemBytes(dsf::keyPartItem(2, Bytes(161, 0xCC), 1281)));
    EXPECT_EQ(read->status, DsfStatus::TOO_LARGE);
    // The bit count must stay 0 too, or the key would claim a length for a modulus that was never
    // stored.
    EXPECT_EQ(read->key.modulusBits, 0);
}

}  // namespace
