#include "signature_checks.h"

#include <cstring>

namespace {

void feedMd5(void* target, std::span<const uint8_t> bytes)
{
    md5UpdateBytes(*static_cast<Md5Context*>(target), bytes);
}

}  // namespace

StreamSink md5Sink(Md5Context& context) { return StreamSink{feedMd5, &context}; }

void finishDigest(NumberArea& comparand, Md5Context& context)
{
    comparand = NumberArea{};
    digestIntoComparand(comparand, context);
}

void digestTaskBlock(VerifierState& state, Md5Context& context, NumberArea& comparand)
{
    completeTaskTail(state.task.block, state.flight.flightDate, state.flight.serialNumber);
    md5Init(context);
    md5UpdateBytes(context, taskBlockBytes(state.task.block));
    if (!taskRecordsAsWritten(state.task)) {
        const uint8_t marker = MARKER_BYTE;
        md5UpdateBytes(context, std::span<const uint8_t>(&marker, 1));
    }
    finishDigest(comparand, context);
}

SignatureOutcome checkSignature(const NumberArea& comparand, const SignatureBlock& signature, const PublicKey& key,
                                NumberArea& decrypted)
{
    SignatureOutcome outcome;
    outcome.status = decryptSignature(decrypted, signature, key);
    outcome.matches = outcome.status == 0 && compareNumberAreas(comparand, decrypted) == 0;
    return outcome;
}
