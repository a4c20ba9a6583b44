#include "md5.h"

#include <cstring>

#include "byte_order.h"

const uint8_t MD5_PADDING[64] = {0x80};

namespace {

constexpr uint32_t rotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The round functions in forms that need no complement on the critical path where
// possible; each equals its RFC 1321 definition bit for bit.
constexpr uint32_t roundF(uint32_t x, uint32_t y, uint32_t z) { return ((y ^ z) & x) ^ z; }
constexpr uint32_t roundG(uint32_t x, uint32_t y, uint32_t z) { return (x & z) + (y & ~z); }
constexpr uint32_t roundH(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
constexpr uint32_t roundI(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

std::size_t bytesWaiting(const Md5Context& context) { return (context.bitCount[0] >> 3) & 63; }

}  // namespace

// One step: a = b + ((a + f(b, c, d) + word + constant) <<< shift). The word and the
// constant are added first: they do not wait for b, the result of the step before.
#define MD5_STEP(f, a, b, c, d, word, constant, shift) \
    a += (word) + static_cast<uint32_t>(constant);      \
    a += f(b, c, d);                                    \
    a = rotateLeft(a, shift) + b

namespace {

// The block function over 16 message words that `x(i)` yields: md5Transform gives them
// from an array, md5Update straight from a full block (word i from bytes 4i..4i+3, the
// lowest byte first), so that the block is converted while it is compressed.
template <typename Words>
inline void compress(uint32_t* state, Words x)
{
    uint32_t a = state[0];
    uint32_t b = state[1];
    uint32_t c = state[2];
    uint32_t d = state[3];

    MD5_STEP(roundF, a, b, c, d, x(0), 0xd76aa478, 7);
    MD5_STEP(roundF, d, a, b, c, x(1), 0xe8c7b756, 12);
    MD5_STEP(roundF, c, d, a, b, x(2), 0x242070db, 17);
    MD5_STEP(roundF, b, c, d, a, x(3), 0xc1bdceee, 22);
    MD5_STEP(roundF, a, b, c, d, x(4), 0xf57c0faf, 7);
    MD5_STEP(roundF, d, a, b, c, x(5), 0x4787c62a, 12);
    MD5_STEP(roundF, c, d, a, b, x(6), 0xa8304613, 17);
    MD5_STEP(roundF, b, c, d, a, x(7), 0xfd469501, 22);
    MD5_STEP(roundF, a, b, c, d, x(8), 0x698098d8, 7);
    MD5_STEP(roundF, d, a, b, c, x(9), 0x8b44f7af, 12);
    MD5_STEP(roundF, c, d, a, b, x(10), 0xffff5bb1, 17);
    MD5_STEP(roundF, b, c, d, a, x(11), 0x895cd7be, 22);
    MD5_STEP(roundF, a, b, c, d, x(12), 0x6b901122, 7);
    MD5_STEP(roundF, d, a, b, c, x(13), 0xfd987193, 12);
    MD5_STEP(roundF, c, d, a, b, x(14), 0xa679438e, 17);
    MD5_STEP(roundF, b, c, d, a, x(15), 0x49b40821, 22);

    MD5_STEP(roundG, a, b, c, d, x(1), 0xf61e2562, 5);
    MD5_STEP(roundG, d, a, b, c, x(6), 0xc040b340, 9);
    MD5_STEP(roundG, c, d, a, b, x(11), 0x265e5a51, 14);
    MD5_STEP(roundG, b, c, d, a, x(0), 0xe9b6c7aa, 20);
    MD5_STEP(roundG, a, b, c, d, x(5), 0xd62f105d, 5);
    MD5_STEP(roundG, d, a, b, c, x(10), 0x02441453, 9);
    MD5_STEP(roundG, c, d, a, b, x(15), 0xd8a1e681, 14);
    MD5_STEP(roundG, b, c, d, a, x(4), 0xe7d3fbc8, 20);
    MD5_STEP(roundG, a, b, c, d, x(9), 0x21e1cde6, 5);
    MD5_STEP(roundG, d, a, b, c, x(14), 0xc33707d6, 9);
    MD5_STEP(roundG, c, d, a, b, x(3), 0xf4d50d87, 14);
    MD5_STEP(roundG, b, c, d, a, x(8), 0x455a14ed, 20);
    MD5_STEP(roundG, a, b, c, d, x(13), 0xa9e3e905, 5);
    MD5_STEP(roundG, d, a, b, c, x(2), 0xfcefa3f8, 9);
    MD5_STEP(roundG, c, d, a, b, x(7), 0x676f02d9, 14);
    MD5_STEP(roundG, b, c, d, a, x(12), 0x8d2a4c8a, 20);

    MD5_STEP(roundH, a, b, c, d, x(5), 0xfffa3942, 4);
    MD5_STEP(roundH, d, a, b, c, x(8), 0x8771f681, 11);
    MD5_STEP(roundH, c, d, a, b, x(11), 0x6d9d6122, 16);
    MD5_STEP(roundH, b, c, d, a, x(14), 0xfde5380c, 23);
    MD5_STEP(roundH, a, b, c, d, x(1), 0xa4beea44, 4);
    MD5_STEP(roundH, d, a, b, c, x(4), 0x4bdecfa9, 11);
    MD5_STEP(roundH, c, d, a, b, x(7), 0xf6bb4b60, 16);
    MD5_STEP(roundH, b, c, d, a, x(10), 0xbebfbc70, 23);
    MD5_STEP(roundH, a, b, c, d, x(13), 0x289b7ec6, 4);
    MD5_STEP(roundH, d, a, b, c, x(0), 0xeaa127fa, 11);
    MD5_STEP(roundH, c, d, a, b, x(3), 0xd4ef3085, 16);
    MD5_STEP(roundH, b, c, d, a, x(6), 0x04881d05, 23);
    MD5_STEP(roundH, a, b, c, d, x(9), 0xd9d4d039, 4);
    MD5_STEP(roundH, d, a, b, c, x(12), 0xe6db99e5, 11);
    MD5_STEP(roundH, c, d, a, b, x(15), 0x1fa27cf8, 16);
    MD5_STEP(roundH, b, c, d, a, x(2), 0xc4ac5665, 23);

    MD5_STEP(roundI, a, b, c, d, x(0), 0xf4292244, 6);
    MD5_STEP(roundI, d, a, b, c, x(7), 0x432aff97, 10);
    MD5_STEP(roundI, c, d, a, b, x(14), 0xab9423a7, 15);
    MD5_STEP(roundI, b, c, d, a, x(5), 0xfc93a039, 21);
    MD5_STEP(roundI, a, b, c, d, x(12), 0x655b59c3, 6);
    MD5_STEP(roundI, d, a, b, c, x(3), 0x8f0ccc92, 10);
    MD5_STEP(roundI, c, d, a, b, x(10), 0xffeff47d, 15);
    MD5_STEP(roundI, b, c, d, a, x(1), 0x85845dd1, 21);
    MD5_STEP(roundI, a, b, c, d, x(8), 0x6fa87e4f, 6);
    MD5_STEP(roundI, d, a, b, c, x(15), 0xfe2ce6e0, 10);
    MD5_STEP(roundI, c, d, a, b, x(6), 0xa3014314, 15);
    MD5_STEP(roundI, b, c, d, a, x(13), 0x4e0811a1, 21);
    MD5_STEP(roundI, a, b, c, d, x(4), 0xf7537e82, 6);
    MD5_STEP(roundI, d, a, b, c, x(11), 0xbd3af235, 10);
    MD5_STEP(roundI, c, d, a, b, x(2), 0x2ad7d2bb, 15);
    MD5_STEP(roundI, b, c, d, a, x(9), 0xeb86d391, 21);

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void compressBlock(uint32_t* state, const uint8_t* block)
{
    compress(state, [block](int i) { return loadLe32(block + 4 * i); });
}

}  // namespace

#undef MD5_STEP

void md5Transform(uint32_t* state, const uint32_t* words)
{
    compress(state, [words](int i) { return words[i]; });
}

void md5TransformBytes(uint32_t* state, const uint8_t* block) { compressBlock(state, block); }

void md5Init(Md5Context& context)
{
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    context.bitCount[0] = 0;
    context.bitCount[1] = 0;
}

void md5Update(Md5Context& context, const uint8_t* data, uint16_t length)
{
    std::size_t index = bytesWaiting(context);

    const uint32_t addedBits = static_cast<uint32_t>(length) << 3;
    context.bitCount[0] += addedBits;
    if (context.bitCount[0] < addedBits) {
        ++context.bitCount[1];
    }
    context.bitCount[1] += static_cast<uint32_t>(length) >> 29;

    std::size_t remaining = length;
    while (remaining != 0) {
        // Bytes fill the block in order; a full block is converted and compressed at once.
        std::size_t take = MD5_BLOCK_SIZE - index;
        if (take > remaining) {
            take = remaining;
        }
        std::memcpy(context.block + index, data, take);
        data += take;
        remaining -= take;
        index += take;
        if (index == MD5_BLOCK_SIZE) {
            compressBlock(context.state, context.block);
            index = 0;
        }
    }
}

void md5Final(uint8_t* digest, Md5Context& context)
{
    const uint32_t savedBits[2] = {context.bitCount[0], context.bitCount[1]};

    const std::size_t index = bytesWaiting(context);
    const std::size_t padLength = index < 56 ? 56 - index : 120 - index;
    md5Update(context, MD5_PADDING, static_cast<uint16_t>(padLength));

    uint32_t words[16];
    for (int i = 0; i < 14; ++i) {
        words[i] = loadLe32(context.block + 4 * i);
    }
    words[14] = savedBits[0];
    words[15] = savedBits[1];
    md5Transform(context.state, words);

    for (int i = 0; i < 4; ++i) {
        storeLe32(digest + 4 * i, context.state[i]);
    }
}

void md5UpdateBytes(Md5Context& context, std::span<const uint8_t> data)
{
    // Pieces of a whole number of blocks keep later pieces block-aligned.
    constexpr std::size_t PIECE = 0xFFC0;
    while (data.size() > PIECE) {
        md5Update(context, data.data(), static_cast<uint16_t>(PIECE));
        data = data.subspan(PIECE);
    }
    md5Update(context, data.data(), static_cast<uint16_t>(data.size()));
}
