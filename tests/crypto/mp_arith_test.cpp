/*
 * Checks multi-precision arithmetic on numbers stored as 16-bit units, least significant first,
 * whose length comes from an MpWorkingSize. Fixed cases with hand-computed results come first,
 * then a parameterized suite compares random operands with GMP at several sizes. In that suite a
 * number starts as an Mpz, is laid out as units, goes through the routine under test in place or
 * into a result area, and is read back as an Mpz. GMP's unbounded result is cut to the working
 * size before the comparison, and carries and borrows are checked separately. Marker units above
 * the numbers reveal writes past the working size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mp_arith.h"
#include "mp_oracle.h"

namespace {

constexpr MpUnit GUARD = 0xA55A;
// Three units, so that two markers are left to check when an operation may write one unit above
// the working size, as mpMulAdd does.
constexpr std::size_t GUARD_UNITS = 3;

// A number of n working units followed by guard units that no operation may touch.
struct Guarded {
    std::vector<MpUnit> units;
    // Counts the working units only, so value() never reads the guards.
    std::size_t n;

    // The vector is built from the parameter because units is declared before n and is therefore
    // initialised first, when n has no value yet.
    Guarded(const Mpz& value, std::size_t workingUnits) : units(unitsOf(value, workingUnits)), n(workingUnits)
    {
        units.resize(n + GUARD_UNITS, GUARD);
    }
    MpUnit* data() { return units.data(); }
    Mpz value() const { return Mpz(units.data(), n); }
    // The from argument skips units an operation may legitimately change: guardsIntact(1) starts
    // at unit n + 1 because mpMulAdd adds its last carry into unit n.
    bool guardsIntact(std::size_t from = 0) const
    {
        for (std::size_t i = n + from; i < units.size(); ++i) {
            if (units[i] != GUARD) {
                return false;
            }
        }
        return true;
    }
};

// Reduces modulo 2^(16 * units). The division rounds down, so a negative value wraps as a borrow
// does: -1 at 3 units becomes 2^48 - 1.
Mpz modPower(const Mpz& value, unsigned units)
{
    Mpz result;
    mpz_fdiv_r_2exp(result.get(), value.get(), 16 * units);
    return result;
}

TEST(MpArith, EdgeCases)
{
    const MpWorkingSize size = mpWorkingSize(5);
    struct Case {
        const char* what;
        std::vector<MpUnit> number;
        uint16_t bitCount;
        uint16_t significance;
    };
    // bitCount is the position of the highest set bit plus one, and significance is the number of
    // units up to the highest nonzero one: 0x10000 has bit 16 set, which gives 17 bits and 2
    // units. The last row has its only nonzero unit at index 5, outside the 5 working units, so it
    // counts as zero.
    const Case cases[] = {
        {"zero", {0, 0, 0, 0, 0}, 0, 0},          {"one", {1, 0, 0, 0, 0}, 1, 1},
        {"0x8000", {0x8000, 0, 0, 0, 0}, 16, 1},  {"0x10000", {0, 1, 0, 0, 0}, 17, 2},
        {"top bit", {0, 0, 0, 0, 0x8000}, 80, 5}, {"units above the working size", {0, 0, 0, 0, 0, 7}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mpBitCount(size, c.number.data()), c.bitCount) << c.what;
        EXPECT_EQ(mpSignificance(size, c.number.data()), c.significance) << c.what;
        EXPECT_EQ(mpIsZero(size, c.number.data()), c.significance == 0) << c.what;
    }

    // The sixth unit lies outside the working size. The carry has to be returned and not added
    // there, so it keeps 0xFFFF while the five below wrap to 0.
    std::vector<MpUnit> allOnes(6, 0xFFFF);
    EXPECT_EQ(mpIncrement(size, allOnes.data()), 1);
    EXPECT_EQ(allOnes, (std::vector<MpUnit>{0, 0, 0, 0, 0, 0xFFFF}));
    // Continues from the wrapped value: 0 - 1 borrows through all five units and restores the
    // starting number.
    EXPECT_EQ(mpDecrement(size, allOnes.data()), 1);
    EXPECT_EQ(allOnes, (std::vector<MpUnit>(6, 0xFFFF)));

    std::vector<MpUnit> zero(6, 0);
    // Negation is modulo 2^80 here, so 0 maps to itself and 1 becomes 2^80 - 1.
    mpNegate(size, zero.data());
    EXPECT_EQ(zero, (std::vector<MpUnit>(6, 0)));
    std::vector<MpUnit> one{1, 0, 0, 0, 0, 0};
    mpNegate(size, one.data());
    EXPECT_EQ(one, (std::vector<MpUnit>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0}));

    std::vector<MpUnit> shifted{1, 2, 3, 4, 5, 6};
    mpShiftRight(size, shifted.data(), 0);
    EXPECT_EQ(shifted, (std::vector<MpUnit>{1, 2, 3, 4, 5, 6}));
    // A shift by 16 moves whole units down. Index 4 is filled with 0, not with the 6 that lies
    // above the working size.
    mpShiftRight(size, shifted.data(), 16);
    EXPECT_EQ(shifted, (std::vector<MpUnit>{2, 3, 4, 5, 0, 6}));

    std::vector<MpUnit> small{9, 9, 9, 9, 9, 9};
    mpSetSmall(size, small.data(), 0x1234);
    EXPECT_EQ(small, (std::vector<MpUnit>{0x1234, 0, 0, 0, 0, 9}));
}

TEST(MpArith, MulAddPutsTheLastCarryAboveTheWorkingSizeOnly)
{
    // These sizes cover a tail without a full block (3), exactly one block of 16 (16), and a block
    // with a tail of one unit (17).
    for (uint16_t n : {3, 16, 17}) {
        const MpWorkingSize size = mpWorkingSize(n);
        std::vector<MpUnit> destination(n + 2, 0);
        destination[n + 1] = GUARD;
        const std::vector<MpUnit> source(n, 0xFFFF);
        mpMulAdd(size, destination.data(), source.data(), 0xFFFF);
        // (2^(16n) - 1) * 0xFFFF = 0xFFFE * 2^(16n) + 2^(16n) - 0xFFFF
        EXPECT_EQ(destination[0], 1) << n;
        EXPECT_EQ(destination[n - 1], 0xFFFF) << n;
        EXPECT_EQ(destination[n], 0xFFFE) << n;
        EXPECT_EQ(destination[n + 1], GUARD) << n;

        // The carry unit is added without carrying further.
        destination.assign(n + 2, 0xFFFF);
        // The assign above also overwrote the last unit, so the guard is set again.
        destination[n + 1] = GUARD;
        // The low n units sum to (2^(16n) - 1) * 2^16, which leaves a carry of 0xFFFF for unit n.
        mpMulAdd(size, destination.data(), source.data(), 0xFFFF);
        EXPECT_EQ(destination[n], 0xFFFE) << n;  // 0xFFFF + 0xFFFF wraps, nothing moves up
        EXPECT_EQ(destination[n + 1], GUARD) << n;
    }
}

TEST(MpArith, ReciprocalOfTheTopWords)
{
    const MpWorkingSize size = mpWorkingSize(3);
    struct Case {
        std::vector<MpUnit> d;
        std::vector<MpUnit> expected;
    };
    // With a the bit count of d, the expected value is 2 * floor(2^(2a - 1) / d). It can need a +
    // 2 bits, when d is a power of two, which is why 2^31 with a = 32 reaches into the third unit.
    const Case cases[] = {
        {{0x0000, 0x8000, 0}, {0, 0, 2}},            // 2^31 -> 2^33
        {{0xFFFF, 0xFFFF, 0}, {0, 0, 1}},            // 2^32 - 1 -> 2^32
        {{0x0001, 0x8000, 0}, {0xFFFC, 0xFFFF, 1}},  // 2^31 + 1 -> 2 * (2^32 - 2)
        {{1, 0, 0}, {4, 0, 0}},                      // a = 1: 2 * floor(2 / 1)
        {{3, 0, 0}, {4, 0, 0}},                      // a = 2: 2 * floor(8 / 3)
    };
    for (const Case& c : cases) {
        std::vector<MpUnit> result(4, GUARD);
        EXPECT_EQ(mpReciprocal(size, result.data(), c.d.data()), MP_RECIPROCAL_OK);
        EXPECT_EQ(std::vector<MpUnit>(result.begin(), result.begin() + 3), c.expected);
        EXPECT_EQ(result[3], GUARD);
    }
    const std::vector<MpUnit> zero(3, 0);
    const std::vector<MpUnit> wide{0, 0, 0x4000};  // 47 bits: the division needs 49
    std::vector<MpUnit> result(3, GUARD);
    EXPECT_EQ(mpReciprocal(size, result.data(), zero.data()), MP_RECIPROCAL_ZERO);
    EXPECT_EQ(mpReciprocal(size, result.data(), wide.data()), MP_RECIPROCAL_TOO_WIDE);
    // Both refusals must come before anything is written, so the result still holds its fill
    // value.
    EXPECT_EQ(result, std::vector<MpUnit>(3, GUARD));
}

TEST(MpArith, WorkingSizeSplitsIntoBlocksAndTail)
{
    struct Case {
        uint16_t units;
        uint16_t blocks;
        uint16_t tail;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 0, 2}, Case{15, 0, 15}, Case{16, 1, 0}, Case{17, 1, 1},
                          Case{33, 2, 1}, Case{80, 5, 0}, Case{161, 10, 1}}) {
        const MpWorkingSize size = mpWorkingSize(c.units);
        EXPECT_EQ(size.units, c.units);
        EXPECT_EQ(size.blockCount, c.blocks) << c.units;
        // tailEntry falls as the tail grows: 33 units are two blocks and one unit over, which
        // gives 14, while a size without a tail gives 15.
        EXPECT_EQ(size.tailEntry, 15 - c.tail) << c.units;
    }
}

class MpArithAgainstGmp : public ::testing::TestWithParam<uint16_t> {};

TEST_P(MpArithAgainstGmp, PrimitivesAndLibraryOperations)
{
    const uint16_t n = GetParam();
    const MpWorkingSize size = mpWorkingSize(n);
    NumberSource source(1000 + n);
    Mpz modulus;
    // 2^(16n) is the smallest number that no longer fits in n units, so reaching it means a carry.
    mpz_setbit(modulus.get(), 16 * n);

    for (int trial = 0; trial < 300; ++trial) {
        const Mpz x = source.anyOfUnits(n);
        const Mpz y = source.anyOfUnits(n);
        // Serves as carry in for the addition, borrow in for the subtraction and the bit moved in
        // at the bottom by the rotation.
        const auto bit = static_cast<MpUnit>(source.below(2));
        Mpz expected;

        {  // add
            Guarded d(x, n);
            Guarded s(y, n);
            const MpUnit carry = mpAdd(size, d.data(), s.data(), bit);
            mpz_add(expected.get(), x.get(), y.get());
            mpz_add_ui(expected.get(), expected.get(), bit);
            // The largest sum, 2 * (2^(16n) - 1) + 1, is still below 2 * 2^(16n), so the carry is
            // never more than 1.
            EXPECT_EQ(carry, mpz_cmp(expected.get(), modulus.get()) >= 0 ? 1 : 0);
            EXPECT_EQ(d.value(), modPower(expected, n)) << x << " + " << y << " + " << bit;
            EXPECT_TRUE(d.guardsIntact() && s.guardsIntact());
            EXPECT_EQ(s.value(), y);
        }
        {  // sub
            Guarded d(x, n);
            Guarded s(y, n);
            const MpUnit borrow = mpSub(size, d.data(), s.data(), bit);
            mpz_sub(expected.get(), x.get(), y.get());
            mpz_sub_ui(expected.get(), expected.get(), bit);
            EXPECT_EQ(borrow, mpz_sgn(expected.get()) < 0 ? 1 : 0);
            EXPECT_EQ(d.value(), modPower(expected, n)) << x << " - " << y << " - " << bit;
            EXPECT_TRUE(d.guardsIntact());
        }
        {  // rotate
            Guarded d(x, n);
            const MpUnit out = mpRotateLeft(size, d.data(), bit);
            mpz_mul_2exp(expected.get(), x.get(), 1);
            mpz_add_ui(expected.get(), expected.get(), bit);
            // The old top bit is returned and does not re-enter at bit 0, whose new value is the
            // bit passed in.
            EXPECT_EQ(out, mpz_tstbit(x.get(), 16 * n - 1));
            EXPECT_EQ(d.value(), modPower(expected, n));
            EXPECT_TRUE(d.guardsIntact());
        }
        {  // multiply-accumulate into n + 1 units
            // About a third of the trials use the largest multiplier, which produces the largest
            // carries between units.
            const auto multiplier = static_cast<MpUnit>(source.below(3) == 0 ? 0xFFFF : source.random()());
            Guarded d(x, n);
            // Unit n takes part in the result, so a random value replaces its guard.
            d.units[n] = static_cast<MpUnit>(source.random()());
            // Saved before the call, because mpMulAdd changes this unit.
            Mpz top(static_cast<unsigned long>(d.units[n]));
            Guarded s(y, n);
            mpMulAdd(size, d.data(), s.data(), multiplier);
            mpz_mul_ui(expected.get(), y.get(), multiplier);
            mpz_add(expected.get(), expected.get(), x.get());
            mpz_mul_2exp(top.get(), top.get(), 16 * n);
            mpz_add(expected.get(), expected.get(), top.get());
            // Reduced to n + 1 units because a carry out of unit n is dropped.
            EXPECT_EQ(Mpz(d.data(), n + 1), modPower(expected, n + 1)) << x << " + " << y << " * " << multiplier;
            EXPECT_TRUE(d.guardsIntact(1));
        }
        {  // shift right by 0 to 16
            // Gives 0 to 16, so both the unchanged number and the move by a whole unit occur.
            const auto k = static_cast<uint16_t>(source.below(17));
            Guarded d(x, n);
            mpShiftRight(size, d.data(), k);
            mpz_fdiv_q_2exp(expected.get(), x.get(), k);
            EXPECT_EQ(d.value(), expected) << x << " >> " << k;
            EXPECT_TRUE(d.guardsIntact());
        }
        {  // compare, also of equal numbers
            Guarded a(x, n);
            // Two random numbers would rarely match at the larger sizes, so about half of the
            // trials compare x with itself.
            Guarded b(source.below(2) == 0 ? x : y, n);
            // GMP promises only the sign of this value, not its size, so it is mapped to -1, 0 or
            // 1 before the comparison.
            const int expectedSign = mpz_cmp(a.value().get(), b.value().get());
            EXPECT_EQ(mpCompare(size, a.data(), b.data()), expectedSign < 0 ? -1 : (expectedSign > 0 ? 1 : 0));
        }
        {  // increment, decrement, negate
            Guarded inc(x, n);
            const MpUnit carry = mpIncrement(size, inc.data());
            mpz_add_ui(expected.get(), x.get(), 1);
            EXPECT_EQ(carry, mpz_cmp(expected.get(), modulus.get()) == 0 ? 1 : 0);
            EXPECT_EQ(inc.value(), modPower(expected, n));

            Guarded dec(x, n);
            const MpUnit borrow = mpDecrement(size, dec.data());
            EXPECT_EQ(borrow, mpz_sgn(x.get()) == 0 ? 1 : 0);
            mpz_sub_ui(expected.get(), x.get(), 1);
            // mpz_mod never returns a negative number, so for x = 0 the expected -1 becomes
            // 2^(16n) - 1.
            mpz_mod(expected.get(), expected.get(), modulus.get());
            EXPECT_EQ(dec.value(), expected);

            Guarded neg(x, n);
            mpNegate(size, neg.data());
            mpz_sub(expected.get(), modulus.get(), x.get());
            // For x = 0 the difference is 2^(16n) itself, which the reduction turns into 0.
            EXPECT_EQ(neg.value(), modPower(expected, n));
            EXPECT_TRUE(inc.guardsIntact() && dec.guardsIntact() && neg.guardsIntact());
        }
        {  // sizes
            Guarded d(x, n);
            // mpz_sizeinbase returns 1 for zero, while mpBitCount has to give 0, so zero is
            // handled apart.
            const auto bits = mpz_sgn(x.get()) == 0 ? 0 : mpz_sizeinbase(x.get(), 2);
            EXPECT_EQ(mpBitCount(size, d.data()), bits);
            EXPECT_EQ(mpSignificance(size, d.data()), (bits + 15) / 16);
            EXPECT_EQ(mpIsZero(size, d.data()), bits == 0);
        }
        {  // full product into 2n units
            std::vector<MpUnit> product(2 * n + GUARD_UNITS, GUARD);
            Guarded a(x, n);
            Guarded b(y, n);
            mpProduct(size, product.data(), a.data(), b.data());
            mpz_mul(expected.get(), x.get(), y.get());
            EXPECT_EQ(Mpz(product.data(), 2 * n), expected) << x << " * " << y;
            EXPECT_EQ(product[2 * n], GUARD);
        }
    }
}

TEST_P(MpArithAgainstGmp, Reciprocal)
{
    const uint16_t n = GetParam();
    const MpWorkingSize size = mpWorkingSize(n);
    NumberSource source(2000 + n);
    const int trials = n > 40 ? 10 : 60;
    for (int trial = 0; trial < trials; ++trial) {
        // Stops at 16n - 2 bits, since the result can be two bits longer than the divisor and must
        // fit in n units.
        const unsigned bits = 1 + source.below(16 * n - 2);
        const Mpz d = source.withBits(bits);
        Guarded divisor(d, n);
        Guarded result(Mpz(), n);
        ASSERT_EQ(mpReciprocal(size, result.data(), divisor.data()), MP_RECIPROCAL_OK) << d;
        Mpz expected;
        // The floor is taken before the doubling, and the order matters: for d = 3 with 2 bits,
        // floor(8 / 3) * 2 is 4, whereas floor(16 / 3) would be 5.
        mpz_setbit(expected.get(), 2 * bits - 1);
        mpz_fdiv_q(expected.get(), expected.get(), d.get());
        mpz_mul_2exp(expected.get(), expected.get(), 1);
        EXPECT_EQ(result.value(), expected) << d;
        EXPECT_EQ(divisor.value(), d);
        EXPECT_TRUE(result.guardsIntact());
    }
}

// The sizes lie on and around multiples of the 16-unit block, so runs with a tail only, with
// blocks only and with both are covered.
INSTANTIATE_TEST_SUITE_P(WorkingSizes, MpArithAgainstGmp, ::testing::Values(3, 15, 16, 17, 31, 32, 33, 80),
                         [](const ::testing::TestParamInfo<uint16_t>& info) {
                             // GoogleTest needs a distinct name for each parameter, made of
                             // letters, digits or underscores, such as 17units.
                             return std::to_string(info.param) + "units";
                         });

}  // namespace
