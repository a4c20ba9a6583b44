#include "models.h"

#include <memory>

#include "igc_file.h"
#include "md5.h"
#include "signature_checks.h"
#include "trusted_keys.h"

int verifyInProcess(const std::string& igcText)
{
    auto state = std::make_unique<VerifierState>();
    Md5Context md5;
    md5Init(md5);
    state->flight.sink = md5Sink(md5);
    IgcInput input =
        inputFromBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(igcText.data()), igcText.size()));
    if (readIgcFile(*state, input) != READ_OK) return code::UNKNOWN_TAG;
    NumberArea comparand{};
    finishDigest(comparand, md5);
    if (!isTrustedKey(state->key)) return code::CANNOT_DECRYPT;
    NumberArea decrypted{};
    SignatureOutcome flight = checkSignature(comparand, state->flightSignature, state->key, decrypted);
    if (flight.status != 0) return code::CANNOT_DECRYPT;
    if (!flight.matches) return code::CHANGED;
    if (!state->task.taskSeen) return code::OK;
    digestTaskBlock(*state, md5, comparand);
    SignatureOutcome task = checkSignature(comparand, state->taskSignature, state->key, decrypted);
    if (task.status != 0) return code::CANNOT_DECRYPT;
    return task.matches ? code::OK : code::TASK_CHANGED;
}
