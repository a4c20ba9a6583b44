// A whole IGC file read in-process as logverif reads it: every line dispatched through
// the verifier's handlers into the flight stream, the task block and the G record areas,
// the end-of-file step, then both signature checks for a trusted key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_keys.h"
#include "igc_file.h"
#include "md5.h"
#include "signature.h"
#include "signature_checks.h"
#include "trusted_keys.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    trustTestKeys();
    silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // On the heap, so that a write past any of its areas meets a redzone.
    auto state = std::make_unique<VerifierState>();
    Md5Context md5;
    md5Init(md5);
    state->flight.sink = md5Sink(md5);
    IgcInput input = inputFromBytes(std::span<const uint8_t>(data, size));
    int status = readIgcFile(*state, input);
    if (status != READ_OK && status != READ_UNKNOWN_RECORD) std::abort();
    if (status != READ_OK) return 0;

    NumberArea comparand{};
    finishDigest(comparand, md5);
    if (!isTrustedKey(state->key)) return 0;
    NumberArea decrypted{};
    checkSignature(comparand, state->flightSignature, state->key, decrypted);
    if (state->task.taskSeen) {
        digestTaskBlock(*state, md5, comparand);
        checkSignature(comparand, state->taskSignature, state->key, decrypted);
    }
    return 0;
}
