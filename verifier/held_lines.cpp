#include "held_lines.h"

namespace {

// A comment line's text is never compared: only whether it holds a lone carriage return.
constexpr std::string_view COMMENT = "L";
constexpr std::string_view COMMENT_WITH_LONE_CARRIAGE_RETURN = "L\r.";
// One byte after the kept text makes a line cut again when it is read back.
constexpr char BEYOND_THE_KEPT_TEXT = '.';

void giveUp(HeldLines& held)
{
    held.complete = false;
    held.bytes.clear();
    held.fixRuns.clear();
}

}  // namespace

void holdLine(HeldLines& held, const IgcLine& line)
{
    if (!held.complete) return;
    const bool comment = !line.text.empty() && line.text[0] == 'L';
    std::string_view text = line.text;
    if (comment) text = line.loneCarriageReturn ? COMMENT_WITH_LONE_CARRIAGE_RETURN : COMMENT;
    const std::size_t added = text.size() + 1 + (line.lineEnd ? 2 : 0);
    if (held.bytes.size() + added > HELD_LINES_LIMIT) {
        giveUp(held);
        return;
    }
    held.bytes += text;
    if (line.cut && !comment) held.bytes += BEYOND_THE_KEPT_TEXT;
    if (line.lineEnd) held.bytes += "\r\n";
}

void startFixRun(HeldLines& held, std::size_t firstRecord, std::size_t count)
{
    if (!held.complete) return;
    if (firstRecord + count > FLIGHT_BUFFER_SLOTS || held.fixRuns.size() == HELD_RUNS_LIMIT) {
        giveUp(held);
        return;
    }
    held.fixRuns.push_back(
        {static_cast<uint32_t>(held.bytes.size()), static_cast<uint32_t>(firstRecord), static_cast<uint32_t>(count)});
}
