// The fixture library's signatures and containers, checked against OpenSSL and against
// the layout byte by byte: the converter's tests are only as good as their fixtures.
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <memory>
#include <string>

#include "dsf_builder.h"

namespace {

using dsf::Bytes;

// The left operand is taken by value and serves as the result, so the caller's bytes stay as they
// were.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using BigNumber = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

// Keys and signatures are stored lowest byte first, hence the little-endian reader. Given nullptr
// it allocates a new BIGNUM, which the returned pointer owns and frees.
BigNumber fromLittleEndian(const Bytes& bytes)
{
    return BigNumber(BN_lebin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr), BN_free);
}

// signature^e mod n, by OpenSSL.
Bytes publicPower(const Bytes& signature, const dsf::TestKey& key)
{
    BigNumber s = fromLittleEndian(signature);
    BigNumber e = fromLittleEndian(key.publicExponent);
    BigNumber n = fromLittleEndian(key.modulus);
    BigNumber r(BN_new(), BN_free);
    std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> context(BN_CTX_new(), BN_CTX_free);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns Bytes.
    EXPECT_EQ(BN_mod_exp(r.get(), s.get(), e.get(), n.get(), context.get()), 1);
    // The result gets the modulus's length, 64 bytes for a 512-bit key, with zeros filling the
    // high end. Without the padding a small result would be shorter than the expected bytes and
    // compare unequal.
    Bytes out(static_cast<std::size_t>(BN_num_bytes(n.get())));
    BN_bn2lebinpad(r.get(), out.data(), static_cast<int>(out.size()));
    return out;
}

TEST(FixtureLibrary, SignaturesAreThePlainRsaOfTheDigest)
{
    const Bytes data = {'a', 'b', 'c'};
    for (const char* name : {"test512-e65537", "test512-e3", "test1024-e65537"}) {
        const dsf::TestKey& key = dsf::testKey(name);
        ASSERT_EQ(key.modulus.size() * 8, key.bits) << name;
        dsf::Digest digest = dsf::md5Of(data);
        // The well-known MD5 of "abc". hexOfNumber reads its bytes lowest first, so the digest is
        // reversed to print in its usual order.
        EXPECT_EQ(dsf::hexOfNumber(Bytes(digest.rbegin(), digest.rend())), "900150983CD24FB0D6963F7D28E17F72");
        Bytes signature = dsf::signDigest(digest, key);
        EXPECT_EQ(signature.size(), key.bits / 8u) << name;
        // The digest takes the 16 lowest bytes and the rest stay zero, 48 of them for a 512-bit
        // key: the signed number is the bare digest without padding.
        Bytes expected(key.bits / 8u, 0);
        std::copy(digest.rbegin(), digest.rend(), expected.begin());  // the digest as a big-endian number
        EXPECT_EQ(publicPower(signature, key), expected) << name;
    }
}

TEST(FixtureLibrary, KeysAndHexadecimalRoundTrip)
{
    const dsf::TestKey& key = dsf::testKey("test512-e3");
    EXPECT_EQ(dsf::hexOfNumber(key.publicExponent), "3");
    EXPECT_EQ(dsf::numberOfHex(dsf::hexOfNumber(key.modulus)), key.modulus);
    // The prefix is optional and the digits may be of either case. The result is lowest byte
    // first, so 0A0B becomes 0B, 0A.
    EXPECT_EQ(dsf::numberOfHex("0x0A0b"), (Bytes{0x0B, 0x0A}));
    EXPECT_EQ(dsf::numberOfHex("xyz"), std::nullopt);
    std::string line = dsf::trustedKeyLine(key);
    EXPECT_EQ(line, dsf::hexOfNumber(key.modulus) + " 3 test512-e3");
}

TEST(FixtureLibrary, AFlightContainerHasTheRecordersLayout)
{
    // The fields get different values, so that two swapped fields or a wrong byte order show in
    // the comparison.
    dsf::FlightFixture flight;
    flight.containerVersion = 257;
    flight.serialNumber = 0x01020304;
    flight.flightDate = {17, 7, 2001};
    flight.gpsDatum = 9;
    flight.records = {dsf::fix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)};
    const dsf::TestKey& key = dsf::testKey("test512-e65537");
    Bytes bytes = dsf::containerBytes(dsf::flightContainer(flight, key));
    // The lengths of the parts in order: header line with its zero byte, version, serial number,
    // date, datum, record count and size, and one record of 16 bytes.
    Bytes start(bytes.begin(), bytes.begin() + 35 + 3 + 5 + 5 + 2 + 4 + 16);
    Bytes expected(dsf::HEADER_LINE.begin(), dsf::HEADER_LINE.end());
    // Numbers are stored lowest byte first: 257 is 01 01 and the year 2001 is D1 07. In the record
    // the flags (8) follow the time, and both degrees (4, 6) come before the minutes (5, 7).
    Bytes tags = {0x00, 2,  0x01, 0x01, 3, 0x04, 0x03, 0x02, 0x01, 9, 17, 7, 0xD1, 0x07, 16, 9, 4,  1,
                  0,    16, 0,    0,    1, 2,    3,    8,    4,    6, 5,  0, 7,    0,    9,  0, 10, 0};
    expected.insert(expected.end(), tags.begin(), tags.end());
    EXPECT_EQ(start, expected);
    // Signature, exponent and modulus follow, each with the key's bit count.
    std::size_t at = start.size();
    // 00 02 is 512, the bit count, so 64 bytes of signature follow before the next tag.
    EXPECT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + 4), (Bytes{5, 0x00, 0x02, 0}));
    at += 4 + 64;
    EXPECT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + 4), (Bytes{6, 0x00, 0x02, 1}));
    at += 4 + 64;
    EXPECT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + 4), (Bytes{6, 0x00, 0x02, 2}));
    at += 4;
    // Compared up to the container's end, so anything behind the modulus would fail too.
    EXPECT_EQ(Bytes(bytes.begin() + at, bytes.end()), key.modulus);
    // The stream that the signature covers.
    Bytes stream = {0x04, 0x03, 0x02, 0x01, 17, 7, 0xD1, 0x07, 9};
    stream.insert(stream.end(), flight.records[0].bytes.begin(), flight.records[0].bytes.end());
    EXPECT_EQ(dsf::flightStream(flight), stream);
    // Version 256 signs less: the serial number's 4 bytes without date and datum, and 14 bytes of
    // the record, which leaves out the GPS altitude.
    flight.containerVersion = 256;
    EXPECT_EQ(dsf::flightStream(flight),
              Bytes(stream.begin(), stream.begin() + 4) +
                  Bytes(flight.records[0].bytes.begin(), flight.records[0].bytes.begin() + 14));
}

TEST(FixtureLibrary, TaskBlocksHoldFortyCharacterSlots)
{
    dsf::TaskFixture task;
    task.takeoff = dsf::PointText{"Takeoff", "505030N", "0061540E"};
    // A slot is 40 characters and a zero byte; the latitude starts at character 21 and the
    // longitude at 29. Comparing SLOT_SIZE bytes includes the padding and the terminator, which a
    // comparison as C strings would cut off or miss.
    TaskBlock block = dsf::taskBlock(task);
    EXPECT_EQ(std::string(block.slots[SLOT_TAKEOFF], SLOT_SIZE),
              std::string("Takeoff              505030N 0061540E   ") + '\0');
    EXPECT_EQ(std::string(block.slots[SLOT_START], SLOT_SIZE), std::string(VACANT_POINT_SLOT, SLOT_SIZE));
    EXPECT_EQ(std::string(block.slots[SLOT_PILOT], SLOT_SIZE), "Hans Mustermann" + std::string(25, ' ') + '\0');
    EXPECT_EQ(int{block.fill}, 0);
}

}  // namespace
