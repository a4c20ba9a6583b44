#pragma once
// The signature check: plain RSA verification without padding or hash identifier at a
// working size of 1280 bits. The signed data's MD5 digest, read as a big-endian number,
// must equal signature^exponent mod modulus. Both programs run a check in this order:
//   comparand zeroed, md5Init/md5Update over the data, digestIntoComparand
//   verifyComparand, which runs
//     isTrustedKey(key, trusted)                       - an untrusted key: nothing decrypted
//     decryptSignature(decrypted, signature, key)       - a status other than 0: cannot decrypt
//     compareNumberAreas(comparand, decrypted) == 0     - equal: the data are unchanged
// and print its steps as their console tells them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "md5.h"
#include "mp_arith.h"

constexpr std::size_t NUMBER_AREA_UNITS = 80;
constexpr std::size_t NUMBER_AREA_BYTES = 160;
constexpr std::size_t COMPARAND_DIGEST_OFFSET = 144;

// A 160-byte number area: an MpNumber of 80 units holding a value of up to 1280 bits,
// least significant byte first. A shorter value occupies the low-order bytes and every
// byte above it is zero. Stored as units so that the arithmetic works on it directly; its
// bytes are seen through areaBytes().
struct NumberArea {
    MpUnit units[NUMBER_AREA_UNITS];
};
static_assert(sizeof(NumberArea) == NUMBER_AREA_BYTES);
static_assert(NUMBER_AREA_UNITS == MP_MAX_UNITS);

inline uint8_t* areaBytes(NumberArea& area) { return reinterpret_cast<uint8_t*>(area.units); }
inline const uint8_t* areaBytes(const NumberArea& area) { return reinterpret_cast<const uint8_t*>(area.units); }

// A signature value as the container or the IGC file carries it.
using SignatureBlock = NumberArea;

struct PublicKey {
    uint16_t modulusBits;  // stored by the container reader; the check does not read it
    NumberArea modulus;
    NumberArea exponent;
};
static_assert(sizeof(PublicKey) == 322);
static_assert(offsetof(PublicKey, modulusBits) == 0);
static_assert(offsetof(PublicKey, modulus) == 2);
static_assert(offsetof(PublicKey, exponent) == 162);

// A key the caller trusts; the label is the rest of its line in the key file.
struct TrustedKey {
    NumberArea modulus;
    NumberArea exponent;
    std::string label;
};

// True when the key's modulus and exponent are, as numbers, equal to those of one of the
// trusted keys. The bit-count field is not compared. Allocates nothing.
bool isTrustedKey(const PublicKey& key, std::span<const TrustedKey> trusted);

// The G records of an IGC file carry the first 64 bytes of each signature and key number,
// so a key travels whole up to this size.
constexpr uint16_t IGC_CARRIED_KEY_BITS = 512;

// The size of the key's modulus in bits, from its value: the bit count that a container
// states beside the modulus is taken as it stands and proves nothing about it.
uint16_t modulusBitCount(const PublicKey& key);

// Reverses the order of `count` bytes in place.
void reverseBytes(uint8_t* buffer, uint16_t count);

// md5Final into bytes 144..159 of the (already zeroed) comparand, then reverseBytes over
// its 160 bytes: as a number the comparand is then the digest read big-endian.
void digestIntoComparand(NumberArea& comparand, Md5Context& context);

// Runs mpModExp(decrypted, signature, exponent, modulus) at a working size of 80 units;
// returns its status (mod_exp.h). Every byte of `decrypted` is written; it must
// be an area of its own.
int16_t decryptSignature(NumberArea& decrypted, const SignatureBlock& signature, const PublicKey& key);

// Byte-wise comparison over 160 bytes from byte 0 upwards: the difference of the first
// unequal pair, both as unsigned bytes, or 0 when all are equal.
int compareNumberAreas(const NumberArea& a, const NumberArea& b);

// Verdicts of verifyComparand.
enum class SignatureVerdict : uint8_t {
    VALID = 0,
    UNTRUSTED_KEY = 1,  // the key is not trusted; nothing decrypted or compared
    UNDECRYPTABLE = 2,  // mpModExp gave a status other than 0
    MISMATCH = 3,       // the data were changed
};

// The check after the digest is in the comparand, in its fixed order: trust (among the
// `trusted` keys), decryption (its status into `status`, 0 when nothing ran), comparison.
[[nodiscard]] SignatureVerdict verifyComparand(const NumberArea& comparand, NumberArea& decrypted,
                                               const SignatureBlock& signature, const PublicKey& key,
                                               std::span<const TrustedKey> trusted, int16_t& status);
