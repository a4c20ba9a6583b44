#pragma once
// The trusted keys every fuzz target runs with: the test key pairs of tests/data/keys
// (test data only), so that inputs built from the seed corpus reach the signature check.
#include <string>
#include <vector>

#include "dsf_builder.h"
#include "trusted_keys.h"

// The test keys' lines, as a trusted-keys file holds them.
inline std::string testKeysText()
{
    std::string text;
    for (const char* name : {"test512-e65537", "test512-e3", "test1024-e65537", "test256-e65537"}) {
        text += dsf::trustedKeyLine(dsf::testKey(name));
        text += '\n';
    }
    return text;
}

inline const std::vector<TrustedKey>& testKeys()
{
    static const std::vector<TrustedKey> keys = parseTrustedKeys(testKeysText(), "fuzz", nullptr);
    return keys;
}
