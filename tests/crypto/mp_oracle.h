#pragma once
// GMP as the reference for the multi-precision tests: conversions between unit arrays and
// mpz_t and random numbers of chosen shapes.
#include <gmp.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "mp_arith.h"

class Mpz {
public:
    Mpz() { mpz_init(value_); }
    explicit Mpz(unsigned long v) { mpz_init_set_ui(value_, v); }
    Mpz(const MpUnit* units, std::size_t count)
    {
        mpz_init(value_);
        mpz_import(value_, count, -1, sizeof(MpUnit), 0, 0, units);
    }
    Mpz(const Mpz& other) { mpz_init_set(value_, other.value_); }
    Mpz& operator=(const Mpz& other)
    {
        mpz_set(value_, other.value_);
        return *this;
    }
    ~Mpz() { mpz_clear(value_); }
    mpz_ptr get() { return value_; }
    mpz_srcptr get() const { return value_; }
    std::string hex() const
    {
        char* text = mpz_get_str(nullptr, 16, value_);
        std::string result(text);
        void (*release)(void*, std::size_t) = nullptr;
        mp_get_memory_functions(nullptr, nullptr, &release);
        release(text, result.size() + 1);
        return result;
    }
    bool operator==(const Mpz& other) const { return mpz_cmp(value_, other.value_) == 0; }

private:
    mpz_t value_;
};

inline std::ostream& operator<<(std::ostream& out, const Mpz& number) { return out << "0x" << number.hex(); }

// The number's value in `count` units (the value must fit), units above cleared.
inline std::vector<MpUnit> unitsOf(const Mpz& number, std::size_t count)
{
    std::vector<MpUnit> units(count + 1, 0);
    std::size_t written = 0;
    EXPECT_LE(mpz_sizeinbase(number.get(), 2), count * 16 + (mpz_sgn(number.get()) == 0 ? 1 : 0));
    mpz_export(units.data(), &written, -1, sizeof(MpUnit), 0, 0, number.get());
    units.resize(count);
    return units;
}

// Random numbers with the shapes that break carries and estimates: random units,
// all ones, single bits, long runs of zeros or ones, short values.
class NumberSource {
public:
    explicit NumberSource(unsigned seed) : random_(seed) {}

    std::mt19937& random() { return random_; }
    unsigned below(unsigned bound) { return static_cast<unsigned>(random_() % bound); }

    // Exactly `bits` bits (the top bit set), with a random pattern below.
    Mpz withBits(unsigned bits)
    {
        Mpz number;
        if (bits == 0) {
            return number;
        }
        switch (below(6)) {
            case 0:  // all ones
                mpz_setbit(number.get(), bits);
                mpz_sub_ui(number.get(), number.get(), 1);
                return number;
            case 1:  // a single bit
                mpz_setbit(number.get(), bits - 1);
                return number;
            case 2:  // runs of ones and zeros
                for (unsigned i = 0; i < bits;) {
                    const unsigned run = 1 + below(40);
                    const bool ones = below(2) == 0;
                    for (unsigned j = i; j < i + run && j < bits; ++j) {
                        if (ones) {
                            mpz_setbit(number.get(), j);
                        }
                    }
                    i += run;
                }
                break;
            default:
                for (unsigned i = 0; i < bits; ++i) {
                    if (random_() & 1) {
                        mpz_setbit(number.get(), i);
                    }
                }
                break;
        }
        mpz_setbit(number.get(), bits - 1);
        return number;
    }

    // Below `bound` (not zero), of any shape.
    Mpz below(const Mpz& bound)
    {
        const auto bits = static_cast<unsigned>(mpz_sizeinbase(bound.get(), 2));
        Mpz number;
        switch (below(8)) {
            case 0: return number;
            case 1: mpz_sub_ui(number.get(), bound.get(), 1); return number;
            case 2:
                mpz_set_ui(number.get(), below(3) + 1);
                mpz_mod(number.get(), number.get(), bound.get());
                return number;
            default:
                number = withBits(1 + below(bits));
                mpz_mod(number.get(), number.get(), bound.get());
                return number;
        }
    }

    // Any value of `units` units.
    Mpz anyOfUnits(unsigned units) { return units == 0 ? Mpz() : withBits(below(16 * units + 1)); }

private:
    std::mt19937 random_;
};
