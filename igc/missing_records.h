#pragma once
// A check that fails for want of records says so: a line after the fatal message when the
// file carries no signature, no key, or neither (all of their bytes zero, as they stay
// when no record fills them), so that such a file is told apart from one signed with a key
// that is not trusted or one whose data were changed.
#include <string>
#include <string_view>

#include "signature.h"
#include "texts.h"

// The line (code page 437, no line end) for the file `file`, whose signature and key the
// failed check used; empty when it carries both. With `taskSignature` the signature is
// named as the task's (a file that carries the task's signature beside the flight's).
std::string missingRecordsNote(const SignatureBlock& signature, const PublicKey& key, std::string_view file,
                               Language language, bool taskSignature = false);
