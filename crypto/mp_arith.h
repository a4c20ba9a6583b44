#pragma once
// Unsigned multi-precision integers of up to 1280 bits at one program-wide working size.
//
// An MpNumber is an array of 16-bit units, least significant unit first, each unit stored
// low byte first, so its memory is the value as a little-endian byte string. A number is
// passed as a pointer to its unit 0; callers own every buffer and nothing here allocates.
//
// The working size has two halves that callers keep in step: `mpPrecision`, the unit count
// every operation reads and writes, and the settings of the four unrolled primitives
// (mpAdd, mpSub, mpRotateLeft, mpMulAdd), derived by mpSetPrecision. Whoever changes the
// working size to n units sets mpPrecision = n and then calls mpSetPrecision(16 * n).
// The working size is program-wide state: nothing here is reentrant.
#include <cstddef>
#include <cstdint>

using MpUnit = uint16_t;
constexpr std::size_t MP_MAX_UNITS = 80;  // 1280 bits
constexpr unsigned MP_UNIT_BITS = 16;

// Working size of every operation below, in units. Starts at 0.
extern uint16_t mpPrecision;

// The primitives' own settings: `blockCount` bodies of 16 unrolled steps, then a tail
// entered at `tailEntry[p]` so that exactly `tailUnits` single-unit steps remain.
constexpr int MP_PRIMITIVE_ADD = 0;
constexpr int MP_PRIMITIVE_SUB = 1;
constexpr int MP_PRIMITIVE_ROTATE = 2;
constexpr int MP_PRIMITIVE_MULADD = 3;
struct MpPrimitiveSettings {
    uint16_t blockCount;
    uint16_t tailUnits;
    uint16_t tailEntry[4];  // by MP_PRIMITIVE_*
};
// Both halves of the working size, for operations that change it and must put it back.
struct MpWorkingSize {
    uint16_t precision;
    MpPrimitiveSettings primitives;
};

// Derives the primitives' settings for (bits + 15) / 16 units.
void mpSetPrecision(uint16_t bits);
MpPrimitiveSettings mpPrimitiveSettings();
MpWorkingSize mpSaveWorkingSize();
void mpRestoreWorkingSize(const MpWorkingSize& saved);
// mpPrecision = units, then mpSetPrecision(16 * units).
void mpSetWorkingUnits(uint16_t units);

// Primitives. Carry, borrow and bit arguments and results are 0 or 1.
// destination += source + carry; returns the carry out of the top unit.
MpUnit mpAdd(MpUnit* destination, const MpUnit* source, MpUnit carry);
// destination -= source + borrow, modulo the working size; returns the borrow out.
MpUnit mpSub(MpUnit* destination, const MpUnit* source, MpUnit borrow);
// number = 2 * number + bit; returns the bit shifted out of the top.
MpUnit mpRotateLeft(MpUnit* number, MpUnit bit);
// destination units 0..n-1 += source * multiplier; the last carry unit is added to
// destination unit n (the destination has n + 1 units) without carrying further.
void mpMulAdd(MpUnit* destination, const MpUnit* source, MpUnit multiplier);

// Library operations.
// number >>= k for k = 0..16 (16 moves every unit down and clears the top unit).
void mpShiftRight(MpUnit* number, uint16_t k);
// -1, 0 or 1 as a < b, a == b, a > b.
int16_t mpCompare(const MpUnit* a, const MpUnit* b);
// Adds 1; returns the carry out of the top unit.
MpUnit mpIncrement(MpUnit* number);
// Subtracts 1; returns the borrow out of the top unit.
MpUnit mpDecrement(MpUnit* number);
// Two's complement: mpDecrement, then every unit complemented.
void mpNegate(MpUnit* number);
// Clears every unit, then unit 0 = value.
void mpSetSmall(MpUnit* number, MpUnit value);
// Units up to and including the highest non-zero unit; 0 for zero.
uint16_t mpSignificance(const MpUnit* number);
// 16 * (significance - 1) + bit length of the highest non-zero unit; 0 for zero.
uint16_t mpBitCount(const MpUnit* number);
// Unit 0 first, then the significance: true when every unit is zero.
bool mpIsZero(const MpUnit* number);
// Copies the working size's units.
void mpCopy(MpUnit* destination, const MpUnit* source);

// Results of mpReciprocal.
constexpr int16_t MP_RECIPROCAL_OK = 0;
constexpr int16_t MP_RECIPROCAL_ZERO = -1;
// d has more than 16 * n - 2 bits: the long division and its result would not fit the
// working size of n units. Nothing is written then.
constexpr int16_t MP_RECIPROCAL_TOO_WIDE = -2;
// result = 2 * floor(2^(2a-1) / d), a = mpBitCount(d), by bit-serial long division.
// The result has a + 1 bits (a + 2 when d is a power of two) and bit 0 clear.
// d must be at most 80 units.
int16_t mpReciprocal(MpUnit* result, const MpUnit* d);
// result (2n units, cleared first) = a * b in full, n = working size. The result must
// not overlap a or b.
void mpProduct(MpUnit* result, const MpUnit* a, const MpUnit* b);
