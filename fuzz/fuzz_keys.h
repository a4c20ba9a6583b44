#pragma once
// The trusted keys every fuzz target runs with: the test key pairs of tests/data/keys
// (test data only), so that inputs built from the seed corpus reach the signature check.
#include <cstdio>
#include <string>

#include "dsf_builder.h"
#include "trusted_keys.h"

inline void trustTestKeys()
{
    std::string text;
    for (const char* name : {"test512-e65537", "test512-e3", "test1024-e65537", "test256-e65537"}) {
        text += dsf::trustedKeyLine(dsf::testKey(name));
        text += '\n';
    }
    setTrustedKeys(parseTrustedKeys(text, "fuzz", nullptr));
}

// The readers print progress and spinners on standard output; a fuzz run does not need
// them, and libFuzzer reports on standard error.
inline void silenceStandardOutput() { std::freopen("/dev/null", "w", stdout); }
