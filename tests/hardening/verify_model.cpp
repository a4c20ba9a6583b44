#include "models.h"

#include <memory>

#include "verification.h"

VerificationOutcome verifyInProcessNamingTheLine(const std::string& igcText)
{
    auto state = std::make_unique<VerifierState>();
    auto source = std::make_unique<ByteSource>(
        sourceFromBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(igcText.data()), igcText.size())));
    const Verdict verdict = runVerification(*state, *source, false);
    return {verdict.exitCode, describeDifference(verdict.difference)};
}

int verifyInProcess(const std::string& igcText) { return verifyInProcessNamingTheLine(igcText).exitCode; }
