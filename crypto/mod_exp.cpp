#include "mod_exp.h"

#include <algorithm>
#include <iterator>

namespace {

MpUnit* product(MpStaging& staging) { return staging.productArea + 1; }
const MpUnit* product(const MpStaging& staging) { return staging.productArea + 1; }

bool bitIsSet(const MpUnit* number, unsigned position)
{
    return ((number[position / MP_UNIT_BITS] >> (position % MP_UNIT_BITS)) & 1) != 0;
}

MpUnit invert(MpUnit unit) { return static_cast<MpUnit>(~unit); }

// The window (n + 1 units, bit-inverted) is the staged modulus or more.
bool invertedWindowAtLeastModulus(const MpStaging& staging, const MpUnit* window, uint16_t n)
{
    if (invert(window[n]) != 0) {
        return true;
    }
    const MpUnit* modulus = staging.stagedModulus;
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
void reduceWindow(MpStaging& staging, uint16_t top)
{
    const MpWorkingSize& size = staging.atModulus;
    const uint16_t n = size.units;
    MpUnit* p = product(staging);
    MpUnit* window = p + (top - n);
    const MpUnit* modulus = staging.stagedModulus;

    const uint16_t q = mpEstimateDigit(staging, top);
    if (q != 0) {
        mpMulAdd(size, window, modulus, q);  // true window -= q * M
    }
    if ((p[top] & 0x8000) == 0) {
        // The estimate was one too large: the true window is negative. Add M back.
        if (mpSub(size, window, modulus, 0) != 0) {
            --p[top];
        }
    } else if (invertedWindowAtLeastModulus(staging, window, n)) {
        // The estimate was one too small: take M away once more.
        if (mpAdd(size, window, modulus, 0) != 0) {
            ++p[top];
        }
    }
}

}  // namespace

void mpSetReciprocal(MpStaging& staging, uint16_t high, uint16_t low, uint16_t shift)
{
    staging.estimateHigh = high;
    staging.estimateLow = low;
    staging.estimateShift = shift;
}

uint16_t mpEstimateDigit(const MpStaging& staging, uint16_t top)
{
    const MpUnit* p = product(staging);
    const uint64_t u2 = invert(p[top]);
    const uint64_t u1 = invert(p[top - 1]);
    const uint64_t u0 = invert(p[top - 2]);
    const uint64_t h = staging.estimateHigh;
    const uint64_t l = staging.estimateLow;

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
    const uint64_t estimate = y >> staging.estimateShift;
    return estimate > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(estimate);
}

int16_t mpStageModulus(MpStaging& staging, const MpWorkingSize& size, const MpUnit* modulus)
{
    if (mpBitCount(size, modulus) < MODEXP_MIN_MODULUS_BITS) {
        return MODEXP_MODULUS_TOO_SHORT;
    }
    mpCopy(size, staging.stagedModulus, modulus);
    staging.modulusBits = mpBitCount(size, staging.stagedModulus);
    const auto modulusUnits = static_cast<uint16_t>((staging.modulusBits + 15) / 16);
    staging.atModulus = mpWorkingSize(modulusUnits);
    staging.acrossProduct = mpWorkingSize(static_cast<uint16_t>(2 * modulusUnits + 1));
    const uint16_t significance = mpSignificance(size, staging.stagedModulus);

    constexpr MpWorkingSize topSize = mpWorkingSize(3);
    std::fill(std::begin(staging.topUnits), std::end(staging.topUnits), MpUnit{0});
    std::copy(staging.stagedModulus + significance - 3, staging.stagedModulus + significance, staging.topUnits);

    // Bits in the modulus's top unit (1 to 16); shifting them out leaves d, its top 32 bits.
    auto shift = static_cast<uint16_t>(mpBitCount(topSize, staging.topUnits) - 32);
    mpShiftRight(topSize, staging.topUnits, shift);

    std::fill(std::begin(staging.reciprocal), std::end(staging.reciprocal), MpUnit{0});
    mpReciprocal(topSize, staging.reciprocal, staging.topUnits);  // 2 * floor(2^63 / d)
    mpShiftRight(topSize, staging.reciprocal, 1);
    shift = static_cast<uint16_t>(((shift + 15) % 16) + 1);
    mpIncrement(topSize, staging.reciprocal);
    if (mpBitCount(topSize, staging.reciprocal) > 32) {
        // Only d = 2^31 gives R = 2^32 + 1; halving it keeps R in 32 bits.
        mpShiftRight(topSize, staging.reciprocal, 1);
        --shift;
    }
    staging.reciprocalShift = shift;
    mpSetReciprocal(staging, staging.reciprocal[1], staging.reciprocal[0], shift);
    return 0;
}

int16_t mpModMult(MpStaging& staging, MpUnit* result, const MpUnit* x, const MpUnit* y)
{
    const MpWorkingSize& atModulus = staging.atModulus;
    const MpWorkingSize& acrossProduct = staging.acrossProduct;
    const uint16_t n = atModulus.units;
    MpUnit* p = product(staging);
    mpProduct(atModulus, p, x, y);

    p[2 * n] = 0;
    const uint16_t significance = mpSignificance(acrossProduct, p);
    if (significance < n) {
        mpCopy(atModulus, result, p);
        return 0;
    }
    // Bitwise complement: from here on the product holds ~W, so that adding q * M with
    // the multiply-accumulate subtracts q * M from the remainder W.
    mpIncrement(acrossProduct, p);
    mpNegate(acrossProduct, p);

    for (uint16_t top = significance; top >= n; --top) {
        reduceWindow(staging, top);
    }

    mpNegate(atModulus, p);
    mpDecrement(atModulus, p);
    mpCopy(atModulus, result, p);
    return 0;
}

void mpClearStaging(MpStaging& staging)
{
    staging = MpStaging{};
    mpSetReciprocal(staging, 0, 0, 0);
}

int16_t mpModExp(const MpWorkingSize& size, MpUnit* result, const MpUnit* base, const MpUnit* exponent,
                 const MpUnit* modulus)
{
    mpSetSmall(size, result, 1);
    if (mpIsZero(size, exponent)) {
        return mpIsZero(size, base) ? MODEXP_ZERO_POWER : MODEXP_OK;
    }
    if (mpIsZero(size, modulus)) {
        return MODEXP_ZERO_MODULUS;
    }
    if (mpCompare(size, base, modulus) >= 0) {
        return MODEXP_BASE_TOO_LARGE;
    }
    if (mpCompare(size, exponent, modulus) >= 0) {
        return MODEXP_EXPONENT_TOO_LARGE;
    }
    const uint16_t modulusBits = mpBitCount(size, modulus);
    if (modulusBits < MODEXP_MIN_MODULUS_BITS) {
        return MODEXP_MODULUS_TOO_SHORT;
    }

    const MpWorkingSize atModulus = mpWorkingSize(static_cast<uint16_t>((modulusBits + 15) / 16));
    MpStaging staging{};
    mpStageModulus(staging, atModulus, modulus);

    const uint16_t exponentBits = mpBitCount(atModulus, exponent);
    mpCopy(atModulus, result, base);  // the exponent's top bit
    MpUnit square[MP_MAX_UNITS];
    for (int bit = exponentBits - 2; bit >= 0; --bit) {
        mpModMult(staging, square, result, result);
        if (bitIsSet(exponent, static_cast<unsigned>(bit))) {
            mpModMult(staging, result, square, base);
        } else {
            mpCopy(atModulus, result, square);
        }
    }

    mpSetSmall(atModulus, square, 0);
    mpClearStaging(staging);
    return MODEXP_OK;
}
