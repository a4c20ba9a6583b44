// Calls on different inputs at the same time: many threads convert and verify through the
// C API on the shared cases, each case's keys one set for all threads, some through one
// verifier, and every result equals the one the same call gave alone.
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

// A verification through `verifier` when there is one, else through logtools_verify.
Outcome run(const Job& job, logtools_verifier* verifier = nullptr)
{
    if (job.conversion) {
        const ConversionCase& c = *job.conversion;
        return {convertThroughC(c.flight, c.task, c.flightName, job.keys.get()), std::nullopt};
    }
    const VerificationCase& c = *job.verification;
    if (verifier != nullptr) {
        const VerdictHandle verdict = verifyWith(verifier, c.igc, c.fileName, job.keys.get());
        return {std::nullopt, seenVerdictOf(verdict.get())};
    }
    return {std::nullopt, verifyThroughC(c.igc, c.fileName, job.keys.get())};
}

TEST(CapiThreads, ManyThreadsGiveTheResultsOfSerialCalls)
{
    const std::vector<Job> all = jobs();
    std::vector<Outcome> serial;
    for (const Job& job : all) serial.push_back(run(job));
    // Half the threads verify through one verifier, whose states go from thread to thread.
    const VerifierHandle verifier(logtools_verifier_new());

    std::vector<int> mismatches(THREADS, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            // Each thread starts at another job, so that different inputs meet at the same time.
            for (int round = 0; round < ROUNDS; ++round) {
                for (std::size_t i = 0; i < all.size(); ++i) {
                    const std::size_t which = (i + static_cast<std::size_t>(t + round)) % all.size();
                    if (!(run(all[which], t % 2 == 0 ? verifier.get() : nullptr) == serial[which])) ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < THREADS; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// One verdict read by many threads at once: its JSON and fixes, made on the first call
// that asks for them, are made once and are the same for every thread.
TEST(CapiThreads, ManyThreadsReadOneVerdict)
{
    for (const VerificationCase& c : verificationCases()) {
        const KeysHandle keys = keysFromText(c.keysText);
        const SeenVerdict serial = verifyThroughC(c.igc, c.fileName, keys.get());
        const VerdictHandle verdict(logtools_verify(reinterpret_cast<const uint8_t*>(c.igc.data()), c.igc.size(),
                                                    c.fileName.c_str(), keys.get()));
        std::vector<SeenVerdict> seen(THREADS);
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t) threads.emplace_back([&, t] { seen[t] = seenVerdictOf(verdict.get()); });
        for (std::thread& thread : threads) thread.join();
        for (int t = 0; t < THREADS; ++t) EXPECT_EQ(seen[t], serial) << c.fileName << ", thread " << t;
    }
}

}  // namespace
