// The trusted-keys parser on any file text: no key longer than its area, and a key
// only from a line that has the key form.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "trusted_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string warnings;
    std::vector<TrustedKey> keys = parseTrustedKeys(text, "trusted-keys.txt", &warnings);

    // Each line parsed on its own gives the same keys, in the same order; a byte-order
    // mark before the first line is not part of it.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t lineKeys = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        TrustedKey key;
        if (parseTrustedKeyLine(line, key) == KeyLineStatus::OK) {
            if (lineKeys >= keys.size()) std::abort();
            if (compareNumberAreas(key.modulus, keys[lineKeys].modulus) != 0) std::abort();
            if (compareNumberAreas(key.exponent, keys[lineKeys].exponent) != 0) std::abort();
            ++lineKeys;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (lineKeys != keys.size()) std::abort();

    // Every parsed key is trusted once set, under its own numbers.
    for (const TrustedKey& trusted : keys) {
        PublicKey key{};
        key.modulus = trusted.modulus;
        key.exponent = trusted.exponent;
        if (!isTrustedKey(key, keys)) std::abort();
    }
    return 0;
}
