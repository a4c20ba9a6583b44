#include "igc_file.h"

#include "field_scan.h"
#include "g_record.h"

namespace {

char upperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void handleHRecord(VerifierState& state, std::string_view line)
{
    if (isTaskKey(textFromColumn(line, 2).substr(0, 4))) {
        handleTaskHRecord(state.task, line);
    } else {
        handleFlightHRecord(state.flight, line);
    }
}

}  // namespace

int dispatchIgcLine(VerifierState& state, std::string_view line)
{
    if (line.empty()) return READ_UNKNOWN_RECORD;
    switch (upperCase(line[0])) {
    case 'A': handleARecord(state.flight, line); break;
    case 'B': handleBRecord(state.flight, line); break;
    case 'C': handleCRecord(state.task, line); break;
    case 'E': handleERecord(state.flight, line); break;
    case 'G': parseGRecord(line, state.flightSignature, state.taskSignature, state.key); break;
    case 'H': handleHRecord(state, line); break;
    case 'I': parseIRecord(state.flight, line); break;
    case 'L': break;  // comment lines may be added freely
    case 'D':
    case 'F':
    case 'J':
    case 'K':
    case 'M': handleMarkerLine(state.flight); break;
    default: return READ_UNKNOWN_RECORD;
    }
    return READ_OK;
}

int readIgcFile(VerifierState& state, IgcInput& input)
{
    LineBuffer buffer;
    while (auto line = readIgcLine(buffer, input)) {
        if (dispatchIgcLine(state, *line) != READ_OK) return READ_UNKNOWN_RECORD;
    }
    finishFlightStream(state.flight);
    // Task point records in a file without a header or task H record are not checked by
    // any task check; they belong to no file the converter writes.
    if (!state.task.taskSeen && state.task.orphanPointRecord) digestMarker(state.flight);
    return READ_OK;
}
