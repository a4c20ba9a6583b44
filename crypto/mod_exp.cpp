#include "mod_exp.h"

#include <algorithm>
#include <iterator>

MpStaging mpStaging{};

namespace {

MpUnit* product() { return mpStaging.productArea + 1; }

bool bitIsSet(const MpUnit* number, unsigned position)
{
    return ((number[position / MP_UNIT_BITS] >> (position % MP_UNIT_BITS)) & 1) != 0;
}

MpUnit invert(MpUnit unit) { return static_cast<MpUnit>(~unit); }

// The window (n + 1 units, bit-inverted) is the staged modulus or more.
bool invertedWindowAtLeastModulus(const MpUnit* window, uint16_t n)
{
    if (invert(window[n]) != 0) {
        return true;
    }
    const MpUnit* modulus = mpStaging.stagedModulus;
    for (uint16_t i = n; i-- > 0;) {
        const MpUnit unit = invert(window[i]);
        if (unit != modulus[i]) {
            return unit > modulus[i];
        }
    }
    return true;
}

// One reduction step on the window of units top - n .. top of the inverted product,
// leaving the window's true value in [0, M).
void reduceWindow(uint16_t top, uint16_t n)
{
    MpUnit* p = product();
    MpUnit* window = p + (top - n);
    const MpUnit* modulus = mpStaging.stagedModulus;

    const uint16_t q = mpEstimateDigit(top);
    if (q != 0) {
        mpMulAdd(window, modulus, q);  // true window -= q * M
    }
    if ((p[top] & 0x8000) == 0) {
        // The estimate was one too large: the true window is negative. Add M back.
        if (mpSub(window, modulus, 0) != 0) {
            --p[top];
        }
    } else if (invertedWindowAtLeastModulus(window, n)) {
        // The estimate was one too small: take M away once more.
        if (mpAdd(window, modulus, 0) != 0) {
            ++p[top];
        }
    }
}

}  // namespace

void mpSetReciprocal(uint16_t high, uint16_t low, uint16_t shift)
{
    mpStaging.estimateHigh = high;
    mpStaging.estimateLow = low;
    mpStaging.estimateShift = shift;
}

uint16_t mpEstimateDigit(uint16_t top)
{
    const MpUnit* p = product();
    const uint64_t u2 = invert(p[top]);
    const uint64_t u1 = invert(p[top - 1]);
    const uint64_t u0 = invert(p[top - 2]);
    const uint64_t h = mpStaging.estimateHigh;
    const uint64_t l = mpStaging.estimateLow;

    // Y ~ (u2 * 2^32 + u1 * 2^16 + u0) * R / 2^47, from the partial products that matter,
    // with small upward biases so that the estimate does not fall short by more than one.
    const uint64_t x1 = u0 * h + h;
    const uint64_t x2 = u1 * l + 0x10000;
    uint64_t r = ((x1 >> 16) & (x2 >> 16) & 1);
    const uint64_t d1 = (x1 + x2) >> 17;
    const uint64_t t2 = u1 * h + u2 * l;
    r &= t2 & 1;
    const uint64_t v = (t2 >> 1) + d1 + r;
    const uint64_t y = 2 * u2 * h + (v >> 14);
    const uint64_t estimate = y >> mpStaging.estimateShift;
    return estimate > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(estimate);
}

int16_t mpStageModulus(const MpUnit* modulus)
{
    MpStaging& s = mpStaging;
    if (mpBitCount(modulus) < MODEXP_MIN_MODULUS_BITS) {
        return MODEXP_MODULUS_TOO_SHORT;
    }
    mpCopy(s.stagedModulus, modulus);
    s.modulusBits = mpBitCount(s.stagedModulus);
    s.modulusUnits = static_cast<uint16_t>((s.modulusBits + 15) / 16);
    const uint16_t significance = mpSignificance(s.stagedModulus);

    const MpWorkingSize saved = mpSaveWorkingSize();
    mpSetWorkingUnits(3);
    std::fill(std::begin(s.topUnits), std::end(s.topUnits), MpUnit{0});
    std::copy(s.stagedModulus + significance - 3, s.stagedModulus + significance, s.topUnits);

    // Bits in the modulus's top unit (1 to 16); shifting them out leaves d, its top 32 bits.
    auto shift = static_cast<uint16_t>(mpBitCount(s.topUnits) - 32);
    mpShiftRight(s.topUnits, shift);

    std::fill(std::begin(s.reciprocal), std::end(s.reciprocal), MpUnit{0});
    mpReciprocal(s.reciprocal, s.topUnits);  // 2 * floor(2^63 / d)
    mpShiftRight(s.reciprocal, 1);
    shift = static_cast<uint16_t>(((shift + 15) % 16) + 1);
    mpIncrement(s.reciprocal);
    if (mpBitCount(s.reciprocal) > 32) {
        // Only d = 2^31 gives R = 2^32 + 1; halving it keeps R in 32 bits.
        mpShiftRight(s.reciprocal, 1);
        --shift;
    }
    s.reciprocalShift = shift;
    mpSetReciprocal(s.reciprocal[1], s.reciprocal[0], shift);

    mpRestoreWorkingSize(saved);
    return 0;
}

int16_t mpModMult(MpUnit* result, const MpUnit* x, const MpUnit* y)
{
    const uint16_t n = mpStaging.modulusUnits;
    const MpWorkingSize atModulus = mpSaveWorkingSize();
    MpUnit* p = product();
    mpProduct(p, x, y);

    mpSetWorkingUnits(static_cast<uint16_t>(2 * n + 1));
    p[2 * n] = 0;
    const uint16_t significance = mpSignificance(p);
    if (significance < n) {
        mpRestoreWorkingSize(atModulus);
        mpCopy(result, p);
        return 0;
    }
    // Bitwise complement: from here on the product holds ~W, so that adding q * M with
    // the multiply-accumulate subtracts q * M from the remainder W.
    mpIncrement(p);
    mpNegate(p);
    mpRestoreWorkingSize(atModulus);

    for (uint16_t top = significance; top >= n; --top) {
        reduceWindow(top, n);
    }

    mpNegate(p);
    mpDecrement(p);
    mpCopy(result, p);
    return 0;
}

void mpClearStaging()
{
    mpStaging = MpStaging{};
    mpSetReciprocal(0, 0, 0);
}

int16_t mpModExp(MpUnit* result, const MpUnit* base, const MpUnit* exponent, const MpUnit* modulus)
{
    mpSetSmall(result, 1);
    if (mpIsZero(exponent)) {
        return mpIsZero(base) ? MODEXP_ZERO_POWER : MODEXP_OK;
    }
    if (mpIsZero(modulus)) {
        return MODEXP_ZERO_MODULUS;
    }
    if (mpCompare(base, modulus) >= 0) {
        return MODEXP_BASE_TOO_LARGE;
    }
    if (mpCompare(exponent, modulus) >= 0) {
        return MODEXP_EXPONENT_TOO_LARGE;
    }
    const uint16_t modulusBits = mpBitCount(modulus);
    if (modulusBits < MODEXP_MIN_MODULUS_BITS) {
        return MODEXP_MODULUS_TOO_SHORT;
    }

    const MpWorkingSize saved = mpSaveWorkingSize();
    mpSetWorkingUnits(static_cast<uint16_t>((modulusBits + 15) / 16));
    mpStageModulus(modulus);

    const uint16_t exponentBits = mpBitCount(exponent);
    mpCopy(result, base);  // the exponent's top bit
    MpUnit square[MP_MAX_UNITS];
    for (int bit = exponentBits - 2; bit >= 0; --bit) {
        mpModMult(square, result, result);
        if (bitIsSet(exponent, static_cast<unsigned>(bit))) {
            mpModMult(result, square, base);
        } else {
            mpCopy(result, square);
        }
    }

    mpSetSmall(square, 0);
    mpClearStaging();
    mpRestoreWorkingSize(saved);
    return MODEXP_OK;
}
