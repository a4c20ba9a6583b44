#pragma once
// After a file passed: what its name says that no signature covers. The explanation
// logverif prints is the name's, and a name can be changed freely where the signed data
// say nothing: the maker (the recorder's maker is D, DRV in the long form; no other maker's
// recorder signs these files), the date of a flight of the older form (its container does
// not carry the date) and the flight of the day of a flight without task (only the task
// carries it). Each is a warning, so that an explanation resting on the name alone is not
// taken for a checked one.
#include <string_view>
#include <vector>

#include "short_name.h"
#include "texts.h"
#include "verify.h"
#include "warnings.h"

// The warnings in the order other maker, unsigned date, unsigned flight of the day; the
// texts in the language given (code page 437, no line end), the name's control bytes
// escaped.
std::vector<Warning> unsignedNameWarnings(const FlightFileName& name, const SignedFacts& facts,
                                          std::string_view fileName, Language language = Language::GERMAN);
