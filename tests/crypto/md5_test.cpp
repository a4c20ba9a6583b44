/*
 * Checks the MD5 code against known digests and against OpenSSL, over input lengths and piece
 * sizes chosen around its limits. The helpers reduce a digest to hex text, so a mismatch is
 * readable in the test output. A digest takes one init, any number of updates and one final on the
 * same context. Later tests go below that interface and look at the bit counter and at a single
 * compression. Random data comes from fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "md5.h"

namespace {

using Digest = std::array<uint8_t, MD5_DIGEST_SIZE>;

// High half of the byte first, so 0xD4 gives "d4", the usual notation for digests.
std::string hex(const Digest& digest)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 15];
    }
    return text;
}

// The digest in one update. The span version takes inputs longer than a 16-bit count can express,
// which md5Update needs in pieces.
Digest md5Whole(std::span<const uint8_t> data)
{
    Md5Context context;
    md5Init(context);
    md5UpdateBytes(context, data);
    Digest digest{};
    md5Final(digest.data(), context);
    return digest;
}

// The independent result from OpenSSL. EVP_Digest returns 1 on success, so a failed call is
// reported here and not just as a digest that differs.
Digest referenceMd5(std::span<const uint8_t> data)
{
    Digest digest{};
    unsigned int size = 0;
    EXPECT_EQ(EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_md5(), nullptr), 1);
    return digest;
}

// A view into the text, valid only as long as the string is.
std::span<const uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::vector<uint8_t> randomBytes(std::mt19937& random, std::size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (auto& byte : bytes) {
        byte = static_cast<uint8_t>(random());
    }
    return bytes;
}

TEST(Md5, PublishedTestSuite)
{
    struct Case {
        const char* message;
        const char* digest;
    };
    // The 62-byte message leaves no room for the 8-byte length in its block, and the 80-byte one
    // fills more than a block by itself.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        // The temporary string made from the message lives until the end of the full expression,
        // so the view into it is still valid while the digest is computed.
        EXPECT_EQ(hex(md5Whole(bytesOf(c.message))), c.digest) << '"' << c.message << '"';
    }
}

TEST(Md5, EveryLengthAroundThePaddingBoundariesMatchesTheReference)
{
    // 55 bytes take a single 0x80; from 56 on the padding spills into an extra block;
    // the same again one block further (119, 120).
    std::mt19937 random(1);
    const std::vector<uint8_t> data = randomBytes(random, 200);
    // Starts at 0, the empty input, and runs past three whole blocks of 64 bytes.
    for (std::size_t length = 0; length <= data.size(); ++length) {
        const std::span<const uint8_t> part(data.data(), length);
        EXPECT_EQ(hex(md5Whole(part)), hex(referenceMd5(part))) << length << " bytes";
    }
}

TEST(Md5, SplitAtEveryOffsetWithEmptyUpdatesGivesTheWholeDigest)
{
    std::mt19937 random(2);
    const std::vector<uint8_t> data = randomBytes(random, 300);
    const Digest whole = md5Whole(data);
    for (std::size_t first = 0; first <= data.size(); ++first) {
        // Two ways to cut the rest: an empty middle piece, or a middle piece of a third. With
        // first at 150 the pieces are 150, 0 and 150 bytes, then 150, 50 and 100.
        for (std::size_t second : {first, first + (data.size() - first) / 3}) {
            Md5Context context;
            md5Init(context);
            // Empty updates come before, between and after the data, here with a null pointer and
            // at the end with a pointer one past the last byte. None may change the digest or read
            // through the pointer.
            md5Update(context, nullptr, 0);
            md5Update(context, data.data(), static_cast<uint16_t>(first));
            md5Update(context, data.data() + first, 0);
            md5Update(context, data.data() + first, static_cast<uint16_t>(second - first));
            md5Update(context, data.data() + second, static_cast<uint16_t>(data.size() - second));
            md5Update(context, data.data() + data.size(), 0);
            Digest digest{};
            md5Final(digest.data(), context);
            ASSERT_EQ(hex(digest), hex(whole)) << "split at " << first << " and " << second;
        }
    }
}

TEST(Md5, LongRandomInputsInSixteenBitPiecesMatchTheReference)
{
    std::mt19937 random(3);
    // 65535 is the largest count that fits in 16 bits; 65536 would be cut to 0 and 65537 to 1 if a
    // length were narrowed without splitting.
    const std::size_t lengths[] = {65535, 65536, 65537, 200000, 1 << 20};
    for (std::size_t length : lengths) {
        const std::vector<uint8_t> data = randomBytes(random, length);
        EXPECT_EQ(hex(md5Whole(data)), hex(referenceMd5(data))) << length << " bytes, large pieces";

        // Pieces of random size up to the largest 16-bit count, at unaligned offsets.
        Md5Context context;
        md5Init(context);
        std::size_t offset = 0;
        while (offset < data.size()) {
            // The remainder gives 0 to 65535, so the cast loses nothing. A piece of 0 only repeats
            // the loop, and the minimum makes the last piece end exactly at the end of the data.
            const std::size_t piece = std::min<std::size_t>(random() % 65536, data.size() - offset);
            md5Update(context, data.data() + offset, static_cast<uint16_t>(piece));
            offset += piece;
        }
        Digest digest{};
        md5Final(digest.data(), context);
        EXPECT_EQ(hex(digest), hex(referenceMd5(data))) << length << " bytes, random pieces";
    }
}

TEST(Md5, TheContextIsSpentAfterFinalAndFreshAfterInit)
{
    const std::string message = "abc";
    Md5Context context;
    std::memset(&context, 0xA5, sizeof context);  // stale bytes from an earlier digest
    // Init has to replace every stale value that the digest depends on, or the known result below
    // would not come out.
    md5Init(context);
    md5UpdateBytes(context, bytesOf(message));
    Digest first{};
    md5Final(first.data(), context);
    EXPECT_EQ(hex(first), "900150983cd24fb0d6963f7d28e17f72");

    Digest again{};
    // A second final without init must not repeat the digest, so a caller cannot rely on a
    // finished context.
    md5Final(again.data(), context);
    EXPECT_NE(hex(again), hex(first));

    md5Init(context);
    md5UpdateBytes(context, bytesOf(message));
    Digest reused{};
    md5Final(reused.data(), context);
    EXPECT_EQ(hex(reused), hex(first));
}

TEST(Md5, BitCountCarriesIntoTheHighWord)
{
    Md5Context context;
    md5Init(context);
    context.bitCount[0] = 0xFFFFFE00;  // a whole number of blocks, 512 bits short of 2^32
    const std::array<uint8_t, 65> data{};
    // 64 bytes are 512 bits: 0xFFFFFE00 + 0x200 is 2^32, so the low word wraps to 0 and the high
    // word takes the carry.
    md5Update(context, data.data(), 64);
    EXPECT_EQ(context.bitCount[0], 0u);
    EXPECT_EQ(context.bitCount[1], 1u);
    // One more byte adds 8 bits without another carry. The block before it was complete, so this
    // byte belongs at the start of the buffer.
    md5Update(context, data.data(), 1);
    EXPECT_EQ(context.bitCount[0], 8u);
    EXPECT_EQ(context.bitCount[1], 1u);
    EXPECT_EQ(context.block[0], 0);
}

TEST(Md5, TransformIsOneCompressionOfTheInitialState)
{
    // The padded empty message is a single block: 0x80, then zeros, length 0.
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    // Words are little-endian, so the byte 0x80 at the front of the block is the value 0x80 in the
    // first word. The last two words hold the bit length, here 0.
    uint32_t words[16] = {0x80};
    md5Transform(state, words);
    // The same digest as for the empty message, read as little-endian words: its first bytes d4 1d
    // 8c d9 make 0xd98c1dd4.
    EXPECT_EQ(state[0], 0xd98c1dd4u);
    EXPECT_EQ(state[1], 0x04b2008fu);
    EXPECT_EQ(state[2], 0x980980e9u);
    EXPECT_EQ(state[3], 0x7e42f8ecu);
}

}  // namespace
