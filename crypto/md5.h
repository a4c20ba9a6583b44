#pragma once
// MD5 message digest (RFC 1321) over a caller-owned context: a fresh md5Init per digest,
// any number of md5Update calls of at most 65535 bytes each, one md5Final.
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "byte_order.h"

constexpr std::size_t MD5_DIGEST_SIZE = 16;
constexpr std::size_t MD5_BLOCK_SIZE = 64;

// The running state. The number of bytes waiting in `block` is always
// (bitCount[0] / 8) mod 64; there is no separate fill counter.
struct Md5Context {
    uint32_t state[4];     // chaining words A, B, C, D
    uint32_t bitCount[2];  // bits digested modulo 2^64, low word first
    uint8_t block[64];     // the current, incomplete block
};
static_assert(sizeof(Md5Context) == 88);
static_assert(offsetof(Md5Context, state) == 0);
static_assert(offsetof(Md5Context, bitCount) == 16);
static_assert(offsetof(Md5Context, block) == 24);

// 0x80 followed by 63 zero bytes.
extern const uint8_t MD5_PADDING[64];

// Sets the initial chaining values and a zero bit count; `block` is left as it is.
void md5Init(Md5Context& context);
void md5Update(Md5Context& context, const uint8_t* data, uint16_t length);
// Pads the message, writes the 16-byte digest (low byte of A first) and leaves the context
// spent: a further digest needs md5Init again.
void md5Final(uint8_t* digest, Md5Context& context);
// One compression of 16 message words into the four chaining words.
void md5Transform(uint32_t* state, const uint32_t* words);
// The same over a block of 64 bytes as it lies in memory, at any alignment: word i from
// bytes 4i to 4i + 3, the lowest byte first.
void md5TransformBytes(uint32_t* state, const uint8_t* block);
// md5TransformBytes with `between(round)` done after each of its four rounds of 16 steps
// (round 0 to 3), inline in the caller: work that does not depend on the digest runs
// there while the steps, each of which waits for the one before, leave the processor idle.
template <typename Between>
void md5TransformBytesBeside(uint32_t* state, const uint8_t* block, Between&& between);

// Feeds data of any length through md5Update in pieces of at most 65535 bytes.
void md5UpdateBytes(Md5Context& context, std::span<const uint8_t> data);

// ---- the block function, inline for md5TransformBytesBeside --------------------------

namespace md5_detail {

constexpr uint32_t rotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The round functions in forms that need no complement on the critical path where
// possible; each equals its RFC 1321 definition bit for bit.
constexpr uint32_t roundF(uint32_t x, uint32_t y, uint32_t z) { return ((y ^ z) & x) ^ z; }
constexpr uint32_t roundG(uint32_t x, uint32_t y, uint32_t z) { return (x & z) + (y & ~z); }
constexpr uint32_t roundH(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
constexpr uint32_t roundI(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// The word plus the constant of a step. In WebAssembly an empty asm keeps the sum apart:
// Clang would add the constant after the round function, and V8 makes that sum one address
// computation of three parts, which takes a cycle more than an addition on the chain of
// steps (MD5 ran 1.2 times the time of the same code in machine code).
inline uint32_t wordPlusConstant(uint32_t word, uint32_t constant)
{
    uint32_t sum = word + constant;
#if defined(__wasm__)
    __asm__("" : "+r"(sum));
#endif
    return sum;
}

// Fixes a round's steps before the work beside them (`between`) in WebAssembly. V8
// computes a value as late as its first use allows: the work beside the steps splits the
// code with its conditions, so every step of the block would run after that work instead
// of beside it, and the work would add its time to the steps' instead of filling the
// processor while they wait for one another. A store of the round's last word, which each
// step of the round went into, keeps the round before the work. Nothing when there is no
// work beside the steps.
template <typename Between>
inline void keepRoundBefore(const Between&, [[maybe_unused]] uint32_t last)
{
#if defined(__wasm__)
    if constexpr (!std::is_empty_v<Between>) {
        [[maybe_unused]] volatile uint32_t roundDone = last;
    }
#endif
}

// One step: a = b + ((a + f(b, c, d) + word + constant) <<< shift). The word and the
// constant are added first: they do not wait for b, the result of the step before.
#define MD5_STEP(f, a, b, c, d, word, constant, shift)              \
    a += wordPlusConstant((word), static_cast<uint32_t>(constant)); \
    a += f(b, c, d);                                                \
    a = rotateLeft(a, shift) + b

// The block function over 16 message words that `x(i)` yields: md5Transform gives them
// from an array, md5Update straight from a full block (word i from bytes 4i..4i+3, the
// lowest byte first), so that the block is converted while it is compressed. After each
// of the four rounds of 16 steps, `between(round)`.
template <typename Words, typename Between>
inline void compress(uint32_t* state, Words x, Between&& between)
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
    keepRoundBefore(between, b);
    between(0);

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
    keepRoundBefore(between, b);
    between(1);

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
    keepRoundBefore(between, b);
    between(2);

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
    keepRoundBefore(between, b);
    between(3);

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef MD5_STEP

}  // namespace md5_detail

template <typename Between>
inline void md5TransformBytesBeside(uint32_t* state, const uint8_t* block, Between&& between)
{
    const auto word = [block](int i) { return loadLe32(block + 4 * i); };
    md5_detail::compress(state, word, between);
}
