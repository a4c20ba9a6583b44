/*
 * Runs the signature check on RSA keys and signatures made by libcrypto, so that an independent
 * implementation supplies the right answers. A generated key hands out its public numbers and its
 * raw signatures as number areas, least significant byte first. The data under test is hashed with
 * the program's own MD5 code into a comparand, and the check compares that with the decrypted
 * signature. Each verdict is looked at together with the exponentiation status, which tells a
 * wrong number from one that could not be computed. Key pairs are cached and shared between the
 * tests, so a test changes only copies of what a key hands out.
 */
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "md5.h"
#include "mod_exp.h"
#include "signature.h"
#include "trusted_keys.h"

namespace {

// An RSA key made by libcrypto, and raw signatures made with its private half.
class OpensslKey {
public:
    OpensslKey(int bits, unsigned long exponent)
    {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
        BIGNUM* e = BN_new();
        // The exponent goes through a BIGNUM because the key generation takes it in that form; the
        // set1 call below leaves ownership here, hence the BN_free.
        BN_set_word(e, exponent);
        EXPECT_EQ(EVP_PKEY_keygen_init(context), 1);
        EXPECT_EQ(EVP_PKEY_CTX_set_rsa_keygen_bits(context, bits), 1);
        EXPECT_EQ(EVP_PKEY_CTX_set1_rsa_keygen_pubexp(context, e), 1);
        EXPECT_EQ(EVP_PKEY_generate(context, &key_), 1);
        BN_free(e);
        EVP_PKEY_CTX_free(context);
        // For RSA this is the modulus length in whole bytes, which is also the length of every
        // signature: 64 for 512 bits, 160 for 1280.
        bytes_ = static_cast<std::size_t>(EVP_PKEY_get_size(key_));
    }
    ~OpensslKey() { EVP_PKEY_free(key_); }
    // The object owns key_, and a copy would free the same key a second time.
    OpensslKey(const OpensslKey&) = delete;
    OpensslKey& operator=(const OpensslKey&) = delete;

    PublicKey publicKey() const
    {
        PublicKey key{};
        key.modulusBits = static_cast<uint16_t>(EVP_PKEY_get_bits(key_));
        intoArea(OSSL_PKEY_PARAM_RSA_N, key.modulus);
        intoArea(OSSL_PKEY_PARAM_RSA_E, key.exponent);
        return key;
    }

    // The private operation over `message`, right-aligned in a number of the key's size
    // (RSA_NO_PADDING) or padded (RSA_PKCS1_PADDING), as a number area.
    SignatureBlock sign(const uint8_t* message, std::size_t length, int padding) const
    {
        std::vector<uint8_t> input(message, message + length);
        // Without padding libcrypto wants an input exactly as long as the modulus. A 16-byte
        // digest under a 512-bit key therefore gets 48 zero bytes in front, which leaves its value
        // as a big-endian number unchanged. The message must not be longer than bytes_, or the
        // subtraction wraps.
        if (padding == RSA_NO_PADDING) {
            input.assign(bytes_ - length, 0);
            input.insert(input.end(), message, message + length);
        }
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key_, nullptr);
        EXPECT_EQ(EVP_PKEY_sign_init(context), 1);
        EXPECT_EQ(EVP_PKEY_CTX_set_rsa_padding(context, padding), 1);
        std::vector<uint8_t> signature(bytes_);
        // Passed in as the room available and overwritten with the length of the signature.
        std::size_t size = signature.size();
        EXPECT_EQ(EVP_PKEY_sign(context, signature.data(), &size, input.data(), input.size()), 1);
        EVP_PKEY_CTX_free(context);
        SignatureBlock block{};
        // libcrypto writes the most significant byte first, so the reversed copy puts the lowest
        // byte at index 0. Bytes above the key size stay zero from the initialization: 64 to 159
        // for a 512-bit key.
        std::copy(signature.rbegin(), signature.rend(), areaBytes(block));  // to least significant first
        return block;
    }

private:
    // Returns void because the ASSERT macros need it; a failed one leaves only this function, and
    // the caller carries on.
    void intoArea(const char* name, NumberArea& area) const
    {
        BIGNUM* number = nullptr;
        ASSERT_EQ(EVP_PKEY_get_bn_param(key_, name, &number), 1);
        // The call pads with zeros up to the full area and returns the length written, or -1 when
        // the number does not fit, so equality also proves the fit.
        ASSERT_EQ(BN_bn2lebinpad(number, areaBytes(area), NUMBER_AREA_BYTES), static_cast<int>(NUMBER_AREA_BYTES));
        BN_free(number);
    }

    EVP_PKEY* key_ = nullptr;
    std::size_t bytes_ = 0;
};

const OpensslKey& opensslKey(int bits, unsigned long exponent)
{
    static std::map<std::pair<int, unsigned long>, std::unique_ptr<OpensslKey>> keys;
    // The lookup inserts an empty pointer for a new pair of size and exponent, which is how the
    // test below knows that the key has yet to be generated.
    auto& key = keys[{bits, exponent}];
    if (!key) {
        key = std::make_unique<OpensslKey>(bits, exponent);
    }
    return *key;
}

// The digest in MD5's usual byte order, the form in which sign() takes a message.
std::array<uint8_t, MD5_DIGEST_SIZE> digestOf(std::string_view data)
{
    Md5Context context;
    md5Init(context);
    md5UpdateBytes(context, {reinterpret_cast<const uint8_t*>(data.data()), data.size()});
    std::array<uint8_t, MD5_DIGEST_SIZE> digest{};
    md5Final(digest.data(), context);
    return digest;
}

// The same hash as digestOf, but laid out as the number that a decrypted signature has to equal.
NumberArea comparandOf(std::string_view data)
{
    NumberArea comparand{};
    Md5Context context;
    md5Init(context);
    md5UpdateBytes(context, {reinterpret_cast<const uint8_t*>(data.data()), data.size()});
    digestIntoComparand(comparand, context);
    return comparand;
}

// Takes over only the two numbers; modulusBits has no part in a trusted key.
TrustedKey trustedFrom(const PublicKey& key)
{
    TrustedKey trusted{};
    trusted.modulus = key.modulus;
    trusted.exponent = key.exponent;
    return trusted;
}

// The check with the key itself as the one trusted key.
SignatureVerdict check(std::string_view data, const SignatureBlock& signature, const PublicKey& key, int16_t& status)
{
    NumberArea decrypted;
    std::memset(&decrypted, 0x77, sizeof decrypted);  // stale bytes of an earlier check
    const TrustedKey trusted[] = {trustedFrom(key)};
    // With the key as its own trusted entry the trust step passes, so the verdict turns on the
    // signature and the data.
    return verifyComparand(comparandOf(data), decrypted, signature, key, trusted, status);
}

TEST(Signature, ReverseBytes)
{
    struct Case {
        std::string before;
        uint16_t count;
        std::string after;
    };
    // Only the first `count` bytes turn round: with 5 of "abcdef" the c stays in the middle and
    // the f is not touched. Counts 0 and 1 change nothing.
    const Case cases[] = {
        {"abcdef", 0, "abcdef"}, {"abcdef", 1, "abcdef"}, {"abcdef", 2, "bacdef"},
        {"abcdef", 5, "edcbaf"}, {"abcdef", 6, "fedcba"},
    };
    for (const Case& c : cases) {
        std::string buffer = c.before;
        reverseBytes(reinterpret_cast<uint8_t*>(buffer.data()), c.count);
        EXPECT_EQ(buffer, c.after) << c.count;
    }
    std::array<uint8_t, 160> area{};
    for (int i = 0; i < 160; ++i) {
        area[i] = static_cast<uint8_t>(i);
    }
    reverseBytes(area.data(), 160);
    for (int i = 0; i < 160; ++i) {
        ASSERT_EQ(area[i], 159 - i);
    }
}

TEST(Signature, ComparandIsTheDigestReadBigEndian)
{
    const NumberArea comparand = comparandOf("abc");
    // The MD5 of "abc" starts with 90 01 and ends with 7f 72; as a number stored lowest byte first
    // it starts with 72.
    const uint8_t expected[16] = {0x72, 0x7f, 0xe1, 0x28, 0x7d, 0x3f, 0x96, 0xd6,
                                  0xb0, 0x4f, 0xd2, 0x3c, 0x98, 0x50, 0x01, 0x90};
    EXPECT_EQ(std::memcmp(areaBytes(comparand), expected, 16), 0);
    // The comparison covers the whole area, so a leftover byte up here would turn a good signature
    // into a mismatch.
    for (std::size_t i = 16; i < NUMBER_AREA_BYTES; ++i) {
        ASSERT_EQ(areaBytes(comparand)[i], 0) << i;
    }
}

TEST(Signature, ComparisonGivesTheFirstUnsignedDifference)
{
    NumberArea a{};
    NumberArea b{};
    EXPECT_EQ(compareNumberAreas(a, b), 0);
    areaBytes(a)[159] = 0x01;
    EXPECT_EQ(compareNumberAreas(a, b), 1);
    areaBytes(b)[7] = 0xFF;
    areaBytes(a)[7] = 0x01;
    // Byte 7 wins over byte 159 although the latter weighs more in the number, so the sign of the
    // result is no numeric order. Unsigned bytes give 1 - 255 = -254; signed ones would give 1 -
    // (-1) = 2.
    EXPECT_EQ(compareNumberAreas(a, b), 0x01 - 0xFF);  // byte 7 decides, as unsigned bytes
    EXPECT_EQ(compareNumberAreas(b, a), 0xFF - 0x01);
}

TEST(Signature, UnpaddedSignatureFromOpensslPasses)
{
    struct Case {
        int bits;
        unsigned long exponent;
    };
    // The sizes run up to 1280 bits, where modulus and signature fill all 160 bytes of an area.
    for (const Case c : {Case{512, 65537}, Case{512, 3}, Case{1024, 65537}, Case{1280, 17}}) {
        const OpensslKey& openssl = opensslKey(c.bits, c.exponent);
        const PublicKey key = openssl.publicKey();
        for (std::string data : {"abc", "", "a flight log of some length, 0123456789"}) {
            const auto digest = digestOf(data);
            const SignatureBlock signature = openssl.sign(digest.data(), digest.size(), RSA_NO_PADDING);
            int16_t status = -99;
            EXPECT_EQ(check(data, signature, key, status), SignatureVerdict::VALID) << c.bits << " bits, " << data;
            EXPECT_EQ(status, MODEXP_OK);

            // One changed byte of data, or of the signature, is a mismatch.
            EXPECT_EQ(check(data + "x", signature, key, status), SignatureVerdict::MISMATCH);
            SignatureBlock changed = signature;
            // This moves the number by only 2^28, so it practically always stays below the
            // modulus: the exponentiation succeeds and yields another value, a mismatch and not an
            // undecryptable signature.
            areaBytes(changed)[3] ^= 0x10;
            EXPECT_EQ(check(data, changed, key, status), SignatureVerdict::MISMATCH);
        }
    }
}

TEST(Signature, PaddedSignatureOfTheSameDigestFails)
{
    const OpensslKey& openssl = opensslKey(512, 65537);
    const PublicKey key = openssl.publicKey();
    const auto digest = digestOf("abc");
    // Decrypting gives 00 01, 45 bytes of FF, 00 and then the digest. The low 16 bytes agree with
    // the comparand, and only the bytes above them make the check fail.
    const SignatureBlock signature = openssl.sign(digest.data(), digest.size(), RSA_PKCS1_PADDING);
    int16_t status = -99;
    EXPECT_EQ(check("abc", signature, key, status), SignatureVerdict::MISMATCH);
    EXPECT_EQ(status, MODEXP_OK);
}

TEST(Signature, UntrustedKeyFailsBeforeTheExponentiation)
{
    const OpensslKey& openssl = opensslKey(512, 65537);
    const PublicKey key = openssl.publicKey();
    const auto digest = digestOf("abc");
    const SignatureBlock signature = openssl.sign(digest.data(), digest.size(), RSA_NO_PADDING);

    // Another key of the same modulus, and the right modulus with another exponent.
    PublicKey otherExponent = key;
    // Turns the lowest byte from 0x01 into 0x03, so 65537 becomes 65539 under an unchanged
    // modulus.
    areaBytes(otherExponent.exponent)[0] ^= 2;
    const std::vector<TrustedKey> onlyTheOther = {trustedFrom(otherExponent)};

    NumberArea decrypted;
    std::memset(&decrypted, 0x77, sizeof decrypted);
    const NumberArea stale = decrypted;
    // A value other than the 0 expected below, which shows that the refusal sets the status
    // itself.
    int16_t status = -99;
    EXPECT_EQ(verifyComparand(comparandOf("abc"), decrypted, signature, key, onlyTheOther, status),
              SignatureVerdict::UNTRUSTED_KEY);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(compareNumberAreas(decrypted, stale), 0);  // nothing was computed

    // The matching entry comes second, behind one with the same modulus, so the search must go on
    // after a half match.
    const std::vector<TrustedKey> both = {trustedFrom(otherExponent), trustedFrom(key)};
    EXPECT_EQ(verifyComparand(comparandOf("abc"), decrypted, signature, key, both, status), SignatureVerdict::VALID);
}

TEST(Signature, OutOfRangeNumbersCannotBeDecrypted)
{
    const OpensslKey& openssl = opensslKey(512, 65537);
    const PublicKey key = openssl.publicKey();
    int16_t status = 0;

    // The modulus itself is the smallest number refused: a base has to be strictly below it.
    SignatureBlock aboveModulus = key.modulus;
    EXPECT_EQ(check("abc", aboveModulus, key, status), SignatureVerdict::UNDECRYPTABLE);
    EXPECT_EQ(status, MODEXP_BASE_TOO_LARGE);

    // A byte beyond the 512 bits of a stored value makes it a different, larger number.
    SignatureBlock highByte{};
    // Byte 100 stands for 2^800, above every 512-bit modulus.
    areaBytes(highByte)[100] = 1;
    EXPECT_EQ(check("abc", highByte, key, status), SignatureVerdict::UNDECRYPTABLE);
    EXPECT_EQ(status, MODEXP_BASE_TOO_LARGE);

    // A zero signature decrypts to zero, which is no digest.
    EXPECT_EQ(check("abc", SignatureBlock{}, key, status), SignatureVerdict::MISMATCH);
    EXPECT_EQ(status, MODEXP_OK);
}

TEST(Signature, TrustIsDecidedByTheNumbersNotTheBitCount)
{
    const OpensslKey& openssl = opensslKey(512, 65537);
    PublicKey key = openssl.publicKey();
    const TrustedKey trusted[] = {trustedFrom(key)};
    EXPECT_TRUE(isTrustedKey(key, trusted));
    key.modulusBits = 9999;
    EXPECT_TRUE(isTrustedKey(key, trusted));
    areaBytes(key.modulus)[159] = 1;  // the same low 64 bytes, a different number
    EXPECT_FALSE(isTrustedKey(key, trusted));
    // An empty list trusts nobody, not even the unchanged key.
    EXPECT_FALSE(isTrustedKey(openssl.publicKey(), {}));
}

TEST(Signature, TheModulusSizeComesFromItsValue)
{
    struct Case {
        std::size_t byte;  // the highest byte set, 0xFF: none
        uint8_t value;
        uint16_t bits;
    } cases[] = {{0xFF, 0, 0}, {0, 0x01, 1}, {63, 0x80, 512}, {63, 0xFF, 512}, {64, 0x01, 513}, {159, 0x80, 1280}};
    for (const Case& c : cases) {
        PublicKey key{};
        key.modulusBits = 777;  // what a container claims counts for nothing
        if (c.byte != 0xFF) {
            // A low byte is set as well, so that a count taken from the wrong end would stop here
            // and give 1.
            areaBytes(key.modulus)[0] = 0x01;
            areaBytes(key.modulus)[c.byte] = c.value;
        }
        EXPECT_EQ(modulusBitCount(key), c.bits) << c.byte;
    }
    EXPECT_EQ(modulusBitCount(opensslKey(512, 65537).publicKey()), 512);
}

}  // namespace
