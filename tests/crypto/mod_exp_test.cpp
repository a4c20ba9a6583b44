#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "mod_exp.h"
#include "mp_oracle.h"

namespace {

using Area = std::array<MpUnit, MP_MAX_UNITS>;

Area areaOf(const Mpz& value)
{
    return [&] {
        Area area{};
        const std::vector<MpUnit> units = unitsOf(value, MP_MAX_UNITS);
        std::copy(units.begin(), units.end(), area.begin());
        return area;
    }();
}

struct Outcome {
    int16_t status;
    Mpz result;
};

// mpModExp at the signature check's 80 units, with stale bytes in the result area.
Outcome modExp(const Mpz& base, const Mpz& exponent, const Mpz& modulus)
{
    const Area b = areaOf(base);
    const Area e = areaOf(exponent);
    const Area m = areaOf(modulus);
    Area result;
    result.fill(0xC3C3);
    const int16_t status = mpModExp(mpWorkingSize(MP_MAX_UNITS), result.data(), b.data(), e.data(), m.data());
    return {status, Mpz(result.data(), MP_MAX_UNITS)};
}

Mpz reference(const Mpz& base, const Mpz& exponent, const Mpz& modulus)
{
    Mpz result;
    mpz_powm(result.get(), base.get(), exponent.get(), modulus.get());
    return result;
}

Mpz fromHex(const char* text)
{
    Mpz number;
    EXPECT_EQ(mpz_set_str(number.get(), text, 16), 0) << text;
    return number;
}

Mpz powerOfTwo(unsigned bits)
{
    Mpz number;
    mpz_setbit(number.get(), bits);
    return number;
}

Mpz minus(const Mpz& a, unsigned long b)
{
    Mpz result;
    mpz_sub_ui(result.get(), a.get(), b);
    return result;
}

// Moduli whose shapes stress the digit estimate.
Mpz adversarialModulus(NumberSource& source, unsigned bits)
{
    Mpz modulus = source.withBits(bits);
    switch (source.below(4)) {
        case 0:  // top 32 bits all ones
            for (unsigned i = bits - 32; i < bits; ++i) {
                mpz_setbit(modulus.get(), i);
            }
            break;
        case 1:  // top 32 bits are 2^31: one bit, then 31 zero bits
            for (unsigned i = bits - 32; i < bits - 1; ++i) {
                mpz_clrbit(modulus.get(), i);
            }
            break;
        case 2:  // top 32 bits are 2^31 + 1
            for (unsigned i = bits - 32; i < bits - 1; ++i) {
                mpz_clrbit(modulus.get(), i);
            }
            mpz_setbit(modulus.get(), bits - 32);
            break;
        default: break;
    }
    return modulus;
}

TEST(ModExp, StatusesInTheirOrder)
{
    const Mpz zero;
    const Mpz one(1);
    const Mpz m512 = minus(powerOfTwo(512), 569);
    const Mpz m32 = fromHex("ffffffff");
    struct Case {
        const char* what;
        Mpz base, exponent, modulus;
        int16_t status;
        Mpz result;
    };
    const Case cases[] = {
        {"zero to the zero", zero, zero, m512, MODEXP_ZERO_POWER, one},
        {"zero to the zero, zero modulus", zero, zero, zero, MODEXP_ZERO_POWER, one},
        {"exponent zero, zero modulus", Mpz(5), zero, zero, MODEXP_OK, one},
        {"exponent zero, base above the modulus", Mpz(5), zero, Mpz(3), MODEXP_OK, one},
        {"exponent zero, short modulus", Mpz(5), zero, Mpz(7), MODEXP_OK, one},
        {"zero modulus", Mpz(5), Mpz(3), zero, MODEXP_ZERO_MODULUS, one},
        {"zero modulus and base", zero, Mpz(3), zero, MODEXP_ZERO_MODULUS, one},
        {"base equals modulus", m512, Mpz(3), m512, MODEXP_BASE_TOO_LARGE, one},
        {"base and exponent above modulus", minus(powerOfTwo(513), 1), minus(powerOfTwo(513), 1), m512,
         MODEXP_BASE_TOO_LARGE, one},
        {"exponent equals modulus", Mpz(2), m512, m512, MODEXP_EXPONENT_TOO_LARGE, one},
        {"modulus one", zero, one, one, MODEXP_EXPONENT_TOO_LARGE, one},
        {"32-bit modulus", Mpz(2), Mpz(3), m32, MODEXP_MODULUS_TOO_SHORT, one},
        {"2-bit modulus", one, one, Mpz(2), MODEXP_MODULUS_TOO_SHORT, one},
        {"33-bit modulus", Mpz(2), Mpz(3), powerOfTwo(32), MODEXP_OK, Mpz(8)},
        {"exponent one", minus(m512, 2), one, m512, MODEXP_OK, minus(m512, 2)},
        {"zero base", zero, Mpz(65537), m512, MODEXP_OK, zero},
        {"base one", one, minus(m512, 1), m512, MODEXP_OK, one},
        {"base minus one squared", minus(m512, 1), Mpz(2), m512, MODEXP_OK, one},
    };
    for (const Case& c : cases) {
        const Outcome outcome = modExp(c.base, c.exponent, c.modulus);
        EXPECT_EQ(outcome.status, c.status) << c.what;
        EXPECT_EQ(outcome.result, c.result) << c.what;
    }
}

// A working size of 40 units for a modulus of 32: the exponentiation runs at the
// modulus's size, the units between both sizes are cleared, nothing above is written.
TEST(ModExp, WorksAtTheCallersWorkingSize)
{
    NumberSource source(7);
    const Mpz modulus = source.withBits(500);
    const Mpz base = source.below(modulus);
    const Mpz exponent(65537);
    const MpWorkingSize size = mpWorkingSize(40);

    std::vector<MpUnit> b = unitsOf(base, 40);
    std::vector<MpUnit> e = unitsOf(exponent, 40);
    std::vector<MpUnit> m = unitsOf(modulus, 40);
    std::vector<MpUnit> result(44, 0xBEEF);
    ASSERT_EQ(mpModExp(size, result.data(), b.data(), e.data(), m.data()), MODEXP_OK);
    EXPECT_EQ(Mpz(result.data(), 40), reference(base, exponent, modulus));
    EXPECT_EQ(result[40], 0xBEEF);

    const std::vector<MpUnit> zero(40, 0);
    EXPECT_EQ(mpModExp(size, result.data(), b.data(), e.data(), zero.data()), MODEXP_ZERO_MODULUS);
    EXPECT_EQ(Mpz(result.data(), 40), Mpz(1));
    EXPECT_EQ(result[40], 0xBEEF);
}

TEST(ModExp, RandomCasesAgainstGmp)
{
    NumberSource source(11);
    const unsigned namedSizes[] = {33, 34, 48, 49, 64, 65, 512, 513, 1024, 1279, 1280};
    for (int trial = 0; trial < 3000; ++trial) {
        const unsigned bits =
            trial % 3 == 0 ? namedSizes[source.below(std::size(namedSizes))] : 33 + source.below(1248);
        const Mpz modulus = adversarialModulus(source, bits);
        const Mpz base = source.below(modulus);
        Mpz exponent;
        switch (source.below(5)) {
            case 0: exponent = Mpz(3); break;
            case 1: exponent = Mpz(65537); break;
            case 2: exponent = Mpz(2 + source.below(30)); break;
            case 3: exponent = source.withBits(1 + source.below(40)); break;
            default:  // a full-size exponent, but only for the smaller moduli to keep the run short
                exponent = source.below(bits <= 160 ? modulus : Mpz(1u << 20));
                break;
        }
        if (mpz_cmp(exponent.get(), modulus.get()) >= 0) {
            continue;
        }
        const Outcome outcome = modExp(base, exponent, modulus);
        const int16_t expectedStatus =
            mpz_sgn(exponent.get()) == 0 && mpz_sgn(base.get()) == 0 ? MODEXP_ZERO_POWER : MODEXP_OK;
        ASSERT_EQ(outcome.status, expectedStatus);
        ASSERT_EQ(outcome.result, reference(base, exponent, modulus))
            << "base " << base << " exponent " << exponent << " modulus " << modulus;
    }
}

TEST(ModExp, AllOnesTopWordsGiveQuotientDigitsOfAllOnes)
{
    NumberSource source(12);
    for (unsigned bits : {33u, 34u, 48u, 49u, 63u, 64u, 65u, 512u, 513u, 1280u}) {
        for (int variant = 0; variant < 8; ++variant) {
            Mpz modulus = variant == 0 ? minus(powerOfTwo(bits), 1) : source.withBits(bits);
            for (unsigned i = bits - 32; i < bits; ++i) {
                mpz_setbit(modulus.get(), i);
            }
            const Outcome outcome = modExp(minus(modulus, 1), Mpz(2), modulus);
            EXPECT_EQ(outcome.status, MODEXP_OK);
            EXPECT_EQ(outcome.result, Mpz(1)) << modulus;
            const Mpz base = minus(modulus, 2);
            EXPECT_EQ(modExp(base, Mpz(65537), modulus).result, reference(base, Mpz(65537), modulus)) << modulus;
        }
    }
}

TEST(ModExp, SingleBitTopUnitFollowedByZeros)
{
    NumberSource source(13);
    for (unsigned bits : {33u, 49u, 65u, 513u, 1265u}) {
        for (int variant = 0; variant < 8; ++variant) {
            // 2^(bits-1) plus anything below its top 32 bits, so that d = 2^31.
            Mpz modulus = powerOfTwo(bits - 1);
            if (variant != 0) {
                Mpz low = source.withBits(1 + source.below(bits - 32));
                mpz_add(modulus.get(), modulus.get(), low.get());
            }
            for (const Mpz& base : {minus(modulus, 1), source.below(modulus)}) {
                for (unsigned long e : {2ul, 3ul, 65537ul}) {
                    EXPECT_EQ(modExp(base, Mpz(e), modulus).result, reference(base, Mpz(e), modulus))
                        << modulus << " ^ " << e;
                }
            }
        }
    }
}

TEST(ModExp, StagingOfATwoToTheThirtyOneTopGivesShiftZero)
{
    const Mpz modulus = powerOfTwo(32 + 16);  // 49 bits, top unit holds one bit
    std::vector<MpUnit> m = unitsOf(modulus, 4);
    const MpWorkingSize size = mpWorkingSize(4);
    MpStaging staging{};
    ASSERT_EQ(mpStageModulus(staging, size, m.data()), 0);
    EXPECT_EQ(staging.modulusBits, 49);
    EXPECT_EQ(staging.atModulus.units, 4);
    EXPECT_EQ(staging.acrossProduct.units, 9);
    EXPECT_EQ(staging.reciprocalShift, 0);
    EXPECT_EQ(staging.estimateHigh, 0x8000);
    EXPECT_EQ(staging.estimateLow, 0);

    const Mpz top32 = fromHex("ffffffff00000000");  // 64 bits, 4 full units
    m = unitsOf(top32, 4);
    ASSERT_EQ(mpStageModulus(staging, size, m.data()), 0);
    EXPECT_EQ(staging.reciprocalShift, 16);
    // floor(2^63 / (2^32 - 1)) + 1 = 2^31 + 1
    EXPECT_EQ(staging.estimateHigh, 0x8000);
    EXPECT_EQ(staging.estimateLow, 1);

    mpClearStaging(staging);
    EXPECT_EQ(staging.atModulus.units, 0);
    EXPECT_EQ(staging.estimateHigh, 0);
}

// The estimate for windows W = q * M + r, laid into the product area bit-inverted, is at
// most one away from q, for every shape of modulus and of window.
TEST(ModExp, DigitEstimateIsNeverMoreThanOneAway)
{
    NumberSource source(14);
    MpStaging staging{};
    int below = 0;
    int above = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const unsigned bits = trial % 2 == 0 ? 33 + source.below(64) : 33 + source.below(1248);
        const Mpz modulus = adversarialModulus(source, bits);
        const auto n = static_cast<uint16_t>((bits + 15) / 16);
        std::vector<MpUnit> m = unitsOf(modulus, n);
        ASSERT_EQ(mpStageModulus(staging, mpWorkingSize(n), m.data()), 0);

        unsigned long q = 0;
        switch (source.below(4)) {
            case 0: q = 0xFFFF; break;
            case 1: q = source.below(4); break;
            default: q = source.below(0x10000); break;
        }
        Mpz remainder;
        switch (source.below(3)) {
            case 0: remainder = minus(modulus, 1); break;
            case 1: break;
            default: remainder = source.below(modulus); break;
        }
        Mpz window;
        mpz_mul_ui(window.get(), modulus.get(), q);
        mpz_add(window.get(), window.get(), remainder.get());

        // The window sits at units low..top of the product, with random units below it.
        const auto low = static_cast<uint16_t>(source.below(n + 1));
        const auto top = static_cast<uint16_t>(low + n);
        std::vector<MpUnit> units = unitsOf(window, n + 1);
        MpUnit* product = staging.productArea + 1;
        for (uint16_t i = 0; i < low; ++i) {
            product[i] = static_cast<MpUnit>(~source.random()());
        }
        for (uint16_t i = 0; i <= n; ++i) {
            product[low + i] = static_cast<MpUnit>(~units[i]);
        }
        const uint16_t estimate = mpEstimateDigit(staging, top);
        ASSERT_LE(estimate, q + 1) << "modulus " << modulus << " window " << window;
        ASSERT_GE(estimate + 1ul, q) << "modulus " << modulus << " window " << window;
        below += estimate + 1ul == q;
        above += estimate == q + 1;
    }
    // Both corrections of the reduction are reached by these shapes.
    EXPECT_GT(below, 0);
    EXPECT_GT(above, 0);
}

// The estimate against the formula it implements, for reciprocal words and windows where
// one of its upward biases (the H added to x1, the 2^16 added to x2, the rounding bit r)
// decides the digit: without that term the row gives one less. The expected digits were
// computed apart from the project, by the formula in exact integer arithmetic, and one row
// shows the clamp to 0xFFFF.
TEST(ModExp, DigitEstimateFollowsItsFormulaWhereEachBiasDecides)
{
    struct Row {
        uint16_t high, low, shift;  // the reciprocal words and the shift of mpSetReciprocal
        uint16_t u2, u1, u0;        // the window's top unit and the two below it
        uint16_t estimate;
    } const rows[] = {
        {0xF1DE, 0x7699, 1, 0x0000, 0xEFF3, 0xC3EC, 0xE2B5},  // +H in x1 and +2^16 in x2 decide
        {0xE47B, 0x2F71, 1, 0x0000, 0x9677, 0xAFD6, 0x864B},  // +2^16 in x2 and the rounding bit decide
        {0xDF7E, 0xFE4B, 1, 0x0000, 0x4155, 0xA0AA, 0x390A},  // +H in x1 decides
        {0xC77C, 0x76A3, 2, 0x0001, 0xE8B2, 0x0BEF, 0xBE68},  // the rounding bit decides
        {0xFFFF, 0xFFFF, 1, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},  // clamped
        {0x8000, 0x0001, 16, 0x1234, 0x5678, 0x9ABC, 0x1234},
    };
    MpStaging staging{};
    for (const Row& r : rows) {
        mpSetReciprocal(staging, r.high, r.low, r.shift);
        MpUnit* product = staging.productArea + 1;
        product[0] = static_cast<MpUnit>(~r.u0);
        product[1] = static_cast<MpUnit>(~r.u1);
        product[2] = static_cast<MpUnit>(~r.u2);
        EXPECT_EQ(mpEstimateDigit(staging, 2), r.estimate) << std::hex << r.high << " " << r.low << " " << r.u0;
    }
}

TEST(ModExp, ModMultAgainstGmpIncludingAliasedResults)
{
    NumberSource source(15);
    MpStaging staging{};
    for (int trial = 0; trial < 3000; ++trial) {
        const unsigned bits = 33 + source.below(1248);
        const Mpz modulus = adversarialModulus(source, bits);
        const auto n = static_cast<uint16_t>((bits + 15) / 16);
        std::vector<MpUnit> m = unitsOf(modulus, n);
        ASSERT_EQ(mpStageModulus(staging, mpWorkingSize(n), m.data()), 0);
        const Mpz x = source.below(modulus);
        const Mpz y = source.below(modulus);
        std::vector<MpUnit> a = unitsOf(x, n);
        std::vector<MpUnit> b = unitsOf(y, n);
        Mpz expected;
        mpz_mul(expected.get(), x.get(), y.get());
        mpz_mod(expected.get(), expected.get(), modulus.get());
        if (trial % 2 == 0) {
            std::vector<MpUnit> result(n + 1, 0x5A5A);
            ASSERT_EQ(mpModMult(staging, result.data(), a.data(), b.data()), 0);
            ASSERT_EQ(Mpz(result.data(), n), expected) << x << " * " << y << " mod " << modulus;
            ASSERT_EQ(result[n], 0x5A5A);
        } else {
            ASSERT_EQ(mpModMult(staging, a.data(), a.data(), b.data()), 0);
            ASSERT_EQ(Mpz(a.data(), n), expected) << x << " * " << y << " mod " << modulus;
        }
    }
}

// A window that is an exact multiple of the modulus is where the estimate falls one
// short: x * 2^16 = q * M for M = M' * 2^16 and x = q * M'. The product must reduce to 0.
TEST(ModExp, ExactMultiplesOfTheModulusReduceToZero)
{
    NumberSource source(16);
    MpStaging staging{};
    for (int trial = 0; trial < 3000; ++trial) {
        const unsigned bits = 17 + source.below(300);
        const Mpz upper = source.withBits(bits);
        Mpz modulus;
        mpz_mul_2exp(modulus.get(), upper.get(), 16);
        const auto n = static_cast<uint16_t>((bits + 16 + 15) / 16);
        Mpz x;
        mpz_mul_ui(x.get(), upper.get(), 1 + source.below(0xFFFF));
        std::vector<MpUnit> m = unitsOf(modulus, n);
        std::vector<MpUnit> a = unitsOf(x, n);
        std::vector<MpUnit> b = unitsOf(Mpz(0x10000), n);
        ASSERT_EQ(mpStageModulus(staging, mpWorkingSize(n), m.data()), 0);
        ASSERT_EQ(mpModMult(staging, a.data(), a.data(), b.data()), 0);
        ASSERT_EQ(Mpz(a.data(), n), Mpz()) << x << " * 2^16 mod " << modulus;
    }
}

// Moduli whose low units are zero but for a small value, with bases just below the
// modulus: the partial remainders are then tiny, another place of short estimates.
TEST(ModExp, ModuliWithZeroLowUnitsAgainstGmp)
{
    NumberSource source(17);
    for (int trial = 0; trial < 1500; ++trial) {
        const unsigned bits = 33 + source.below(600);
        Mpz modulus = source.withBits(bits);
        const unsigned zeroUnits = source.below((bits - 1) / 16);
        mpz_fdiv_q_2exp(modulus.get(), modulus.get(), 16 * zeroUnits);
        mpz_mul_2exp(modulus.get(), modulus.get(), 16 * zeroUnits);
        mpz_add_ui(modulus.get(), modulus.get(), source.below(5));
        if (mpz_sizeinbase(modulus.get(), 2) < MODEXP_MIN_MODULUS_BITS) {
            continue;
        }
        const Mpz base = minus(modulus, 1 + source.below(3));
        const Mpz exponent(2 + source.below(5));
        ASSERT_EQ(modExp(base, exponent, modulus).result, reference(base, exponent, modulus))
            << base << " ^ " << exponent << " mod " << modulus;
    }
}

}  // namespace
