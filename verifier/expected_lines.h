#pragma once
// The file held against the lines the converter writes for the data rebuilt from it. A
// file passes only when every line other than a comment line (one beginning with "L") is,
// in order, the line written for the rebuilt data; line ends may be CR LF or LF alone.
// Where the format leaves the writer a choice, either form passes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "igc_file.h"
#include "igc_line_reader.h"
#include "texts.h"

enum class LineDifferenceKind : uint8_t {
    NONE,
    CHANGED,               // the line is not the one written there
    MISSING,               // the file ends where a written line follows
    EXTRA,                 // the written lines end where the file goes on
    LONE_CARRIAGE_RETURN,  // a carriage return that is not part of a line end
    NO_LINE_END,           // the written line, but the file ends without a line feed after it
};

struct LineDifference {
    LineDifferenceKind kind = LineDifferenceKind::NONE;
    uint32_t lineNumber = 0;  // counted from 1 over all lines of the file, comments included
    std::string expected;     // the written line, without its line end
};

// The lines compared: every one, or those of the flight part only (all but the task's H
// records and its C records).
enum class LineSelection : uint8_t { ALL, FLIGHT_PART };

// True for the lines of the task: C records and the task's H records.
bool isTaskLine(std::string_view line);

// The first difference between the selected lines of `file`, read into `state`, and the
// selected lines written for `state`. Where every line is compared and the lines are
// held (held_lines.h), the held lines stand for the file, which is not read again unless
// they differ; otherwise the file is read again from its first byte.
LineDifference compareWithWrittenLines(const VerifierState& state, std::span<const uint8_t> file,
                                       LineSelection selection);

// One line in the language given (code page 437, no line end) that names the line and
// what was written there, its control bytes escaped.
std::string describeDifference(const LineDifference& difference, Language language = Language::GERMAN);
