// The library's verification of the largest flight in process, beside its floor: the
// least the same run cannot avoid, MD5 over the bytes the two signatures cover and the
// two exponentiations with the same engine, nothing read, rebuilt, written or compared.
// The summary gives the verification's time as a multiple of the floor's: the median of
// the ratios of the two timed one after the other, and the ratio of their benchmarks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "convert.h"
#include "dsf_builder.h"
#include "igc_file.h"
#include "largest_flight.h"
#include "md5.h"
#include "signature.h"
#include "trusted_keys.h"
#include "verify.h"

namespace {

// The largest flight's IGC file as logtrans writes it, the keys that trust it, and its
// two signatures and key as the verification finds them, for the floor's exponentiations.
struct Largest {
    std::vector<TrustedKey> keys;
    std::string igc;
    std::string fileName;
    SignatureBlock flightSignature{};
    SignatureBlock taskSignature{};
    PublicKey key{};
};

const Largest& largestFlight()
{
    static const Largest largest = [] {
        Largest made;
        const dsf::TestKey& testKey = dsf::testKey(largest::KEY_NAME);
        made.keys = parseTrustedKeys(dsf::trustedKeyLine(testKey), "bench", nullptr);
        const dsf::Bytes flight = dsf::containerBytes(dsf::flightContainer(largest::largestFlight(), testKey));
        const dsf::Bytes task =
            dsf::containerBytes(dsf::taskContainer(dsf::taskBlock(largest::largestTask()), testKey));
        ConversionRequest request;
        const std::string flightName = std::string(largest::SHORT_NAME) + ".dsf";
        request.argument = flightName;
        request.flight = {InputStatus::OK, flight};
        request.task = {InputStatus::OK, task};
        request.keys = made.keys;
        DiscardedConsole console;
        IgcInMemory igc;
        if (runConversion(console, request, igc).exitCode != 0) std::abort();
        made.igc = igc.bytes;
        made.fileName = std::string(largest::SHORT_NAME) + ".igc";
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(made.igc.data()), made.igc.size());
        const VerificationResult result = verifyFile(console, {made.fileName, {InputStatus::OK, bytes}, made.keys});
        if (result.exitCode != 0) std::abort();
        made.flightSignature = result.state->flightSignature;
        made.taskSignature = result.state->taskSignature;
        made.key = result.state->key;
        return made;
    }();
    return largest;
}

void verifyLargest(const Largest& largest)
{
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(largest.igc.data()), largest.igc.size());
    DiscardedConsole console;
    const VerificationResult result = verifyFile(console, {largest.fileName, {InputStatus::OK, bytes}, largest.keys});
    if (result.exitCode != 0) std::abort();
    benchmark::DoNotOptimize(result.exitCode);
}

// What the signatures cover: the serial number, date and datum (9 bytes) and 16 bytes
// per record; the task block of 956 bytes. Each is decrypted from the file's own
// signature: the exponentiation's cost depends on the number raised.
struct Floor {
    std::vector<uint8_t> flight = std::vector<uint8_t>(9 + 16 * 10000, 0x5A);
    std::vector<uint8_t> task = std::vector<uint8_t>(956, 0x20);
};

void runFloor(const Largest& largest, const Floor& floor)
{
    const std::pair<const std::vector<uint8_t>*, const SignatureBlock*> signedParts[] = {
        {&floor.flight, &largest.flightSignature}, {&floor.task, &largest.taskSignature}};
    for (const auto& [data, signature] : signedParts) {
        Md5Context context;
        md5Init(context);
        md5UpdateBytes(context, *data);
        NumberArea comparand{};
        digestIntoComparand(comparand, context);
        NumberArea decrypted{};
        benchmark::DoNotOptimize(decryptSignature(decrypted, *signature, largest.key));
        benchmark::DoNotOptimize(compareNumberAreas(comparand, decrypted));
    }
}

void BM_LibraryVerification(benchmark::State& state)
{
    const Largest& largest = largestFlight();
    for (auto _ : state) verifyLargest(largest);
}
BENCHMARK(BM_LibraryVerification)->Unit(benchmark::kMicrosecond);

void BM_VerificationFloor(benchmark::State& state)
{
    const Largest& largest = largestFlight();
    const Floor floor;
    for (auto _ : state) runFloor(largest, floor);
}
BENCHMARK(BM_VerificationFloor)->Unit(benchmark::kMicrosecond);

// The floor and the verification one after the other in each iteration, each timed: the
// counter `ratio` is the median of the iterations' ratios. On a shared machine the two
// then run under the same load, where the two benchmarks above may not.
void BM_VerificationBesideFloor(benchmark::State& state)
{
    const Largest& largest = largestFlight();
    const Floor floor;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        runFloor(largest, floor);
        const auto between = std::chrono::steady_clock::now();
        verifyLargest(largest);
        const auto end = std::chrono::steady_clock::now();
        ratios.push_back(std::chrono::duration<double>(end - between).count() /
                         std::chrono::duration<double>(between - start).count());
    }
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty()) state.counters["ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_VerificationBesideFloor)->Unit(benchmark::kMicrosecond);

// Collects each benchmark's time per iteration and the paired ratio (the medians where
// there are repetitions).
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            times_[run.run_name.function_name] = run.GetAdjustedRealTime();
            const auto ratio = run.counters.find("ratio");
            if (ratio != run.counters.end()) pairedRatio_ = ratio->second.value;
        }
    }
    // The paired ratio first: the two halves of an iteration run under the same load, where
    // the two benchmarks, seconds apart, may not.
    void printSummary() const
    {
        std::printf("\n");
        if (pairedRatio_ > 0) {
            std::printf("library verification of the largest flight / its floor beside it: %.2f (target at most 1.3)\n",
                        pairedRatio_);
        }
        const auto verification = times_.find("BM_LibraryVerification");
        const auto floor = times_.find("BM_VerificationFloor");
        if (verification != times_.end() && floor != times_.end() && floor->second > 0) {
            std::printf("the same from the two benchmarks' times: %.2f\n", verification->second / floor->second);
        }
    }

private:
    std::map<std::string, double> times_;
    double pairedRatio_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
