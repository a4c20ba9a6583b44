// Times the web module's verification natively: verifyForWeb (web/web_run.h) on one IGC
// file in this process, as web/logtools.js calls it in the module, so that
// bench/wasm_vs_native holds the module's warm call against the same work in machine
// code. Prints the median time of one call in milliseconds.
//
//   web-run-timing FILE.igc TRUSTED-KEYS.txt [--runs N] [--warmup N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "web_run.h"

namespace {

std::string fileText(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string_view baseName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<const char*> paths;
    int runs = 30;
    int warmup = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if ((argument == "--runs" || argument == "--warmup") && i + 1 < argc) {
            (argument == "--runs" ? runs : warmup) = std::atoi(argv[++i]);
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.size() != 2 || runs < 1) {
        std::fputs("usage: web-run-timing FILE.igc TRUSTED-KEYS.txt [--runs N] [--warmup N]\n", stderr);
        return 2;
    }
    const std::string igc = fileText(paths[0]);
    const std::string keys = fileText(paths[1]);
    const WebVerifyCall call{baseName(paths[0]), igc, {"trusted-keys.txt", keys}, false};
    std::vector<double> times;
    for (int i = 0; i < warmup + runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const WebRun run = verifyForWeb(call);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        // A timing of an early failure would mean nothing.
        if (run.exitCode != 0) {
            std::fprintf(stderr, "%s: exit code %d\n", paths[0], run.exitCode);
            return 1;
        }
        if (i >= warmup) times.push_back(elapsed.count());
    }
    std::printf("%.3f\n", median(times));
    return 0;
}
