#include "expected_lines.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "console_output.h"
#include "field_scan.h"
#include "igc_writer.h"
#include "task_points.h"

namespace {

constexpr std::string_view WRITTEN_LINE_END = "\r\n";

// The comparison as the writer's sink: each written line is held against the next
// selected line of the file; the first difference ends it.
struct Comparison {
    ByteSource* source = nullptr;
    LineSelection selection = LineSelection::ALL;
    LineBuffer buffer{};
    uint32_t lineNumber = 0;
    LineDifference difference;
    // Comparing the held lines (held_lines.h): the runs of fix lines that stand among them
    // unwritten, the first run not taken whole yet and how many of its lines were taken.
    std::span<const HeldFixRun> heldRuns{};
    std::size_t nextRun = 0;
    std::size_t takenOfRun = 0;
};

bool found(const Comparison& c) { return c.difference.kind != LineDifferenceKind::NONE; }

void record(Comparison& c, LineDifferenceKind kind, uint32_t lineNumber, std::string_view expected)
{
    c.difference.kind = kind;
    c.difference.lineNumber = lineNumber;
    c.difference.expected.assign(expected);
}

bool isSelected(const Comparison& c, std::string_view line)
{
    return c.selection == LineSelection::ALL || !isTaskLine(line);
}

// True when a held fix line stands where the comparison reads next, or before it: reading
// on would pass it over, so the held lines cannot be compared as the file's. Recorded as
// a difference, which sends the comparison to the file itself.
bool heldFixLineIsNext(Comparison& c)
{
    if (c.nextRun >= c.heldRuns.size() || c.heldRuns[c.nextRun].place > c.source->position) return false;
    record(c, LineDifferenceKind::CHANGED, c.lineNumber + 1, {});
    return true;
}

// The next line of the file to compare: comment lines and unselected lines are passed
// over, but a comment line may not hold a lone carriage return either.
std::optional<IgcLine> nextComparedLine(Comparison& c)
{
    while (!heldFixLineIsNext(c)) {
        std::optional<IgcLine> line = readIgcLine(c.buffer, *c.source);
        if (!line) break;
        ++c.lineNumber;
        const bool comment = !line->text.empty() && line->text[0] == 'L';
        if (comment && line->loneCarriageReturn) {
            record(c, LineDifferenceKind::LONE_CARRIAGE_RETURN, c.lineNumber, {});
            return std::nullopt;
        }
        if (comment || !isSelected(c, line->text)) continue;
        return line;
    }
    return std::nullopt;
}

// Holds the next line of the file against the written line, or against either form
// where the writer had a choice (`alternative` not empty).
void compareNext(Comparison& c, std::string_view written, std::string_view alternative)
{
    if (found(c)) return;
    if (written.ends_with(WRITTEN_LINE_END)) written.remove_suffix(WRITTEN_LINE_END.size());
    if (alternative.ends_with(WRITTEN_LINE_END)) alternative.remove_suffix(WRITTEN_LINE_END.size());
    if (!isSelected(c, written) || heldFixLineIsNext(c)) return;
    // Nearly every line is the written one, where it stands in the block: no comment line
    // comes before it, and the text is the same.
    if (!written.starts_with('L') && readLineIfItIs(*c.source, written)) {
        ++c.lineNumber;
        return;
    }
    std::optional<IgcLine> line = nextComparedLine(c);
    if (found(c)) return;
    if (!line) {
        record(c, LineDifferenceKind::MISSING, c.lineNumber + 1, written);
        return;
    }
    const bool same = !line->cut && (line->text == written || (!alternative.empty() && line->text == alternative));
    if (!same && line->text.find('\r') != std::string_view::npos) {
        record(c, LineDifferenceKind::LONE_CARRIAGE_RETURN, c.lineNumber, written);
    } else if (!same) {
        record(c, LineDifferenceKind::CHANGED, c.lineNumber, written);
    } else if (!line->lineEnd) {
        record(c, LineDifferenceKind::NO_LINE_END, c.lineNumber, written);
    }
}

// The held fix lines of the records offered, where the comparison stands at them: each is
// the line written for its record, and it is taken as such.
std::size_t takeHeldLinesOfRun(Comparison& c, std::size_t first, std::size_t count)
{
    if (found(c) || c.nextRun >= c.heldRuns.size()) return 0;
    const HeldFixRun& run = c.heldRuns[c.nextRun];
    if (run.place != c.source->position || run.firstRecord + c.takenOfRun != first) return 0;
    const std::size_t taken = std::min<std::size_t>(count, run.count - c.takenOfRun);
    c.lineNumber += static_cast<uint32_t>(taken);
    c.takenOfRun += taken;
    if (c.takenOfRun == run.count) {
        ++c.nextRun;
        c.takenOfRun = 0;
    }
    return taken;
}

// The comparison as the writer's sink. It lends no room: each line is compared where it
// is written.
class ComparisonSink final : public IgcSink {
public:
    explicit ComparisonSink(Comparison& comparison) : comparison_(comparison) {}

private:
    bool writeLine(std::string_view bytes) override
    {
        compareNext(comparison_, bytes, {});
        return true;
    }
    bool writeChoiceLine(std::string_view written, std::string_view alternative) override
    {
        compareNext(comparison_, written, alternative);
        return true;
    }
    std::size_t holdsFixLines(std::size_t first, std::size_t count) override
    {
        return takeHeldLinesOfRun(comparison_, first, count);
    }

    Comparison& comparison_;
};

// The longest description: the longest written line and the words around it fit in it.
constexpr std::size_t DESCRIPTION_LIMIT = LINE_KEEP_LENGTH * 2 - 1;

}  // namespace

bool isTaskLine(std::string_view line)
{
    if (line.empty()) return false;
    return line[0] == 'C' || (line[0] == 'H' && isTaskKey(textFromColumn(line, 2).substr(0, 4)));
}

namespace {

// What the converter writes for the rebuilt data; `task` and `noTaskSignature` live as
// long as the content.
IgcContent writtenContent(const VerifierState& state, const TaskState& task, const SignatureBlock& noTaskSignature)
{
    IgcContent content;
    content.serialNumber = state.flight.serialNumber;
    content.flightDate = state.flight.flightDate;
    content.containerVersion = rebuiltContainerVersion(state.flight);
    const std::span<const FlightRecord> records = rebuiltFlightStream(state.flight).records;
    content.recordCount = static_cast<uint16_t>(records.size());
    content.flightBuffer = records;
    content.flightSignature = &state.flightSignature;
    content.taskSignature = state.task.taskSeen ? &state.taskSignature : &noTaskSignature;
    content.key = &state.key;
    content.task = &task;
    return content;
}

// Writes the lines for the rebuilt data into the comparison, then looks for a line after
// the last written one.
void compareAll(Comparison& comparison, const VerifierState& state)
{
    ComparisonSink sink(comparison);
    const TaskState& task = state.writtenTask;
    // Without a task the converter holds no task signature: its G records carry zeros.
    const SignatureBlock noTaskSignature{};
    // The rebuilt records are of the three kinds the writer writes.
    (void)writeIgcRecords(sink, writtenContent(state, task, noTaskSignature));
    if (!found(comparison) && nextComparedLine(comparison) && !found(comparison)) {
        record(comparison, LineDifferenceKind::EXTRA, comparison.lineNumber, {});
    }
}

// True when the held lines, with the held fix lines each in its place, are every line
// written for the rebuilt data: then the file is, as it was read.
bool heldLinesAreTheWrittenOnes(const VerifierState& state)
{
    if (!state.held.complete) return false;
    ByteSource held = sourceFromBytes(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(state.held.bytes.data()), state.held.bytes.size()));
    Comparison comparison;
    comparison.source = &held;
    comparison.heldRuns = state.held.fixRuns;
    compareAll(comparison, state);
    return !found(comparison) && comparison.nextRun == comparison.heldRuns.size();
}

// The file's bytes from the first and held against the written lines.
LineDifference compareTheFile(const VerifierState& state, std::span<const uint8_t> file, LineSelection selection)
{
    ByteSource source = sourceFromBytes(file);
    Comparison comparison;
    comparison.source = &source;
    comparison.selection = selection;
    compareAll(comparison, state);
    return comparison.difference;
}

}  // namespace

LineDifference compareWithWrittenLines(const VerifierState& state, std::span<const uint8_t> file,
                                       LineSelection selection)
{
    if (selection == LineSelection::ALL && heldLinesAreTheWrittenOnes(state)) return {};
    return compareTheFile(state, file, selection);
}

std::string describeDifference(const LineDifference& difference, Language language)
{
    const Texts& texts = textsFor(language);
    const auto number = static_cast<unsigned>(difference.lineNumber);
    // A task text rebuilt from the file may hold any byte; on the console it is shown, not obeyed.
    const std::string expected = escapeControlBytes(difference.expected);
    const auto length = static_cast<int>(expected.size());
    std::string text;
    switch (difference.kind) {
        case LineDifferenceKind::NONE: return {};
        case LineDifferenceKind::CHANGED:
            text = formatText(texts.differentLine, number, length, expected.data());
            break;
        case LineDifferenceKind::MISSING: text = formatText(texts.missingLine, number, length, expected.data()); break;
        case LineDifferenceKind::EXTRA: text = formatText(texts.extraLine, number); break;
        case LineDifferenceKind::LONE_CARRIAGE_RETURN: text = formatText(texts.loneCarriageReturn, number); break;
        case LineDifferenceKind::NO_LINE_END: text = formatText(texts.noLineEnd, number); break;
    }
    if (text.size() > DESCRIPTION_LIMIT) text.resize(DESCRIPTION_LIMIT);
    return text;
}
