#pragma once
// The G records: the two signatures and the public key, 32 bytes a line in hexadecimal,
// least significant byte first.
#include <string_view>

#include "signature.h"

constexpr std::size_t G_RECORD_BYTES = 32;

// Reads the bytes of one G record (the line as read, its letter in column 1) into its
// area. A byte is written only when the line has both of its hexadecimal digits; the
// bytes of a shorter line keep what they held. A line without a colon or with a tag of
// none of the eight records carries nothing; like any line of another form, the
// comparison with the written lines finds it.
void parseGRecord(std::string_view line, SignatureBlock& flightSignature, SignatureBlock& taskSignature,
                  PublicKey& key);
