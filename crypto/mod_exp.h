#pragma once
// Modular exponentiation for the signature check: base^exponent mod modulus at the
// modulus's own size in units, built on a modular multiplication that reduces the full
// product one 16-bit quotient digit at a time. Each digit is estimated from the top three
// units of the remainder and a 32-bit reciprocal of the modulus's top 32 bits, prepared
// once per exponentiation; the reduction never divides. The staging state belongs to its
// caller (mpModExp keeps its own on the stack), so exponentiations may run at the same
// time on different threads.
#include <cstddef>
#include <cstdint>

#include "mp_arith.h"

// Statuses of mpModExp, tested in this order. On any status but MODEXP_OK the result
// holds 1; MODEXP_OK with a zero exponent gives 1 as well.
constexpr int16_t MODEXP_OK = 0;
constexpr int16_t MODEXP_ZERO_POWER = -1;          // exponent and base both zero
constexpr int16_t MODEXP_ZERO_MODULUS = -2;        // modulus zero, exponent not zero
constexpr int16_t MODEXP_BASE_TOO_LARGE = -3;      // base not below the modulus
constexpr int16_t MODEXP_EXPONENT_TOO_LARGE = -4;  // exponent not below the modulus
// The modulus has 1 to 32 bits: the digit estimate needs three units of modulus, so
// moduli from 33 to 1280 bits are in range. Tested after the four above.
constexpr int16_t MODEXP_MODULUS_TOO_SHORT = -5;

constexpr uint16_t MODEXP_MIN_MODULUS_BITS = 33;
constexpr std::size_t PRODUCT_AREA_UNITS = 2 * MP_MAX_UNITS + 2;

// What mpStageModulus prepares for mpModMult, valid until mpClearStaging.
struct MpStaging {
    MpUnit stagedModulus[MP_MAX_UNITS];
    uint16_t modulusBits;
    MpWorkingSize atModulus;      // the modulus's own units: operands and result of mpModMult
    MpWorkingSize acrossProduct;  // 2 * those units + 1: the product and the unit above it
    MpUnit topUnits[4];           // 3 used: the modulus's top 32 bits, d
    MpUnit reciprocal[4];         // 3 used: R = floor(2^63 / d) + 1 (2^31 for d = 2^31)
    uint16_t reciprocalShift;
    uint16_t estimateHigh;  // H, L and S as given to mpSetReciprocal
    uint16_t estimateLow;
    uint16_t estimateShift;
    // Unit 0 is spare; the product occupies units 1..2n and unit 2n + 1 lies above it.
    MpUnit productArea[PRODUCT_AREA_UNITS];
};
static_assert(sizeof(MpStaging) == 522);
static_assert(offsetof(MpStaging, atModulus) == 162);
static_assert(offsetof(MpStaging, productArea) == 198);

// base^exponent mod modulus, all at the caller's working size `size` (at most
// MP_MAX_UNITS units); the result must not overlap the inputs. Clears the result at that
// size first, so every unit above the modulus's size ends up zero; the exponentiation
// itself runs at the modulus's own size.
int16_t mpModExp(const MpWorkingSize& size, MpUnit* result, const MpUnit* base, const MpUnit* exponent,
                 const MpUnit* modulus);

// Stages the modulus (read at `size`, its own units, at least 3) for mpModMult: copy,
// bit count, working sizes, top 32 bits, reciprocal and estimate words. Returns 0, or
// MODEXP_MODULUS_TOO_SHORT with nothing staged for a modulus of fewer than 33 bits.
int16_t mpStageModulus(MpStaging& staging, const MpWorkingSize& size, const MpUnit* modulus);
// result = x * y mod the staged modulus, x and y below it, at the staged modulus's
// working size. The result may be one of the operands. Returns 0.
int16_t mpModMult(MpStaging& staging, MpUnit* result, const MpUnit* x, const MpUnit* y);
// Zeroes the whole staging state.
void mpClearStaging(MpStaging& staging);
// Stores the estimate words: the high and low unit of R and the shift S.
void mpSetReciprocal(MpStaging& staging, uint16_t high, uint16_t low, uint16_t shift);
// The quotient digit estimate for the remainder window whose top unit is unit `top`
// (at least 2) of the bit-inverted product (productArea from unit 1). Never more than
// one away from the true digit.
uint16_t mpEstimateDigit(const MpStaging& staging, uint16_t top);
