#pragma once
// The line that follows logverif's fatal message when it can say why the check failed: the
// line of the file that is not the one written (both signatures held), else what the file
// lacks for the check that failed (no signature, no key).
#include <string>
#include <string_view>

#include "igc_file.h"
#include "texts.h"
#include "verification.h"

// Code page 437, no line end; empty when there is nothing to say. `fileName` is the file
// the run read into `state`.
std::string failureCause(const Verdict& verdict, const VerifierState& state, std::string_view fileName,
                         Language language);
