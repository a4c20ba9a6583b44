#pragma once
// MD5 message digest (RFC 1321) over a caller-owned context: a fresh md5Init per digest,
// any number of md5Update calls of at most 65535 bytes each, one md5Final.
#include <cstddef>
#include <cstdint>
#include <span>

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

// Feeds data of any length through md5Update in pieces of at most 65535 bytes.
void md5UpdateBytes(Md5Context& context, std::span<const uint8_t> data);
