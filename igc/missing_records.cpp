/*
 * Chooses the line that explains a failed check by testing signature and key for all zeros, and
 * puts the file's name into it.
 */
#include "missing_records.h"

#include "console_output.h"

namespace {

bool isZero(const NumberArea& area)
{
    for (const uint16_t unit : area.units) {
        if (unit != 0) return false;
    }
    return true;
}

}  // namespace

std::string missingRecordsNote(const SignatureBlock& signature, const PublicKey& key, std::string_view file,
                               Language language, bool taskSignature)
{
    const Texts& texts = textsFor(language);
    const bool noSignature = isZero(signature);
    // One nonzero unit in either number makes the key count as present.
    const bool noKey = isZero(key.modulus) && isZero(key.exponent);
    const char* format = nullptr;
    // Tested first, because each later branch names only one missing record.
    if (noSignature && noKey) {
        format = texts.noSignatureNorKey;
    } else if (noSignature) {
        format = taskSignature ? texts.noTaskSignature : texts.noSignature;
    } else if (noKey) {
        format = texts.noKey;
    } else {
        return {};
    }
    return formatText(format, escapeControlBytes(file).c_str());
}
