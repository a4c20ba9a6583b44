/*
 * Runs the conversion inside the test process, in memory, to predict what the program should do.
 * The keys are shared state: trustKeysInProcess must come before convertInProcess, or the key list
 * is empty, and they stay set for later tests.
 */
#include "models.h"

#include <vector>

#include "convert.h"
#include "trusted_keys.h"

namespace {

// The keys both models trust, as the programs would read them from their key file.
std::vector<TrustedKey>& modelKeys()
{
    static std::vector<TrustedKey> keys;
    return keys;
}

constexpr const char* MODEL_FLIGHT_NAME = "17HD3MV1.dsf";

}  // namespace

// The span points into the shared vector, so a later trustKeysInProcess can leave it dangling.
std::span<const TrustedKey> keysInProcess() { return modelKeys(); }

void trustKeysInProcess(const std::string& trustedKeysText)
{
    modelKeys() = parseTrustedKeys(trustedKeysText, TRUSTED_KEYS_FILE_NAME, nullptr);
}

ConversionOutcome convertInProcess(const Bytes& flight, const std::optional<Bytes>& task, Language language)
{
    ConversionRequest request;
    request.language = language;
    request.argument = MODEL_FLIGHT_NAME;
    request.flight = {InputStatus::OK, flight};
    if (task) request.task = {InputStatus::OK, *task};
    request.keys = modelKeys();
    CollectedConsole console;
    IgcInMemory igc;
    ConversionOutcome outcome;
    const ConversionResult result = runConversion(console, request, igc);
    outcome.exitCode = result.exitCode;
    // Without a stored file the text stays as the outcome began.
    if (igc.stored) outcome.igcText = std::move(igc.bytes);
    outcome.err = std::move(console.err);
    outcome.detail = result.detail;
    return outcome;
}
