#pragma once
// Unsigned multi-precision integers of up to 1280 bits at a working size the caller chooses.
//
// An MpNumber is an array of 16-bit units, least significant unit first, each unit stored
// low byte first, so its memory is the value as a little-endian byte string. A number is
// passed as a pointer to its unit 0; callers own every buffer and nothing here allocates.
//
// Every operation takes the working size it runs at as its first argument: a small value
// that the caller makes with mpWorkingSize and owns. Nothing here keeps state between
// calls, so calls on different numbers may run at the same time on different threads.
#include <cstddef>
#include <cstdint>

using MpUnit = uint16_t;
constexpr std::size_t MP_MAX_UNITS = 80;  // 1280 bits
constexpr unsigned MP_UNIT_BITS = 16;

// The unit count every operation reads and writes, and the settings of the three unrolled
// primitives (mpAdd, mpSub, mpRotateLeft) derived from it: `blockCount` bodies
// of 16 unrolled steps, then a tail of 15 steps entered at `tailEntry` so that exactly
// units % 16 single-unit steps remain. Made by mpWorkingSize, which keeps the three in step.
struct MpWorkingSize {
    uint16_t units;
    uint16_t blockCount;
    uint16_t tailEntry;
};
static_assert(sizeof(MpWorkingSize) == 6);
static_assert(offsetof(MpWorkingSize, units) == 0);
static_assert(offsetof(MpWorkingSize, blockCount) == 2);
static_assert(offsetof(MpWorkingSize, tailEntry) == 4);

constexpr MpWorkingSize mpWorkingSize(uint16_t units)
{
    return {units, static_cast<uint16_t>(units / 16), static_cast<uint16_t>(15 - units % 16)};
}

// Primitives. Carry, borrow and bit arguments and results are 0 or 1.
// destination += source + carry; returns the carry out of the top unit.
MpUnit mpAdd(const MpWorkingSize& size, MpUnit* destination, const MpUnit* source, MpUnit carry);
// destination -= source + borrow, modulo the working size; returns the borrow out.
MpUnit mpSub(const MpWorkingSize& size, MpUnit* destination, const MpUnit* source, MpUnit borrow);
// number = 2 * number + bit; returns the bit shifted out of the top.
MpUnit mpRotateLeft(const MpWorkingSize& size, MpUnit* number, MpUnit bit);
// destination units 0..n-1 += source * multiplier; the last carry unit is added to
// destination unit n (the destination has n + 1 units) without carrying further.
void mpMulAdd(const MpWorkingSize& size, MpUnit* destination, const MpUnit* source, MpUnit multiplier);

// Library operations.
// number >>= k for k = 0..16 (16 moves every unit down and clears the top unit).
void mpShiftRight(const MpWorkingSize& size, MpUnit* number, uint16_t k);
// -1, 0 or 1 as a < b, a == b, a > b.
int16_t mpCompare(const MpWorkingSize& size, const MpUnit* a, const MpUnit* b);
// Adds 1; returns the carry out of the top unit.
MpUnit mpIncrement(const MpWorkingSize& size, MpUnit* number);
// Subtracts 1; returns the borrow out of the top unit.
MpUnit mpDecrement(const MpWorkingSize& size, MpUnit* number);
// Two's complement: mpDecrement, then every unit complemented.
void mpNegate(const MpWorkingSize& size, MpUnit* number);
// Clears every unit, then unit 0 = value.
void mpSetSmall(const MpWorkingSize& size, MpUnit* number, MpUnit value);
// Units up to and including the highest non-zero unit; 0 for zero.
uint16_t mpSignificance(const MpWorkingSize& size, const MpUnit* number);
// 16 * (significance - 1) + bit length of the highest non-zero unit; 0 for zero.
uint16_t mpBitCount(const MpWorkingSize& size, const MpUnit* number);
// Unit 0 first, then the significance: true when every unit is zero.
bool mpIsZero(const MpWorkingSize& size, const MpUnit* number);
// Copies the working size's units.
void mpCopy(const MpWorkingSize& size, MpUnit* destination, const MpUnit* source);

// Results of mpReciprocal.
constexpr int16_t MP_RECIPROCAL_OK = 0;
constexpr int16_t MP_RECIPROCAL_ZERO = -1;
// d has more than 16 * n - 2 bits: the long division and its result would not fit the
// working size of n units. Nothing is written then.
constexpr int16_t MP_RECIPROCAL_TOO_WIDE = -2;
// result = 2 * floor(2^(2a-1) / d), a = mpBitCount(d), by bit-serial long division.
// The result has a + 1 bits (a + 2 when d is a power of two) and bit 0 clear.
// d must be at most 80 units.
int16_t mpReciprocal(const MpWorkingSize& size, MpUnit* result, const MpUnit* d);
// result (2n units, cleared first) = a * b in full, n = working size. The result must
// not overlap a or b.
void mpProduct(const MpWorkingSize& size, MpUnit* result, const MpUnit* a, const MpUnit* b);
