// The verdict on altered IGC files: any input that logverif's reading and checks pass
// must say what one of the signed sample files says (the seeds in fuzz/corpus/igc_file,
// read at start). Signatures cannot be forged, so an input that passes while it says
// something else is a verdict of "not changed" for changed data.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_keys.h"
#include "igc_file.h"
#include "igc_meaning.h"
#include "md5.h"
#include "signature.h"
#include "signature_checks.h"
#include "trusted_keys.h"

namespace {

std::vector<std::vector<std::string>> signedMeanings;

bool passes(const uint8_t* data, std::size_t size)
{
    auto state = std::make_unique<VerifierState>();
    Md5Context md5;
    md5Init(md5);
    state->flight.sink = md5Sink(md5);
    IgcInput input = inputFromBytes(std::span<const uint8_t>(data, size));
    if (readIgcFile(*state, input) != READ_OK) return false;
    NumberArea comparand{};
    finishDigest(comparand, md5);
    if (!isTrustedKey(state->key)) return false;
    NumberArea decrypted{};
    if (!checkSignature(comparand, state->flightSignature, state->key, decrypted).matches) return false;
    if (!state->task.taskSeen) return true;
    digestTaskBlock(*state, md5, comparand);
    return checkSignature(comparand, state->taskSignature, state->key, decrypted).matches;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    trustTestKeys();
    silenceStandardOutput();
    for (const auto& entry : std::filesystem::directory_iterator(FUZZ_SIGNED_IGC_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (passes(reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
            signedMeanings.push_back(igcMeaning(text));
        }
    }
    if (signedMeanings.empty()) {
        std::fprintf(stderr, "no signed IGC file in %s\n", FUZZ_SIGNED_IGC_DIR);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (!passes(data, size)) return 0;
    const std::vector<std::string> meaning = igcMeaning(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& known : signedMeanings) {
        if (sameMeaning(known, meaning)) return 0;
    }
    // Passed, but says what no signed file says: show how it differs from each.
    for (const auto& known : signedMeanings) {
        std::fprintf(stderr, "---- against a signed file:\n");
        for (std::size_t i = 0; i < std::max(known.size(), meaning.size()); ++i) {
            const std::string was = i < known.size() ? known[i] : "(none)";
            const std::string now = i < meaning.size() ? meaning[i] : "(none)";
            if (was != now) std::fprintf(stderr, "  was: %s\n  now: %s\n", was.c_str(), now.c_str());
        }
    }
    std::abort();
}
