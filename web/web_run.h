#pragma once
// What the web module does for one call of its JavaScript side: logverif's or logtrans's
// run on bytes the caller holds, with the key file's text the caller holds, collected
// instead of printed. The console bytes are the programs' own: the banner, the name's
// check, the key file's warnings, then the library's run, in the programs' order. The
// module keeps nothing between calls, so one instance serves every call of a page.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "texts.h"

// The key file as the caller read it: its name (the warnings name it) and its text; no
// text when there is no key file at all.
struct KeyFileText {
    std::string_view name;
    std::optional<std::string_view> text;
};

// The fixes of a file that passed, one column per field, so that the JavaScript side
// takes each as one typed array.
struct FixColumns {
    std::vector<uint32_t> secondsOfDay;
    std::vector<double> latitude;
    std::vector<double> longitude;
    std::vector<int16_t> pressureAltitude;
    std::vector<int16_t> gpsAltitude;  // 0 where the flight has none (FIX_HAS_GPS_ALTITUDE clear)
    std::vector<uint8_t> flags;        // FIX_VALID, FIX_EVENT_MARK, FIX_HAS_GPS_ALTITUDE
};
constexpr uint8_t FIX_VALID = 1;
constexpr uint8_t FIX_EVENT_MARK = 2;
constexpr uint8_t FIX_HAS_GPS_ALTITUDE = 4;

// The signed task's points, which the verdict's JSON then leaves out, one column per field:
// the JavaScript side takes the coordinates as typed arrays and the texts in one piece, and
// puts the points into the verdict as logverif --json writes them.
struct TaskPointColumns {
    std::vector<double> latitude;  // NaN where the verdict has null
    std::vector<double> longitude;
    std::string texts;                // each point's name and then its role, in UTF-8, one after the other
    std::vector<uint32_t> textUnits;  // the UTF-16 code units of each of those texts, two per point
};

struct WebRun {
    int exitCode = 0;
    std::string out;                 // standard output, code page 437
    std::string err;                 // standard error, code page 437
    std::string json;                // verify: the verdict's JSON in ASCII only, its task's points left out;
                                     // convert: {"igc_name", "warnings"}
    std::string explanation;         // verify: the name's explanation (code page 437), empty for a name of no form
    std::optional<std::string> igc;  // convert: the IGC file, when one was written
    FixColumns fixes;                // verify with fixes asked for, of a file that passed
    TaskPointColumns taskPoints;     // verify: the signed task's points, which `json` leaves out
};

struct WebVerifyCall {
    std::string_view fileName;
    std::string_view bytes;
    KeyFileText keys;
    bool withFixes = false;
    Language language = Language::GERMAN;  // of the console text
};

struct WebConvertCall {
    std::string_view argument;  // the flight container's name
    std::string_view flight;
    std::optional<std::string_view> task;  // none: no task container beside the flight's
    std::string_view taskName;             // the name the task container has; empty: the derived one
    KeyFileText keys;
    Language language = Language::GERMAN;  // of the console text
};

// logverif on one IGC file.
WebRun verifyForWeb(const WebVerifyCall& call);

// logtrans on one flight container and its task container.
WebRun convertForWeb(const WebConvertCall& call);
