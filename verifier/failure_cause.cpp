#include "failure_cause.h"

#include "exit_codes.h"
#include "missing_records.h"

std::string failureCause(const Verdict& verdict, const VerifierState& state, std::string_view fileName,
                         Language language)
{
    if (verdict.difference.kind != LineDifferenceKind::NONE) return describeDifference(verdict.difference, language);
    // Code 10 comes only from the task check, every other code from the flight check (the
    // task check with a trusted key finds a missing task signature as a mismatch).
    if (verdict.exitCode == EXIT_TASK_CHANGED) {
        return missingRecordsNote(state.taskSignature, state.key, fileName, language, true);
    }
    return missingRecordsNote(state.flightSignature, state.key, fileName, language);
}
