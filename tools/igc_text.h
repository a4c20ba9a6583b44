#pragma once
// What of an IGC text logverif's promise is about: its lines without their line ends
// (CR LF or LF alone), comment lines (beginning with "L") left out. A file passes only
// when these are the lines logtrans writes for the signed data, so two files that both
// pass for the same signed data have the same significant lines. Kept apart from the
// programs' code, as the independent side of the tests and the fuzz target that check it.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> significantLines(std::string_view text);
