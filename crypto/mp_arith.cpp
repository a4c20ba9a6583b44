#include "mp_arith.h"

#include <algorithm>
#include <iterator>
#include <bit>

uint16_t mpPrecision = 0;

namespace {

MpPrimitiveSettings primitiveSettings{};

void setBit(MpUnit* number, unsigned position)
{
    number[position / MP_UNIT_BITS] |= static_cast<MpUnit>(1u << (position % MP_UNIT_BITS));
}

}  // namespace

void mpSetPrecision(uint16_t bits)
{
    const auto units = static_cast<uint16_t>((static_cast<uint32_t>(bits) + 15) / 16);
    primitiveSettings.blockCount = static_cast<uint16_t>(units / 16);
    primitiveSettings.tailUnits = static_cast<uint16_t>(units % 16);
    // The tail holds 15 single-unit steps; entering at step 15 - t leaves t of them.
    for (uint16_t& entry : primitiveSettings.tailEntry) {
        entry = static_cast<uint16_t>(15 - primitiveSettings.tailUnits);
    }
}

MpPrimitiveSettings mpPrimitiveSettings() { return primitiveSettings; }

MpWorkingSize mpSaveWorkingSize() { return {mpPrecision, primitiveSettings}; }

void mpRestoreWorkingSize(const MpWorkingSize& saved)
{
    mpPrecision = saved.precision;
    primitiveSettings = saved.primitives;
}

void mpSetWorkingUnits(uint16_t units)
{
    mpPrecision = units;
    mpSetPrecision(static_cast<uint16_t>(units * MP_UNIT_BITS));
}

// The unrolled primitives. BLOCK_OF_16 is one body of 16 straight-line steps on units
// 0..15 of the current block; TAIL_OF_15 is the tail of 15 steps, entered by a switch at
// step `entry` so that steps entry..14 run on units 0..14 - entry. The carry lives in a
// local from step to step and block to block.
#define BLOCK_OF_16(STEP)                                                                  \
    STEP(0) STEP(1) STEP(2) STEP(3) STEP(4) STEP(5) STEP(6) STEP(7) STEP(8) STEP(9) STEP(10) \
    STEP(11) STEP(12) STEP(13) STEP(14) STEP(15)

#define TAIL_OF_15(STEP, entry)                     \
    switch (entry) {                                \
    case 0: STEP(0 - (entry)) [[fallthrough]];      \
    case 1: STEP(1 - (entry)) [[fallthrough]];      \
    case 2: STEP(2 - (entry)) [[fallthrough]];      \
    case 3: STEP(3 - (entry)) [[fallthrough]];      \
    case 4: STEP(4 - (entry)) [[fallthrough]];      \
    case 5: STEP(5 - (entry)) [[fallthrough]];      \
    case 6: STEP(6 - (entry)) [[fallthrough]];      \
    case 7: STEP(7 - (entry)) [[fallthrough]];      \
    case 8: STEP(8 - (entry)) [[fallthrough]];      \
    case 9: STEP(9 - (entry)) [[fallthrough]];      \
    case 10: STEP(10 - (entry)) [[fallthrough]];    \
    case 11: STEP(11 - (entry)) [[fallthrough]];    \
    case 12: STEP(12 - (entry)) [[fallthrough]];    \
    case 13: STEP(13 - (entry)) [[fallthrough]];    \
    case 14: STEP(14 - (entry)) [[fallthrough]];    \
    default: break;                                 \
    }

MpUnit mpAdd(MpUnit* destination, const MpUnit* source, MpUnit carry)
{
    uint32_t c = carry;
#define ADD_STEP(i)                                                          \
    {                                                                        \
        const uint32_t sum = static_cast<uint32_t>(destination[i]) + source[i] + c; \
        destination[i] = static_cast<MpUnit>(sum);                           \
        c = sum >> 16;                                                       \
    }
    for (uint16_t block = primitiveSettings.blockCount; block != 0; --block) {
        BLOCK_OF_16(ADD_STEP)
        destination += 16;
        source += 16;
    }
    const int entry = primitiveSettings.tailEntry[MP_PRIMITIVE_ADD];
    TAIL_OF_15(ADD_STEP, entry)
#undef ADD_STEP
    return static_cast<MpUnit>(c);
}

MpUnit mpSub(MpUnit* destination, const MpUnit* source, MpUnit borrow)
{
    uint32_t b = borrow;
#define SUB_STEP(i)                                                              \
    {                                                                            \
        const uint32_t difference = static_cast<uint32_t>(destination[i]) - source[i] - b; \
        destination[i] = static_cast<MpUnit>(difference);                        \
        b = (difference >> 16) & 1;                                              \
    }
    for (uint16_t block = primitiveSettings.blockCount; block != 0; --block) {
        BLOCK_OF_16(SUB_STEP)
        destination += 16;
        source += 16;
    }
    const int entry = primitiveSettings.tailEntry[MP_PRIMITIVE_SUB];
    TAIL_OF_15(SUB_STEP, entry)
#undef SUB_STEP
    return static_cast<MpUnit>(b);
}

MpUnit mpRotateLeft(MpUnit* number, MpUnit bit)
{
    uint32_t in = bit;
#define ROTATE_STEP(i)                                                           \
    {                                                                            \
        const uint32_t shifted = (static_cast<uint32_t>(number[i]) << 1) | in;   \
        number[i] = static_cast<MpUnit>(shifted);                                \
        in = shifted >> 16;                                                      \
    }
    for (uint16_t block = primitiveSettings.blockCount; block != 0; --block) {
        BLOCK_OF_16(ROTATE_STEP)
        number += 16;
    }
    const int entry = primitiveSettings.tailEntry[MP_PRIMITIVE_ROTATE];
    TAIL_OF_15(ROTATE_STEP, entry)
#undef ROTATE_STEP
    return static_cast<MpUnit>(in);
}

void mpMulAdd(MpUnit* destination, const MpUnit* source, MpUnit multiplier)
{
    const uint32_t m = multiplier;
    uint32_t c = 0;
#define MULADD_STEP(i)                                                                 \
    {                                                                                  \
        const uint32_t sum = static_cast<uint32_t>(source[i]) * m + c + destination[i]; \
        destination[i] = static_cast<MpUnit>(sum);                                     \
        c = sum >> 16;                                                                 \
    }
    for (uint16_t block = primitiveSettings.blockCount; block != 0; --block) {
        BLOCK_OF_16(MULADD_STEP)
        destination += 16;
        source += 16;
    }
    const int entry = primitiveSettings.tailEntry[MP_PRIMITIVE_MULADD];
    TAIL_OF_15(MULADD_STEP, entry)
#undef MULADD_STEP
    // The unit just above the working size: after 15 - entry tail units.
    destination[15 - entry] = static_cast<MpUnit>(destination[15 - entry] + c);
}

#undef TAIL_OF_15
#undef BLOCK_OF_16

void mpShiftRight(MpUnit* number, uint16_t k)
{
    const uint16_t n = mpPrecision;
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

int16_t mpCompare(const MpUnit* a, const MpUnit* b)
{
    for (uint16_t i = mpPrecision; i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

MpUnit mpIncrement(MpUnit* number)
{
    for (uint16_t i = 0; i < mpPrecision; ++i) {
        if (++number[i] != 0) {
            return 0;
        }
    }
    return 1;
}

MpUnit mpDecrement(MpUnit* number)
{
    for (uint16_t i = 0; i < mpPrecision; ++i) {
        if (number[i]-- != 0) {
            return 0;
        }
    }
    return 1;
}

void mpNegate(MpUnit* number)
{
    mpDecrement(number);
    for (uint16_t i = 0; i < mpPrecision; ++i) {
        number[i] = static_cast<MpUnit>(~number[i]);
    }
}

void mpSetSmall(MpUnit* number, MpUnit value)
{
    std::fill(number, number + mpPrecision, MpUnit{0});
    if (mpPrecision != 0) {
        number[0] = value;
    }
}

uint16_t mpSignificance(const MpUnit* number)
{
    for (uint16_t i = mpPrecision; i > 0; --i) {
        if (number[i - 1] != 0) {
            return i;
        }
    }
    return 0;
}

uint16_t mpBitCount(const MpUnit* number)
{
    const uint16_t significance = mpSignificance(number);
    if (significance == 0) {
        return 0;
    }
    return static_cast<uint16_t>(MP_UNIT_BITS * (significance - 1) + std::bit_width(number[significance - 1]));
}

bool mpIsZero(const MpUnit* number)
{
    return mpPrecision == 0 || (number[0] == 0 && mpSignificance(number) <= 1);
}

void mpCopy(MpUnit* destination, const MpUnit* source) { std::copy(source, source + mpPrecision, destination); }

int16_t mpReciprocal(MpUnit* result, const MpUnit* d)
{
    if (mpIsZero(d)) {
        return MP_RECIPROCAL_ZERO;
    }
    const unsigned a = mpBitCount(d);
    if (mpPrecision > MP_MAX_UNITS || a + 2 > MP_UNIT_BITS * mpPrecision) {
        return MP_RECIPROCAL_TOO_WIDE;
    }
    MpUnit t[MP_MAX_UNITS] = {};
    mpSetSmall(result, 0);
    setBit(t, a - 1);

    // Long division of 2^(a-1) * 2^a by d, one quotient bit per doubling of the remainder.
    // The remainder starts at 2^(a-1), which already equals d when d is a power of two:
    // that quotient bit lies above the a bits of the loop.
    if (mpCompare(t, d) >= 0) {
        mpSub(t, d, 0);
        setBit(result, a + 1);
    }
    for (unsigned p = a; p >= 1; --p) {
        mpRotateLeft(t, 0);
        if (mpCompare(t, d) >= 0) {
            mpSub(t, d, 0);
            setBit(result, p);
        }
    }
    std::fill(std::begin(t), std::end(t), MpUnit{0});
    return MP_RECIPROCAL_OK;
}

void mpProduct(MpUnit* result, const MpUnit* a, const MpUnit* b)
{
    const uint16_t n = mpPrecision;
    std::fill(result, result + 2 * n, MpUnit{0});
    for (uint16_t i = 0; i < n; ++i) {
        mpMulAdd(result + i, a, b[i]);
    }
}
