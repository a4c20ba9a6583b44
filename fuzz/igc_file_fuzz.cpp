// A whole IGC file checked in-process as logverif checks it: every line dispatched
// through the verifier's handlers, the flight and the task rebuilt, both signature
// checks for a trusted key, and the comparison with the lines written for the rebuilt
// data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_keys.h"
#include "verification.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // On the heap, so that a write past any of its areas meets a redzone.
    auto state = std::make_unique<VerifierState>();
    auto source = std::make_unique<ByteSource>(sourceFromBytes(std::span<const uint8_t>(data, size)));
    const Verdict verdict = runVerification(*state, *source, testKeys(), nullptr);
    switch (verdict.exitCode) {
        case 0:
        case 2:
        case 7:
        case 9:
        case 10: break;
        default: std::abort();
    }
    if (verdict.exitCode == 0 && verdict.difference.kind != LineDifferenceKind::NONE) std::abort();
    return 0;
}
