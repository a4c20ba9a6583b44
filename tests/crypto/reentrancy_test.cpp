#include <gtest/gtest.h>

#include <cstring>
#include <latch>
#include <thread>
#include <vector>

#include "mod_exp.h"
#include "mp_oracle.h"
#include "signature.h"

namespace {

// One exponentiation: through decryptSignature at its 80 units, or through mpModExp at a
// working size of the job's own, so that threads at different sizes run side by side.
struct Job {
    bool throughSignature;
    uint16_t units;
    SignatureBlock base;
    PublicKey key;
};

struct Outcome {
    int16_t status;
    NumberArea result;
};

NumberArea areaOf(const Mpz& value)
{
    NumberArea area{};
    const std::vector<MpUnit> units = unitsOf(value, NUMBER_AREA_UNITS);
    std::copy(units.begin(), units.end(), area.units);
    return area;
}

Outcome run(const Job& job)
{
    Outcome outcome{};
    std::memset(&outcome.result, 0xC3, sizeof outcome.result);
    if (job.throughSignature) {
        outcome.status = decryptSignature(outcome.result, job.base, job.key);
    } else {
        outcome.status = mpModExp(mpWorkingSize(job.units), outcome.result.units, job.base.units,
                                  job.key.exponent.units, job.key.modulus.units);
    }
    return outcome;
}

bool sameOutcome(const Outcome& a, const Outcome& b)
{
    return a.status == b.status && compareNumberAreas(a.result, b.result) == 0;
}

// The serial outcome is the exponentiation itself (or the refusal of a base that is not
// below the modulus), so that equal results mean right results.
void expectTheExponentiation(const Job& job, const Outcome& outcome)
{
    const uint16_t units = job.throughSignature ? NUMBER_AREA_UNITS : job.units;
    const Mpz base(job.base.units, units);
    const Mpz exponent(job.key.exponent.units, units);
    const Mpz modulus(job.key.modulus.units, units);
    if (mpz_cmp(base.get(), modulus.get()) >= 0) {
        EXPECT_EQ(outcome.status, MODEXP_BASE_TOO_LARGE);
        return;
    }
    Mpz expected;
    mpz_powm(expected.get(), base.get(), exponent.get(), modulus.get());
    EXPECT_EQ(outcome.status, MODEXP_OK);
    EXPECT_EQ(Mpz(outcome.result.units, units), expected) << base << " ^ " << exponent << " mod " << modulus;
}

// Moduli of 33 to 1280 bits, bases below them (now and then not, for a refusal), small
// and full-width exponents, working sizes from the modulus's own units up to 80.
std::vector<Job> jobsFor(unsigned seed, int count)
{
    NumberSource source(seed);
    std::vector<Job> jobs;
    for (int i = 0; i < count; ++i) {
        const unsigned bits = 33 + source.below(1248);
        const Mpz modulus = source.withBits(bits);
        const unsigned modulusUnits = (bits + 15) / 16;
        Job job{};
        job.throughSignature = source.below(2) == 0;
        job.units = static_cast<uint16_t>(modulusUnits + source.below(NUMBER_AREA_UNITS - modulusUnits + 1));
        job.base = areaOf(source.below(10) == 0 ? modulus : source.below(modulus));
        const unsigned long small[] = {3, 17, 65537};
        job.key.exponent =
            areaOf(bits <= 128 ? source.withBits(1 + source.below(bits - 1)) : Mpz(small[source.below(3)]));
        job.key.modulus = areaOf(modulus);
        jobs.push_back(job);
    }
    return jobs;
}

// Many threads at once, each on inputs of its own, several rounds each: every result and
// status equals the one the same call gave alone.
TEST(Reentrancy, ConcurrentExponentiationsGiveTheSerialResults)
{
    constexpr int THREADS = 12;
    constexpr int JOBS_PER_THREAD = 24;
    constexpr int ROUNDS = 3;
    std::vector<std::vector<Job>> jobs;
    std::vector<std::vector<Outcome>> serial;
    for (int t = 0; t < THREADS; ++t) {
        jobs.push_back(jobsFor(500 + t, JOBS_PER_THREAD));
        serial.emplace_back();
        for (const Job& job : jobs.back()) {
            serial.back().push_back(run(job));
            expectTheExponentiation(job, serial.back().back());
        }
    }
    std::vector<int> mismatches(THREADS, 0);
    std::latch start(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int round = 0; round < ROUNDS; ++round) {
                for (int j = 0; j < JOBS_PER_THREAD; ++j) {
                    mismatches[t] += sameOutcome(run(jobs[t][j]), serial[t][j]) ? 0 : 1;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < THREADS; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
