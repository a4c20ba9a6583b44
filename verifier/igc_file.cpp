/*
 * Drives the single pass over an IGC file. Runs of fix lines are taken in one go where possible;
 * any other line is read singly, held for the later comparison and then dispatched by its letter
 * to the flight, task or signature code. All of them write into the one VerifierState, and the
 * written task is derived from it after the last line read.
 */
#include "igc_file.h"

#include "field_scan.h"
#include "g_record.h"

namespace {

char upperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view withoutLeadingBlanks(std::string_view line)
{
    if (!line.empty() && line[0] != ' ' && line[0] != '\t') return line;
    std::size_t start = line.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view{} : line.substr(start);
}

void handleHRecord(VerifierState& state, std::string_view line)
{
    // The key is the four characters after the H; one shorter than that is compared as it stands.
    if (isTaskKey(textFromColumn(line, 2).substr(0, 4))) {
        handleTaskHRecord(state.task, line);
    } else {
        handleFlightHRecord(state.flight, line);
    }
}

}  // namespace

ReadStatus dispatchIgcLine(VerifierState& state, std::string_view line)
{
    // Fix lines are nearly every line of a flight.
    if (line.starts_with('B')) {
        handleBRecord(state.flight, line);
        return ReadStatus::OK;
    }
    // Handlers count columns from the record letter, so the blanks must go before the line is
    // passed on.
    line = withoutLeadingBlanks(line);
    if (line.empty()) return ReadStatus::UNKNOWN_RECORD;
    switch (upperCase(line[0])) {
        case 'A': handleARecord(state.flight, line); break;
        case 'B': handleBRecord(state.flight, line); break;
        case 'C': handleCRecord(state.task, line); break;
        case 'E': handleERecord(state.flight, line); break;
        case 'G': parseGRecord(line, state.flightSignature, state.taskSignature, state.key); break;
        case 'H': handleHRecord(state, line); break;
        case 'I': handleIRecord(state.flight, line); break;
        // Comment lines, and the letters the converter never writes: such a line rebuilds
        // nothing; the comparison with the written lines finds it where it does not belong.
        case 'D':
        case 'F':
        case 'J':
        case 'K':
        case 'L':
        case 'M': break;
        default: return ReadStatus::UNKNOWN_RECORD;
    }
    return ReadStatus::OK;
}

namespace {

ReadStatus readLines(VerifierState& state, ByteSource& source)
{
    LineBuffer buffer;
    while (true) {
        if (const std::size_t count = readWrittenFixLinesAt(state.flight, source)) {
            // The run's records are already counted here: with recordCount at 120 after a run of
            // 20, the first is record 100.
            holdFixLines(state.held, state.flight.recordCount - count, count);
            continue;
        }
        const std::optional<IgcLine> line = readIgcLine(buffer, source);
        if (!line) return ReadStatus::OK;
        // Held before dispatch, so a refused line is among the held lines too, and before the next
        // read can overwrite the buffer its text may lie in.
        holdLine(state.held, *line);
        if (dispatchIgcLine(state, line->text) != ReadStatus::OK) return ReadStatus::UNKNOWN_RECORD;
    }
}

}  // namespace

ReadStatus readIgcFile(VerifierState& state, ByteSource& source)
{
    const ReadStatus status = readLines(state, source);
    // Runs even when reading stopped early, so writtenTask then reflects the lines read so far.
    state.writtenTask = state.task.taskSeen ? writtenTaskOf(state.task.block) : emptyTaskState();
    return status;
}
