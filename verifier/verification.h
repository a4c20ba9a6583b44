#pragma once
// The run of logverif from the reading of the open file to the verdict: the lines read
// and rebuilt, the flight check, the comparison of the flight lines, then, when the file
// carries a task, the task check and the comparison of the task lines. The program, the
// tests and the fuzz targets all go through it.
#include <span>
#include <string>
#include <string_view>

#include "console.h"
#include "signature.h"

#include "expected_lines.h"
#include "igc_file.h"
#include "igc_line_reader.h"
#include "short_name.h"
#include "texts.h"

struct Verdict {
    int exitCode = 0;           // EXIT_OK or the code the run ends with
    LineDifference difference;  // for codes 9 and 10 when both signatures held: the line
};

// The signatures are held against the `trusted` keys. With a console, the output of the
// run goes to its standard output as it happens, in the language given: the spinner and
// "OK" of the reading, each "Entschl\x81ssele Signatur: " with its status line, the OK
// messages and "Lese Aufgabe: OK". The fatal message is the caller's.
Verdict runVerification(VerifierState& state, ByteSource& source, std::span<const TrustedKey> trusted,
                        ConsoleSink* console, Language language = Language::GERMAN);

// After a file passed: a warning line in the language given (code page 437, no line end)
// when its name gives another date, serial number or flight of the day than the signed
// data (a file renamed or swapped); empty when they agree. The date is held against the
// signed one in the extended form only, the flight of the day only with a task.
std::string renamedFileWarning(const FlightFileName& name, const VerifierState& state, std::string_view fileName,
                               Language language = Language::GERMAN);
