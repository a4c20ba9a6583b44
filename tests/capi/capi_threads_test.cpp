// Calls on different inputs at the same time: many threads convert and verify through the
// C API on the shared cases, each case's keys one set for all threads, and every result
// equals the one the same call gave alone.
// Built under ThreadSanitizer in CI, which also finds any state the calls share.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capi_runs.h"

namespace {

constexpr int THREADS = 8;
constexpr int ROUNDS = 3;

// One of the shared cases with its keys, read once for all threads.
struct Job {
    std::optional<ConversionCase> conversion;
    std::optional<VerificationCase> verification;
    KeysHandle keys;
};

std::vector<Job> jobs()
{
    std::vector<Job> all;
    for (ConversionCase& c : conversionCases()) {
        KeysHandle keys = keysFromText(c.keysText);
        all.push_back({std::move(c), std::nullopt, std::move(keys)});
    }
    for (VerificationCase& c : verificationCases()) {
        KeysHandle keys = keysFromText(c.keysText);
        all.push_back({std::nullopt, std::move(c), std::move(keys)});
    }
    return all;
}

// What a job gives, as one comparable value.
struct Outcome {
    std::optional<SeenConversion> conversion;
    std::optional<SeenVerdict> verdict;
    bool operator==(const Outcome&) const = default;
};

Outcome run(const Job& job)
{
    if (job.conversion) {
        const ConversionCase& c = *job.conversion;
        return {convertThroughC(c.flight, c.task, c.flightName, job.keys.get()), std::nullopt};
    }
    const VerificationCase& c = *job.verification;
    return {std::nullopt, verifyThroughC(c.igc, c.fileName, job.keys.get())};
}

TEST(CapiThreads, ManyThreadsGiveTheResultsOfSerialCalls)
{
    const std::vector<Job> all = jobs();
    std::vector<Outcome> serial;
    for (const Job& job : all) serial.push_back(run(job));

    std::vector<int> mismatches(THREADS, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            // Each thread starts at another job, so that different inputs meet at the same time.
            for (int round = 0; round < ROUNDS; ++round) {
                for (std::size_t i = 0; i < all.size(); ++i) {
                    const std::size_t which = (i + static_cast<std::size_t>(t + round)) % all.size();
                    if (!(run(all[which]) == serial[which])) ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < THREADS; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
