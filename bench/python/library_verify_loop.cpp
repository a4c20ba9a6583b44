// library-verify-loop: the in-process baseline of bench/python/run. An IGC file verified
// CALLS times in a row by the library, as a program that embeds it does it (each call with
// a console of its own that collects the text, the keys read once), for ROUNDS rounds; one
// line per round with its seconds. Every call must pass, or the time would measure an
// early failure.
//
//   library-verify-loop KEYS IGC CALLS ROUNDS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// The seconds of CALLS verifications; negative when one did not pass.
double timedCalls(const VerificationRequest& request, long calls)
{
    const auto start = std::chrono::steady_clock::now();
    for (long call = 0; call < calls; ++call) {
        CollectedConsole console;
        if (verifyFile(console, request).exitCode != 0) return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: library-verify-loop KEYS IGC CALLS ROUNDS\n");
        return 2;
    }
    const KeyFile keys = readTrustedKeysFile(argv[1], stderr);
    std::vector<uint8_t> bytes;
    if (keys.status != KeyFileStatus::READ || readWholeFile(argv[2], MAX_IGC_FILE_BYTES, bytes) != InputStatus::OK) {
        std::fprintf(stderr, "library-verify-loop: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    const std::string name = nameOf(argv[2]);
    const VerificationRequest request{name, {InputStatus::OK, bytes}, keys.keys};
    const long calls = std::strtol(argv[3], nullptr, 10);
    const long rounds = std::strtol(argv[4], nullptr, 10);
    for (long round = 0; round < rounds; ++round) {
        const double seconds = timedCalls(request, calls);
        if (seconds < 0) {
            std::fprintf(stderr, "library-verify-loop: %s did not pass\n", argv[2]);
            return 1;
        }
        std::printf("%.6f\n", seconds);
    }
    return 0;
}
