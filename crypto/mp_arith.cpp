#include "mp_arith.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace {

void setBit(MpUnit* number, unsigned position)
{
    number[position / MP_UNIT_BITS] |= static_cast<MpUnit>(1u << (position % MP_UNIT_BITS));
}

}  // namespace

// The unrolled primitives. BLOCK_OF_16 is one body of 16 straight-line steps on units
// 0..15 of the current block; TAIL_OF_15 is the tail of 15 steps, entered by a switch at
// step `entry` so that steps entry..14 run on units 0..14 - entry. The carry lives in a
// local from step to step and block to block.
// The formatter moves the continuation marks of this list on every pass.
// clang-format off
#define BLOCK_OF_16(STEP)                                                                        \
    STEP(0) STEP(1) STEP(2) STEP(3) STEP(4) STEP(5) STEP(6) STEP(7)                              \
    STEP(8) STEP(9) STEP(10) STEP(11) STEP(12) STEP(13) STEP(14) STEP(15)
// clang-format on

#define TAIL_OF_15(STEP, entry)                      \
    switch (entry) {                                 \
        case 0: STEP(0 - (entry)) [[fallthrough]];   \
        case 1: STEP(1 - (entry)) [[fallthrough]];   \
        case 2: STEP(2 - (entry)) [[fallthrough]];   \
        case 3: STEP(3 - (entry)) [[fallthrough]];   \
        case 4: STEP(4 - (entry)) [[fallthrough]];   \
        case 5: STEP(5 - (entry)) [[fallthrough]];   \
        case 6: STEP(6 - (entry)) [[fallthrough]];   \
        case 7: STEP(7 - (entry)) [[fallthrough]];   \
        case 8: STEP(8 - (entry)) [[fallthrough]];   \
        case 9: STEP(9 - (entry)) [[fallthrough]];   \
        case 10: STEP(10 - (entry)) [[fallthrough]]; \
        case 11: STEP(11 - (entry)) [[fallthrough]]; \
        case 12: STEP(12 - (entry)) [[fallthrough]]; \
        case 13: STEP(13 - (entry)) [[fallthrough]]; \
        case 14: STEP(14 - (entry)) [[fallthrough]]; \
        default: break;                              \
    }

MpUnit mpAdd(const MpWorkingSize& size, MpUnit* destination, const MpUnit* source, MpUnit carry)
{
    uint32_t c = carry;
#define ADD_STEP(i)                                                                 \
    {                                                                               \
        const uint32_t sum = static_cast<uint32_t>(destination[i]) + source[i] + c; \
        destination[i] = static_cast<MpUnit>(sum);                                  \
        c = sum >> 16;                                                              \
    }
    for (uint16_t block = size.blockCount; block != 0; --block) {
        BLOCK_OF_16(ADD_STEP)
        destination += 16;
        source += 16;
    }
    const int entry = size.tailEntry;
    TAIL_OF_15(ADD_STEP, entry)
#undef ADD_STEP
    return static_cast<MpUnit>(c);
}

MpUnit mpSub(const MpWorkingSize& size, MpUnit* destination, const MpUnit* source, MpUnit borrow)
{
    uint32_t b = borrow;
#define SUB_STEP(i)                                                                        \
    {                                                                                      \
        const uint32_t difference = static_cast<uint32_t>(destination[i]) - source[i] - b; \
        destination[i] = static_cast<MpUnit>(difference);                                  \
        b = (difference >> 16) & 1;                                                        \
    }
    for (uint16_t block = size.blockCount; block != 0; --block) {
        BLOCK_OF_16(SUB_STEP)
        destination += 16;
        source += 16;
    }
    const int entry = size.tailEntry;
    TAIL_OF_15(SUB_STEP, entry)
#undef SUB_STEP
    return static_cast<MpUnit>(b);
}

MpUnit mpRotateLeft(const MpWorkingSize& size, MpUnit* number, MpUnit bit)
{
    uint32_t in = bit;
#define ROTATE_STEP(i)                                                         \
    {                                                                          \
        const uint32_t shifted = (static_cast<uint32_t>(number[i]) << 1) | in; \
        number[i] = static_cast<MpUnit>(shifted);                              \
        in = shifted >> 16;                                                    \
    }
    for (uint16_t block = size.blockCount; block != 0; --block) {
        BLOCK_OF_16(ROTATE_STEP)
        number += 16;
    }
    const int entry = size.tailEntry;
    TAIL_OF_15(ROTATE_STEP, entry)
#undef ROTATE_STEP
    return static_cast<MpUnit>(in);
}

static_assert(std::endian::native == std::endian::little, "two units read as one 32-bit word are the pair's value");

// Two units at a time in 64-bit arithmetic: the units' memory is the number as a
// little-endian byte string, so two units read as one 32-bit word are the pair's value, and
// the step's sum (at most (2^32 - 1) * (2^16 - 1) + 2^32 - 1 + 2^16 - 1 = 2^48 - 1) and its
// carry are those of the two 16-bit steps in turn. Half the steps, each one multiplication.
void mpMulAdd(const MpWorkingSize& size, MpUnit* destination, const MpUnit* source, MpUnit multiplier)
{
    const uint64_t m = multiplier;
    const std::size_t n = size.units;
    uint64_t c = 0;
    const auto pairStep = [&](std::size_t i) {
        uint32_t d = 0;
        uint32_t s = 0;
        std::memcpy(&d, destination + i, sizeof d);
        std::memcpy(&s, source + i, sizeof s);
        const uint64_t sum = s * m + c + d;
        const auto low = static_cast<uint32_t>(sum);
        std::memcpy(destination + i, &low, sizeof low);
        c = sum >> 32;
    };
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        pairStep(i);
        pairStep(i + 2);
    }
    if (i + 2 <= n) {
        pairStep(i);
        i += 2;
    }
    if (i < n) {
        const uint64_t sum = source[i] * m + c + destination[i];
        destination[i] = static_cast<MpUnit>(sum);
        c = sum >> 16;
    }
    // The unit just above the working size takes the last carry without carrying further.
    destination[n] = static_cast<MpUnit>(destination[n] + c);
}

#undef TAIL_OF_15
#undef BLOCK_OF_16

void mpShiftRight(const MpWorkingSize& size, MpUnit* number, uint16_t k)
{
    const uint16_t n = size.units;
    if (n == 0) {
        return;
    }
    for (; k >= MP_UNIT_BITS; k = static_cast<uint16_t>(k - MP_UNIT_BITS)) {
        std::copy(number + 1, number + n, number);
        number[n - 1] = 0;
    }
    if (k == 0) {
        return;
    }
    uint32_t above = 0;
    for (uint16_t i = n; i-- > 0;) {
        const MpUnit unit = number[i];
        number[i] = static_cast<MpUnit>((unit >> k) | (above << (MP_UNIT_BITS - k)));
        above = unit;
    }
}

int16_t mpCompare(const MpWorkingSize& size, const MpUnit* a, const MpUnit* b)
{
    for (uint16_t i = size.units; i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

MpUnit mpIncrement(const MpWorkingSize& size, MpUnit* number)
{
    for (uint16_t i = 0; i < size.units; ++i) {
        if (++number[i] != 0) {
            return 0;
        }
    }
    return 1;
}

MpUnit mpDecrement(const MpWorkingSize& size, MpUnit* number)
{
    for (uint16_t i = 0; i < size.units; ++i) {
        if (number[i]-- != 0) {
            return 0;
        }
    }
    return 1;
}

void mpNegate(const MpWorkingSize& size, MpUnit* number)
{
    mpDecrement(size, number);
    for (uint16_t i = 0; i < size.units; ++i) {
        number[i] = static_cast<MpUnit>(~number[i]);
    }
}

void mpSetSmall(const MpWorkingSize& size, MpUnit* number, MpUnit value)
{
    std::fill(number, number + size.units, MpUnit{0});
    if (size.units != 0) {
        number[0] = value;
    }
}

uint16_t mpSignificance(const MpWorkingSize& size, const MpUnit* number)
{
    for (uint16_t i = size.units; i > 0; --i) {
        if (number[i - 1] != 0) {
            return i;
        }
    }
    return 0;
}

uint16_t mpBitCount(const MpWorkingSize& size, const MpUnit* number)
{
    const uint16_t significance = mpSignificance(size, number);
    if (significance == 0) {
        return 0;
    }
    return static_cast<uint16_t>(MP_UNIT_BITS * (significance - 1) + std::bit_width(number[significance - 1]));
}

bool mpIsZero(const MpWorkingSize& size, const MpUnit* number)
{
    return size.units == 0 || (number[0] == 0 && mpSignificance(size, number) <= 1);
}

void mpCopy(const MpWorkingSize& size, MpUnit* destination, const MpUnit* source)
{
    std::copy(source, source + size.units, destination);
}

int16_t mpReciprocal(const MpWorkingSize& size, MpUnit* result, const MpUnit* d)
{
    if (mpIsZero(size, d)) {
        return MP_RECIPROCAL_ZERO;
    }
    const unsigned a = mpBitCount(size, d);
    if (size.units > MP_MAX_UNITS || a + 2 > MP_UNIT_BITS * size.units) {
        return MP_RECIPROCAL_TOO_WIDE;
    }
    MpUnit t[MP_MAX_UNITS] = {};
    mpSetSmall(size, result, 0);
    setBit(t, a - 1);

    // Long division of 2^(a-1) * 2^a by d, one quotient bit per doubling of the remainder.
    // The remainder starts at 2^(a-1), which already equals d when d is a power of two:
    // that quotient bit lies above the a bits of the loop.
    if (mpCompare(size, t, d) >= 0) {
        mpSub(size, t, d, 0);
        setBit(result, a + 1);
    }
    for (unsigned p = a; p >= 1; --p) {
        mpRotateLeft(size, t, 0);
        if (mpCompare(size, t, d) >= 0) {
            mpSub(size, t, d, 0);
            setBit(result, p);
        }
    }
    std::fill(std::begin(t), std::end(t), MpUnit{0});
    return MP_RECIPROCAL_OK;
}

// In 32-bit limbs, a quarter of the 16-bit steps: each step's sum, at most
// (2^32 - 1)^2 + 2 * (2^32 - 1) = 2^64 - 1, fits 64 bits. An odd unit count is padded with a
// zero unit, whose limbs of the product stay zero.
void mpProduct(const MpWorkingSize& size, MpUnit* result, const MpUnit* a, const MpUnit* b)
{
    const uint16_t n = size.units;
    if (n > MP_MAX_UNITS) {
        std::fill(result, result + 2 * n, MpUnit{0});
        for (uint16_t i = 0; i < n; ++i) {
            mpMulAdd(size, result + i, a, b[i]);
        }
        return;
    }
    constexpr std::size_t MAX_LIMBS = MP_MAX_UNITS / 2;
    uint32_t x[MAX_LIMBS] = {};
    uint32_t y[MAX_LIMBS] = {};
    uint32_t z[2 * MAX_LIMBS] = {};
    std::memcpy(x, a, n * sizeof(MpUnit));
    std::memcpy(y, b, n * sizeof(MpUnit));
    const std::size_t limbs = (n + 1u) / 2;
    for (std::size_t i = 0; i < limbs; ++i) {
        const uint64_t multiplier = y[i];
        uint64_t carry = 0;
        for (std::size_t j = 0; j < limbs; ++j) {
            const uint64_t sum = x[j] * multiplier + z[i + j] + carry;
            z[i + j] = static_cast<uint32_t>(sum);
            carry = sum >> 32;
        }
        z[i + limbs] = static_cast<uint32_t>(carry);
    }
    std::memcpy(result, z, 2 * n * sizeof(MpUnit));
}
