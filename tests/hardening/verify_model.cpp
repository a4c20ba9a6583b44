#include "models.h"

#include <memory>

#include "input_file.h"
#include "scratch_dir.h"
#include "verification.h"
#include "verify.h"

namespace {

std::span<const uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

VerificationOutcome verifyInProcessNamingTheLine(const std::string& igcText)
{
    auto state = std::make_unique<VerifierState>();
    ByteSource source = sourceFromBytes(bytesOf(igcText));
    const Verdict verdict = runVerification(*state, source, keysInProcess(), nullptr);
    return {verdict.exitCode, describeDifference(verdict.difference)};
}

int verifyInProcess(const std::string& igcText) { return verifyInProcessNamingTheLine(igcText).exitCode; }

VerificationOutcome verifyInProcessFromFile(const std::string& igcText)
{
    ScratchDir scratch;
    const std::string path = (scratch / "17HD3MV1.igc").string();
    writeFileText(path, igcText);
    InputBuffer bytes;
    const InputStatus status = readWholeFile(path.c_str(), MAX_IGC_FILE_BYTES, bytes);
    DiscardedConsole console;
    CheckedName name;
    const VerificationResult result =
        runVerificationOf(console, {"17HD3MV1.igc", {status, bytes.bytes()}, keysInProcess()}, name);
    return {result.exitCode, result.line ? result.line->description : std::string{}};
}
