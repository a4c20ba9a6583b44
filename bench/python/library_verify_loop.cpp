// library-verify-loop: the in-process baseline of bench/python/run. An IGC file verified
// CALLS times by the library, as a program that embeds it does it (each call with a
// console of its own that collects the text, the keys read once, the verification states
// reused from one store), one call after another
// and, with THREADS above 1, shared out among that many threads, for ROUNDS rounds; one
// line per round: "library SECONDS", "library-threads SECONDS". Every call must pass, or
// the time would measure an early failure. Each line ends with the process's processor
// time over the round: "library SECONDS CPU-SECONDS".
//
//   library-verify-loop KEYS IGC CALLS ROUNDS [THREADS]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "input_file.h"
#include "key_file.h"
#include "verify.h"

namespace {

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool passedCalls(const VerificationRequest& request, long calls)
{
    for (long call = 0; call < calls; ++call) {
        CollectedConsole console;
        if (verifyFile(console, request).exitCode != 0) return false;
    }
    return true;
}

struct Timing {
    double seconds = -1;  // negative when a call did not pass
    double processorSeconds = 0;
};

// The seconds of CALLS verifications on `threads` threads.
Timing timedCalls(const VerificationRequest& request, long calls, long threads)
{
    std::atomic<bool> passed = true;
    const std::clock_t processorStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    if (threads <= 1) {
        passed = passedCalls(request, calls);
    } else {
        std::vector<std::thread> pool;
        for (long thread = 0; thread < threads; ++thread) {
            const long share = calls / threads + (thread < calls % threads ? 1 : 0);
            pool.emplace_back([&request, &passed, share] {
                if (!passedCalls(request, share)) passed = false;
            });
        }
        for (std::thread& thread : pool) thread.join();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double processorSeconds = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    return {passed ? seconds : -1, processorSeconds};
}

bool printedRound(const VerificationRequest& request, long calls, long threads)
{
    const Timing timing = timedCalls(request, calls, threads);
    if (timing.seconds < 0) return false;
    std::printf("%s %.6f %.6f\n", threads <= 1 ? "library" : "library-threads", timing.seconds,
                timing.processorSeconds);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: library-verify-loop KEYS IGC CALLS ROUNDS [THREADS]\n");
        return 2;
    }
    std::string warnings;
    const KeyFile keys = readTrustedKeysFile(argv[1], &warnings);
    InputBuffer bytes;
    if (keys.status != KeyFileStatus::READ || readWholeFile(argv[2], MAX_IGC_FILE_BYTES, bytes) != InputStatus::OK) {
        std::fprintf(stderr, "library-verify-loop: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    const std::string name = nameOf(argv[2]);
    // One store of states for all calls and threads, as a program that verifies many
    // files keeps (the C API's verifier).
    VerificationRequest request{name, {InputStatus::OK, bytes.bytes()}, keys.keys};
    request.states = newVerifierStateStore();
    const long calls = std::strtol(argv[3], nullptr, 10);
    const long rounds = std::strtol(argv[4], nullptr, 10);
    const long threads = argc == 6 ? std::strtol(argv[5], nullptr, 10) : 1;
    for (long round = 0; round < rounds; ++round) {
        if (!printedRound(request, calls, 1) || (threads > 1 && !printedRound(request, calls, threads))) {
            std::fprintf(stderr, "library-verify-loop: %s did not pass\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
