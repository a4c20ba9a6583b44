/*
 * Checks a signature by raising it to the public exponent modulo the modulus and comparing the
 * outcome with a digest laid out as a number of the same 160-byte form. The comparand must hold
 * the digest before verifyComparand runs, which tests trust before any arithmetic.
 */
#include "signature.h"

#include <cstring>
#include <utility>

#include "mod_exp.h"

namespace {

// Every number area is read and written whole.
constexpr MpWorkingSize AREA_SIZE = mpWorkingSize(NUMBER_AREA_UNITS);

}  // namespace

void reverseBytes(uint8_t* buffer, uint16_t count)
{
    // With a count of 0, last would point before the buffer.
    if (count < 2) {
        return;
    }
    uint8_t* first = buffer;
    uint8_t* last = buffer + count - 1;
    while (first < last) {
        std::swap(*first, *last);
        ++first;
        --last;
    }
}

void digestIntoComparand(NumberArea& comparand, Md5Context& context)
{
    md5Final(areaBytes(comparand) + COMPARAND_DIGEST_OFFSET, context);
    // Digest byte 0 moves from 144 to 159 - 144 = 15 and digest byte 15 from 159 to 0.
    reverseBytes(areaBytes(comparand), NUMBER_AREA_BYTES);
}

int16_t decryptSignature(NumberArea& decrypted, const SignatureBlock& signature, const PublicKey& key)
{
    return mpModExp(AREA_SIZE, decrypted.units, signature.units, key.exponent.units, key.modulus.units);
}

uint16_t modulusBitCount(const PublicKey& key) { return mpBitCount(AREA_SIZE, key.modulus.units); }

int compareNumberAreas(const NumberArea& a, const NumberArea& b)
{
    const uint8_t* left = areaBytes(a);
    const uint8_t* right = areaBytes(b);
    for (std::size_t i = 0; i < NUMBER_AREA_BYTES; ++i) {
        if (left[i] != right[i]) {
            // The sign does not order the numbers, since byte 0 is the least significant.
            return static_cast<int>(left[i]) - static_cast<int>(right[i]);
        }
    }
    return 0;
}

namespace {

// Shorter values are zero-filled at the top, so equal numbers have equal bytes.
bool sameNumber(const NumberArea& a, const NumberArea& b) { return std::memcmp(a.units, b.units, sizeof a.units) == 0; }

}  // namespace

bool isTrustedKey(const PublicKey& key, std::span<const TrustedKey> trusted)
{
    for (const TrustedKey& candidate : trusted) {
        if (sameNumber(candidate.modulus, key.modulus) && sameNumber(candidate.exponent, key.exponent)) return true;
    }
    return false;
}

SignatureVerdict verifyComparand(const NumberArea& comparand, NumberArea& decrypted, const SignatureBlock& signature,
                                 const PublicKey& key, std::span<const TrustedKey> trusted, int16_t& status)
{
    // Set before the trust test, so that the early return leaves no stale status.
    status = 0;
    if (!isTrustedKey(key, trusted)) {
        return SignatureVerdict::UNTRUSTED_KEY;
    }
    status = decryptSignature(decrypted, signature, key);
    if (status != 0) {
        return SignatureVerdict::UNDECRYPTABLE;
    }
    return compareNumberAreas(comparand, decrypted) == 0 ? SignatureVerdict::VALID : SignatureVerdict::MISMATCH;
}
