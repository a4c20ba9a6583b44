#pragma once
// What an IGC file written by logtrans says, line by line, in the terms of the format
// rather than of the verifier's code: the fields each record carries at its fixed
// columns, numbers by value, letters as they stand. Text the format leaves free (L lines,
// the manufacturer name after the serial number, the text after an E line's code, the
// H records whose key does not begin with F) is left out. Two files that verify alike
// must say the same; an altered file that passes while it says something else would
// be a verdict of "not changed" for changed data.
#include <string>
#include <vector>

std::vector<std::string> igcMeaning(const std::string& text);

// True when `changed` says what `original` says. A number field of `changed` that holds
// no digit makes no claim and stands for any value.
bool sameMeaning(const std::vector<std::string>& original, const std::vector<std::string>& changed);
