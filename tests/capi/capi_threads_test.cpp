// Calls on different inputs at the same time: many threads convert and verify through the
// C API, all with one key set, and every result equals the one the same call gave alone.
// Built under ThreadSanitizer in CI, which also finds any state the calls share.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capi_runs.h"
#include "program_folder.h"

namespace {

constexpr int THREADS = 8;
constexpr int ROUNDS = 25;

struct Job {
    std::optional<Bytes> flight;  // a conversion; none: the verification of igc
    std::optional<Bytes> task;
    std::string igc;
    std::string name;
};

std::vector<Job> jobs()
{
    std::string changed = sampleIgc();
    changed[changed.find("\nB") + 9] ^= 0x01;
    return {
        {sampleFlight(), sampleTask(), {}, "91JD0011.dsf"},
        {sampleFlight(), std::nullopt, {}, "91JD0011.dsf"},
        {builtFlight("test1024-e65537"), builtTask("test1024-e65537"), {}, "17HD3MV1.dsf"},
        {builtFlight(SAMPLE_KEY, true), std::nullopt, {}, "17HD3MV1.dsf"},
        {std::nullopt, std::nullopt, sampleIgc(), "91JD0011.igc"},
        {std::nullopt, std::nullopt, sampleIgc(), "91JD0021.igc"},
        {std::nullopt, std::nullopt, changed, "91JD0011.igc"},
    };
}

// What a job gives, as one comparable value.
struct Outcome {
    std::optional<SeenConversion> conversion;
    std::optional<SeenVerdict> verdict;
    bool operator==(const Outcome&) const = default;
};

Outcome run(const Job& job, const logtools_keys* keys)
{
    if (job.flight) return {convertThroughC(*job.flight, job.task, job.name, keys), std::nullopt};
    return {std::nullopt, verifyThroughC(job.igc, job.name, keys)};
}

TEST(CapiThreads, ManyThreadsGiveTheResultsOfSerialCalls)
{
    const KeysHandle keys = keysFromText(sampleKeysText() + trustedKeysText({SAMPLE_KEY, "test1024-e65537"}));
    const std::vector<Job> all = jobs();
    std::vector<Outcome> serial;
    for (const Job& job : all) serial.push_back(run(job, keys.get()));

    std::vector<int> mismatches(THREADS, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < ROUNDS; ++round) {
                const std::size_t which = static_cast<std::size_t>(t + round) % all.size();
                if (!(run(all[which], keys.get()) == serial[which])) ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < THREADS; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
