#pragma once
// What the comparison with the written lines needs of a file, kept from its one reading,
// so that the file is read once: every line as readIgcLine gives it, written again in a
// form that reads back as the same line (a comment line shortened to its letter, a line
// longer than any written one cut short but still too long), and nothing in place of the
// fix lines read in one go (readWrittenFixLinesAt). Such a fix line is exactly the line
// written for the record it gave, so its place among the held lines is kept with the
// record instead of its text, for a run of such lines at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flight_record.h"
#include "igc_line_reader.h"

// A file whose held lines would take more, or more runs of fix lines, is compared by
// reading it again.
constexpr std::size_t HELD_LINES_LIMIT = 64 * 1024;
constexpr std::size_t HELD_RUNS_LIMIT = 4096;

// Fix lines read in one go, one after the other, of the records from `firstRecord` on:
// they stood before the held byte at `place`.
struct HeldFixRun {
    uint32_t place = 0;
    uint32_t firstRecord = 0;
    uint32_t count = 0;
};

struct HeldLines {
    std::string bytes;  // the lines, each ended by CR LF but a last one without a line feed
    std::vector<HeldFixRun> fixRuns;
    bool complete = true;  // false once the lines would have taken more than the limits
};

void holdLine(HeldLines& held, const IgcLine& line);

// A run of its own for the fix lines of the `count` records from `firstRecord` on
// (holdFixLines).
void startFixRun(HeldLines& held, std::size_t firstRecord, std::size_t count);

// The fix lines read in one go for the `count` records from `firstRecord` on of the
// rebuilt records; a record beyond them (one not kept) makes the lines incomplete. Inline
// for the common case, the lines that go on the last run.
inline void holdFixLines(HeldLines& held, std::size_t firstRecord, std::size_t count)
{
    if (held.complete && !held.fixRuns.empty() && firstRecord + count <= FLIGHT_BUFFER_SLOTS) {
        HeldFixRun& last = held.fixRuns.back();
        if (last.place == held.bytes.size() && last.firstRecord + last.count == firstRecord) {
            last.count += static_cast<uint32_t>(count);
            return;
        }
    }
    startFixRun(held, firstRecord, count);
}
