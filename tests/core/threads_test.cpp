// The library's calls on many threads at once: every thread converts and verifies the
// cases' inputs over and over, and every result is the one the same call gives alone.
// Built under ThreadSanitizer in CI, which also finds any state the calls share.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "library_cases.h"

namespace {

constexpr int THREADS = 8;
constexpr int ROUNDS = 6;

struct Outcomes {
    std::vector<LibraryConversion> conversions;
    std::vector<LibraryVerification> verifications;
};

Outcomes runAll(const std::vector<ConversionCase>& conversions, const std::vector<VerificationCase>& verifications,
                int offset)
{
    // Each thread starts at another case, so that different inputs meet at the same time.
    Outcomes outcomes;
    outcomes.conversions.resize(conversions.size());
    outcomes.verifications.resize(verifications.size());
    for (std::size_t i = 0; i < conversions.size(); ++i) {
        const std::size_t at = (i + static_cast<std::size_t>(offset)) % conversions.size();
        outcomes.conversions[at] = convertWithLibrary(conversions[at]);
    }
    for (std::size_t i = 0; i < verifications.size(); ++i) {
        const std::size_t at = (i + static_cast<std::size_t>(offset)) % verifications.size();
        outcomes.verifications[at] = verifyWithLibrary(verifications[at]);
    }
    return outcomes;
}

void expectSame(const Outcomes& serial, const Outcomes& parallel)
{
    for (std::size_t i = 0; i < serial.conversions.size(); ++i) {
        const LibraryConversion& a = serial.conversions[i];
        const LibraryConversion& b = parallel.conversions[i];
        EXPECT_TRUE(a.exitCode == b.exitCode && a.out == b.out && a.err == b.err && a.igc == b.igc)
            << "conversion " << i;
    }
    for (std::size_t i = 0; i < serial.verifications.size(); ++i) {
        const LibraryVerification& a = serial.verifications[i];
        const LibraryVerification& b = parallel.verifications[i];
        EXPECT_TRUE(a.exitCode == b.exitCode && a.out == b.out && a.err == b.err) << "verification " << i;
    }
}

TEST(LibraryThreads, ManyThreadsGetTheSerialResults)
{
    const std::vector<ConversionCase> conversions = conversionCases();
    const std::vector<VerificationCase> verifications = verificationCases();
    const Outcomes serial = runAll(conversions, verifications, 0);

    std::vector<std::vector<Outcomes>> results(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < ROUNDS; ++round)
                results[t].push_back(runAll(conversions, verifications, t + round));
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::vector<Outcomes>& rounds : results) {
        for (const Outcomes& outcomes : rounds) expectSame(serial, outcomes);
    }
}

}  // namespace
