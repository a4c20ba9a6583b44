// MD5 and modular exponentiation of the signature engine, each beside a reference
// implementation (OpenSSL's MD5, GMP's mpz_powm) in the same run. After the runs a summary
// prints the engine's speed as a fraction of the reference's.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "md5.h"
#include "mod_exp.h"
#include "signature.h"

namespace {

// mt19937 yields the same sequence for the same seed on each platform, so two calls with equal
// arguments return equal bytes. The engine's benchmark and the reference's rely on this to work on
// the same input without sharing a buffer.
std::vector<uint8_t> randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& byte : bytes) {
        byte = static_cast<uint8_t>(random());
    }
    return bytes;
}

// The data is made before the loop and stays untimed. The context is started afresh inside it,
// because md5Final ends a digest; each iteration therefore times a whole init, update and final,
// as opensslMd5 does.
void engineMd5(benchmark::State& state)
{
    const std::vector<uint8_t> data = randomBytes(static_cast<std::size_t>(state.range(0)), 1);
    uint8_t digest[MD5_DIGEST_SIZE];
    for (auto _ : state) {
        Md5Context context;
        md5Init(context);
        md5UpdateBytes(context, data);
        md5Final(digest, context);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void opensslMd5(benchmark::State& state)
{
    const std::vector<uint8_t> data = randomBytes(static_cast<std::size_t>(state.range(0)), 1);
    uint8_t digest[MD5_DIGEST_SIZE];
    // Allocated once outside the loop, so that the allocation is not timed; EVP_DigestInit_ex
    // starts the same context again in each iteration.
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    for (auto _ : state) {
        EVP_DigestInit_ex(context, EVP_md5(), nullptr);
        EVP_DigestUpdate(context, data.data(), data.size());
        EVP_DigestFinal_ex(context, digest, nullptr);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(context);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// A modulus of the given size with its top bit set, a base below it.
struct ModExpCase {
    NumberArea base{};
    NumberArea exponent{};
    NumberArea modulus{};
};

// The size in bits serves as the seed too, so the engine and GMP get identical numbers for the
// same arguments. `bits` has to be a multiple of 8: 512 fills bytes 0 to 63 of the areas and
// leaves the rest zero.
ModExpCase modExpCase(unsigned bits, unsigned long exponent)
{
    ModExpCase c;
    const std::vector<uint8_t> bytes = randomBytes(bits / 8, bits);
    std::copy(bytes.begin(), bytes.end(), areaBytes(c.modulus));
    areaBytes(c.modulus)[bits / 8 - 1] |= 0x80;
    // The lowest bit makes the modulus odd, as any product of odd primes is.
    areaBytes(c.modulus)[0] |= 1;
    std::copy(bytes.begin(), bytes.end(), areaBytes(c.base));
    // The base has nearly the same bytes as the modulus, but its top byte 0x35 is below the
    // modulus's, which is at least 0x80. That alone keeps it smaller, whatever the lower bytes
    // are.
    areaBytes(c.base)[bits / 8 - 1] = 0x35;
    // Least significant byte first: 65537 is 0x010001 and gives the bytes 01 00 01, then five
    // zeros.
    for (int i = 0; i < 8; ++i) {
        areaBytes(c.exponent)[i] = static_cast<uint8_t>(exponent >> (8 * i));
    }
    return c;
}

// Order -1 takes the least significant unit first, 2 is the bytes per unit and the zeros mean
// native byte order and no unused bits. Units 1, 1 thus read as 1 + 65536 = 65537.
void toMpz(mpz_t out, const NumberArea& area) { mpz_import(out, NUMBER_AREA_UNITS, -1, 2, 0, 0, area.units); }

void engineModExp(benchmark::State& state)
{
    const ModExpCase c = modExpCase(static_cast<unsigned>(state.range(0)), static_cast<unsigned long>(state.range(1)));
    NumberArea result;
    // The working size is that of the whole number area, so the 512-bit cases run with the same
    // size as the 1280-bit ones.
    constexpr MpWorkingSize size = mpWorkingSize(NUMBER_AREA_UNITS);
    for (auto _ : state) {
        benchmark::DoNotOptimize(mpModExp(size, result.units, c.base.units, c.exponent.units, c.modulus.units));
    }
}

void gmpModExp(benchmark::State& state)
{
    const ModExpCase c = modExpCase(static_cast<unsigned>(state.range(0)), static_cast<unsigned long>(state.range(1)));
    mpz_t base, exponent, modulus, result;
    mpz_inits(base, exponent, modulus, result, nullptr);
    toMpz(base, c.base);
    toMpz(exponent, c.exponent);
    toMpz(modulus, c.modulus);
    for (auto _ : state) {
        mpz_powm(result, base, exponent, modulus);
        benchmark::DoNotOptimize(result);
    }
    mpz_clears(base, exponent, modulus, result, nullptr);
}

// The arguments become part of a run's name, as in engineMd5/65536, and main looks the times up by
// those names. A size changed here has to change in the reference's list and in main as well.
BENCHMARK(engineMd5)->Arg(65536)->Arg(16384);
BENCHMARK(opensslMd5)->Arg(65536)->Arg(16384);
BENCHMARK(engineModExp)->Args({512, 3})->Args({512, 65537})->Args({1280, 65537});
BENCHMARK(gmpModExp)->Args({512, 3})->Args({512, 65537})->Args({1280, 65537});

// Keeps each run's time per iteration by name, for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // With repetitions the median stands for the benchmark.
            if (run.error_occurred) {
                continue;
            }
            // Other aggregates, such as mean and standard deviation, are passed over. The median
            // is reported after the single repetitions and replaces their entry under the same
            // name.
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                seconds_[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Speed is the inverse of time, so the reference's time is divided by the engine's: 2 against
    // 4 gives 0.500, half as fast. Nothing is printed when either run is absent, for instance
    // filtered out on the command line.
    void printRatio(const char* what, const std::string& engine, const std::string& reference) const
    {
        const auto e = seconds_.find(engine);
        const auto r = seconds_.find(reference);
        if (e != seconds_.end() && r != seconds_.end() && e->second > 0) {
            std::printf("  %-28s %8.3f  (%s vs %s)\n", what, r->second / e->second, engine.c_str(), reference.c_str());
        }
    }

private:
    // The times are in the runs' own unit, nanoseconds unless a benchmark sets another; it cancels
    // out in the ratio.
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nSpeed of the engine as a fraction of the reference (1.0 = as fast):\n");
    reporter.printRatio("MD5, 64 KiB", "engineMd5/65536", "opensslMd5/65536");
    reporter.printRatio("MD5, 16 KiB", "engineMd5/16384", "opensslMd5/16384");
    reporter.printRatio("modexp 512 bits, e = 3", "engineModExp/512/3", "gmpModExp/512/3");
    reporter.printRatio("modexp 512 bits, e = 65537", "engineModExp/512/65537", "gmpModExp/512/65537");
    reporter.printRatio("modexp 1280 bits, e = 65537", "engineModExp/1280/65537", "gmpModExp/1280/65537");
    benchmark::Shutdown();
    return 0;
}
