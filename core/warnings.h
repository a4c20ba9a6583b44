#pragma once
// What a run says beside its verdict: a warning has a code a caller can act on and the
// German line (code page 437, no line end) the program prints for it on standard error.
#include <cstdint>
#include <string>
#include <string_view>

enum class WarningCode : uint8_t {
    RENAMED_FILE = 2,  // logverif: the name gives another date, serial number or flight of the day
};

struct Warning {
    WarningCode code;
    std::string text;
};

// The code as machine-readable callers name it ("renamed_file").
std::string_view warningCodeName(WarningCode code);
