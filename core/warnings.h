#pragma once
// What a run says beside its verdict: a warning has a code a caller can act on and the
// German line (code page 437, no line end) the program prints for it on standard error.
#include <cstdint>
#include <string>
#include <string_view>

enum class WarningCode : uint8_t {
    RENAMED_FILE = 2,  // logverif: the name gives another date, serial number or flight of the day
    // logverif, for what the name says that no signature covers:
    OTHER_MAKER = 3,             // the name's maker letter or code is not the recorder's
    UNSIGNED_DATE = 4,           // a flight of the older form: its date is the name's only
    UNSIGNED_FLIGHT_NUMBER = 5,  // a flight without task: its flight of the day is the name's only
};

struct Warning {
    WarningCode code;
    std::string text;
};

// The code as machine-readable callers name it ("renamed_file", "other_maker",
// "unsigned_date", "unsigned_flight_number").
std::string_view warningCodeName(WarningCode code);
