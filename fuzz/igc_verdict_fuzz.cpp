// The verdict on altered IGC files: any input that logverif passes must have the lines
// of one of the signed sample files (the seeds in fuzz/corpus/igc_file, read at start),
// comment lines and line ends aside. Signatures cannot be forged, so an input that
// passes with other lines is a verdict of "not changed" for a changed file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_keys.h"
#include "igc_text.h"
#include "verification.h"

namespace {

std::vector<std::vector<std::string>> signedFiles;

bool passes(const uint8_t* data, std::size_t size)
{
    auto state = std::make_unique<VerifierState>();
    auto source = std::make_unique<ByteSource>(sourceFromBytes(std::span<const uint8_t>(data, size)));
    return runVerification(*state, *source, testKeys(), nullptr).exitCode == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (const auto& entry : std::filesystem::directory_iterator(FUZZ_SIGNED_IGC_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (passes(reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
            signedFiles.push_back(significantLines(text));
        }
    }
    if (signedFiles.empty()) {
        std::fprintf(stderr, "no signed IGC file in %s\n", FUZZ_SIGNED_IGC_DIR);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (!passes(data, size)) return 0;
    const std::vector<std::string> lines =
        significantLines(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& known : signedFiles) {
        if (lines == known) return 0;
    }
    std::fprintf(stderr, "passed with lines of no signed file:\n");
    for (const std::string& line : lines) std::fprintf(stderr, "  %s\n", line.c_str());
    std::abort();
}
