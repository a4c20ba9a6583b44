#include "models.h"

#include <cstdio>
#include <cstdlib>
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

VerificationOutcome verifyInProcessFromFile(const std::string& igcText)
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr || std::fwrite(igcText.data(), 1, igcText.size(), file) != igcText.size()) std::abort();
    std::rewind(file);
    auto state = std::make_unique<VerifierState>();
    auto source = std::make_unique<ByteSource>();
    attachFile(*source, file);
    const Verdict verdict = runVerification(*state, *source, false);
    std::fclose(file);
    return {verdict.exitCode, describeDifference(verdict.difference)};
}
