#pragma once
// What the comparison with the written lines needs of a file, kept from its one reading,
// so that the file is read once: every line as readIgcLine gives it, written again in a
// form that reads back as the same line (a comment line shortened to its letter, a line
// longer than any written one cut short but still too long), and nothing in place of the
// fix lines read in one go (readWrittenFixLineAt). Such a fix line is exactly the line
// written for the record it gave, so its place among the held lines is kept with the
// record (FlightReading::fixLinePlaces) instead of its text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "igc_line_reader.h"

// The place of a record whose fix line was not read in one go, or of any line once the
// lines are not held.
constexpr uint32_t NOT_HELD = UINT32_MAX;

// A file whose held lines would take more is compared by reading it again.
constexpr std::size_t HELD_LINES_LIMIT = 64 * 1024;

struct HeldLines {
    std::string bytes;     // the lines, each ended by CR LF but a last one without a line feed
    bool complete = true;  // false once the lines would have taken more than HELD_LINES_LIMIT
};

void holdLine(HeldLines& held, const IgcLine& line);

// Where the next line goes among the held lines: a fix line read in one go stands there.
// NOT_HELD once the lines are not complete.
uint32_t nextHeldPlace(const HeldLines& held);
