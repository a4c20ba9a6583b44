// library-verify-loop: the in-process baseline of bench/python/run. An IGC file verified
// CALLS times by the library, as a program that embeds it does it (each call with a
// console of its own that collects the text, the keys read once, the verification states
// reused from one store), one call after another, then as many calls through the C API's
// verifier (logtools_verifier_verify, the call of examples/embed), and, with THREADS above
// 1, the library's calls shared out among that many threads, for ROUNDS rounds; one line
// per round and kind: "library SECONDS CPU-SECONDS", "capi ...", "library-threads ...",
// the second figure the process's processor time over the round. Every call must pass, or
// the time would measure an early failure.
//
//   library-verify-loop KEYS IGC CALLS ROUNDS [THREADS]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "input_file.h"
#include "key_file.h"
#include "logtools/logtools.h"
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

// The same calls through the C API, one verifier for all.
struct CCalls {
    logtools_verifier* verifier = nullptr;
    const logtools_keys* keys = nullptr;
    std::span<const uint8_t> bytes;
    std::string name;
};

bool passedCCalls(const CCalls& c, long calls)
{
    for (long call = 0; call < calls; ++call) {
        logtools_verdict* verdict =
            logtools_verifier_verify(c.verifier, c.bytes.data(), c.bytes.size(), c.name.c_str(), c.keys);
        const int code = logtools_verdict_exit_code(verdict);
        logtools_verdict_free(verdict);
        if (code != 0) return false;
    }
    return true;
}

// The calls on `threads` threads, `calls(share)` on each; false when one did not pass.
template <typename Calls>
bool passedOnThreads(const Calls& calls, long count, long threads)
{
    if (threads <= 1) return calls(count);
    std::atomic<bool> passed = true;
    std::vector<std::thread> pool;
    for (long thread = 0; thread < threads; ++thread) {
        const long share = count / threads + (thread < count % threads ? 1 : 0);
        pool.emplace_back([&calls, &passed, share] {
            if (!calls(share)) passed = false;
        });
    }
    for (std::thread& thread : pool) thread.join();
    return passed;
}

// One round timed and printed as "KIND SECONDS CPU-SECONDS"; false when a call did not pass.
template <typename Calls>
bool printedRound(const char* kind, const Calls& calls, long count, long threads)
{
    const std::clock_t processorStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    const bool passed = passedOnThreads(calls, count, threads);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double processorSeconds = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    if (passed) std::printf("%s %.6f %.6f\n", kind, seconds, processorSeconds);
    return passed;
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
    const auto library = [&request](long count) { return passedCalls(request, count); };

    logtools_keys* cKeys = logtools_keys_from_file(argv[1], nullptr);
    logtools_verifier* verifier = logtools_verifier_new();
    const CCalls c{verifier, cKeys, bytes.bytes(), name};
    const auto throughC = [&c](long count) { return passedCCalls(c, count); };
    bool passed = cKeys != nullptr && verifier != nullptr;
    for (long round = 0; passed && round < rounds; ++round) {
        passed = printedRound("library", library, calls, 1) && printedRound("capi", throughC, calls, 1) &&
                 (threads <= 1 || printedRound("library-threads", library, calls, threads));
    }
    logtools_verifier_free(verifier);
    logtools_keys_free(cKeys);
    if (!passed) std::fprintf(stderr, "library-verify-loop: %s did not pass\n", argv[2]);
    return passed ? 0 : 1;
}
