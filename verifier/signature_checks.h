#pragma once
// The two checks of an IGC file: the flight stream against the flight signature and the
// rebuilt task block against the task signature, both with the key from the G records.
#include <cstdint>

#include "flight_stream.h"
#include "igc_file.h"
#include "md5.h"
#include "signature.h"

// Connects the flight stream to a running MD5 state.
StreamSink md5Sink(Md5Context& context);

// Zeroes the comparand and finishes `context` into it.
void finishDigest(NumberArea& comparand, Md5Context& context);

// Completes the tail of the rebuilt block from the flight's date and serial number,
// digests its 956 bytes with a fresh MD5 state (and the marker after them when the task
// records are not the set the converter writes) and leaves the digest in the comparand.
void digestTaskBlock(VerifierState& state, Md5Context& context, NumberArea& comparand);

// The outcome of one signature check after the key was found trusted.
struct SignatureOutcome {
    int16_t status = 0;  // of the modular exponentiation; 0: decrypted
    bool matches = false;
};

SignatureOutcome checkSignature(const NumberArea& comparand, const SignatureBlock& signature, const PublicKey& key,
                                NumberArea& decrypted);
