#pragma once
// The G records: the two signatures and the public key, 32 bytes a line in hexadecimal,
// least significant byte first.
#include <string_view>

#include "signature.h"

enum class GRecordStatus : int8_t {
    OK = 0,
    NO_COLON = -1,
    UNKNOWN_TAG = -2,
};

constexpr std::size_t G_RECORD_BYTES = 32;

// Reads the bytes of one G record (the line as read, its letter in column 1) into its
// area. A byte is written only when the line has both of its hexadecimal digits; the
// bytes of a shorter line keep what they held.
GRecordStatus parseGRecord(std::string_view line, SignatureBlock& flightSignature, SignatureBlock& taskSignature,
                 PublicKey& key);
