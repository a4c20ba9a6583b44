#include "igc_writer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console.h"
#include "fix_line.h"
#include "fixed_fields.h"

namespace {

// The longest line is a G record (69 characters) or an H record with a 40-character slot;
// a serial number of ten digits or a wide altitude makes a line longer, never this long.
constexpr std::size_t LINE_BUFFER = 128;

using LineBuffer = char[LINE_BUFFER];

void sendLine(IgcSink& sink, FieldLine& line)
{
    appendText(line, "\r\n");
    sink.write(lineText(line));
}

// A line of fixed text and fields that `append` adds with the fixed-field helpers, ended
// by CR LF: what snprintf into the line buffer writes for the conversion each helper
// names, without the formatter.
template <typename Append>
void writeFieldLine(IgcSink& sink, std::string_view text, Append&& append)
{
    LineBuffer buffer;
    FieldLine line = fieldLineIn(buffer);
    appendText(line, text);
    append(line);
    sendLine(sink, line);
}

// The fixed text and a slot's text, as snprintf writes "%s%.*s\r\n" into the line buffer
// (cut there), without the formatter: a slot's text ends at its first NUL.
void writeSlotRecord(IgcSink& sink, std::string_view prefix, const TaskBlock& block, int slot)
{
    char line[LINE_BUFFER];
    std::size_t length = 0;
    for (const std::string_view part : {prefix, slotText(block, slot), std::string_view("\r\n")}) {
        const std::size_t taken = std::min(part.size(), sizeof line - 1 - length);
        std::memcpy(line + length, part.data(), taken);
        length += taken;
    }
    sink.write(std::string_view(line, length));
}

}  // namespace

void writeTaskHeaderRecords(IgcSink& sink, const TaskBlock& block)
{
    writeSlotRecord(sink, "HFPLTPILOT:", block, SLOT_PILOT);
    writeSlotRecord(sink, "HFGTYGLIDERTYPE:", block, SLOT_GLIDER_TYPE);
    writeSlotRecord(sink, "HFCCLCOMPETITIONCLASS:", block, SLOT_COMPETITION_CLASS);
    writeSlotRecord(sink, "HFGIDGLIDERID:", block, SLOT_GLIDER_ID);
    writeSlotRecord(sink, "HFTOTTYPEOFTASK:", block, SLOT_TASK_TYPE);
    writeSlotRecord(sink, "HFTOSTYPEOFSTART:", block, SLOT_START_TYPE);
    writeFieldLine(sink, "HFFNOFLIGHTNO:", [&](FieldLine& line) { appendDecimal(line, block.flightNumber, 0); });
    const uint16_t firmware = block.firmwareVersion;
    writeFieldLine(sink, "HFRFWFIRMWAREVERSION:", [firmware](FieldLine& line) {
        appendDecimal(line, firmware & 0xFF, 0);
        appendChar(line, '.');
        appendDecimal(line, firmware >> 8, 0);
    });
}

namespace {

void writeHeaderRecords(IgcSink& sink, const IgcContent& input)
{
    writeFieldLine(sink, "ADRV", [&](FieldLine& line) {
        appendDecimal(line, static_cast<long>(input.serialNumber), 5);
        appendText(line, "Dravinko Variometer GmbH");
    });
    if (isExtendedForm(input.containerVersion)) {
        writeFieldLine(sink, "HFDTE", [&](FieldLine& line) {
            appendDecimal(line, input.flightDate.day, 2);
            appendDecimal(line, input.flightDate.month, 2);
            appendDecimal(line, static_cast<unsigned>(input.flightDate.year) % 100, 2);
        });
        if (input.task != nullptr && input.task->taskPresent) {
            writeTaskHeaderRecords(sink, input.task->block);
        } else {
            sink.write("HPPLTPILOT:\r\n");
            sink.write("HPGTYGLIDERTYPE:\r\n");
            sink.write("HPGIDGLIDERID:\r\n");
        }
        writeFieldLine(sink, "HFDTM", [](FieldLine& line) {
            appendUnsigned(line, WRITTEN_GPS_DATUM, 3);
            appendText(line, "GPSDATUM: WGS-84");
        });
        sink.write("I023637REX3838EON\r\n");
    } else {
        sink.write("I013132GSU\r\n");
    }
}

// The per-record lines are built with the fixed-field helpers rather than printf: they
// are most of the file, and each helper writes exactly what the conversion in its comment
// would ("%02d", "%05u", ...), so the text is the same.

// "%02d%02d%02d"
void appendTime(FieldLine& line, uint8_t hours, uint8_t minutes, uint8_t seconds)
{
    appendDecimal(line, hours, 2);
    appendDecimal(line, minutes, 2);
    appendDecimal(line, seconds, 2);
}

// Columns 8 to 30 of a B line: "%02d%05u%c%03d%05u%c%c%05d", position, letters and the
// pressure altitude.
void appendPositionColumns(FieldLine& line, const FixRecord& f)
{
    appendDecimal(line, f.latDegrees, 2);
    appendUnsigned(line, f.latMinutes, 5);
    appendChar(line, latitudeLetter(f.flags));
    appendDecimal(line, f.lonDegrees, 3);
    appendUnsigned(line, f.lonMinutes, 5);
    appendChar(line, longitudeLetter(f.flags));
    appendChar(line, validityLetter(f.flags));
    appendDecimal(line, f.pressureAltitude, 5);
}

// Columns 8 to 38 of an extended B line: position, letters, both altitudes ("%05d"),
// extension value ("%02d") and EON letter.
void appendExtendedFixColumns(FieldLine& line, const FixRecord& f)
{
    appendPositionColumns(line, f);
    appendDecimal(line, f.gpsAltitude, 5);
    appendDecimal(line, extensionValue(f.flags), 2);
    appendChar(line, eonLetter(f.flags));
}

constexpr char NO_POSITION_COLUMNS[] = "0000000N00000000EV000000000000N";

// The fix line field by field, for a value wider than its column or negative. Kept out of
// writeFixLine so that the common case does not carry its set-up.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void writeFixLineByFields(IgcSink& sink, const FixRecord& f, bool extended)
{
    LineBuffer buffer;
    FieldLine line = fieldLineIn(buffer);
    appendChar(line, 'B');
    appendTime(line, f.hours, f.minutes, f.seconds);
    if (extended) {
        appendExtendedFixColumns(line, f);
    } else {
        appendPositionColumns(line, f);
        appendDecimal(line, extensionValue(f.flags), 2);
    }
    sendLine(sink, line);
}

// Inline in the loop over the records, where it is nearly every line for a sink that
// lends no room.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void
writeFixLine(IgcSink& sink, const FixRecord& f, bool extended)
{
    LineBuffer buffer;
    std::size_t length = 0;
    if (formatOneGoFixLine(buffer, f, extended, length)) {
        sink.write(std::string_view(buffer, length));
        return;
    }
    writeFixLineByFields(sink, f, extended);
}

// "E%02d%02d%02dPEVFoto-Markierung" (extended form) or "...MRK..." (older form).
void writePhotoMarkLine(IgcSink& sink, const FixRecord& f, bool extended)
{
    LineBuffer buffer;
    FieldLine line = fieldLineIn(buffer);
    appendChar(line, 'E');
    appendTime(line, f.hours, f.minutes, f.seconds);
    appendText(line, extended ? "PEVFoto-Markierung" : "MRKFoto-Markierung");
    sendLine(sink, line);
}

bool isFix(const FlightRecord& record)
{
    uint16_t kind = recordKind(record);
    return kind == RECORD_FIX || kind == RECORD_PHOTO_MARK;
}

// The B line after a switch event: the event's time and the neighbour's position, always
// in the extended form; without a fix as neighbour every number is 0.
void writeSwitchFixLine(IgcSink& sink, const SwitchRecord& event, const FlightRecord* neighbour)
{
    LineBuffer buffer;
    FieldLine line = fieldLineIn(buffer);
    appendChar(line, 'B');
    appendTime(line, event.eventHours, event.eventMinutes, event.eventSeconds);
    if (neighbour != nullptr && isFix(*neighbour)) {
        appendExtendedFixColumns(line, fixView(*neighbour));
    } else {
        appendText(line, NO_POSITION_COLUMNS);
    }
    sendLine(sink, line);
}

// "E%02d%02d%02d%s%02d%02d%02dFR %s": time, code, the three stamps and the text.
void writeSwitchEvent(IgcSink& sink, const SwitchRecord& event, const char* code, const char* text)
{
    LineBuffer buffer;
    FieldLine line = fieldLineIn(buffer);
    appendChar(line, 'E');
    appendTime(line, event.eventHours, event.eventMinutes, event.eventSeconds);
    appendText(line, code);
    appendTime(line, event.switchStamp1, event.switchStamp2, event.switchStamp3);
    appendText(line, "FR ");
    appendText(line, text);
    sendLine(sink, line);
}

// The tag, then 32 bytes as "%02X".
void writeSignatureRecords(IgcSink& sink, const char* tag, const NumberArea& number, std::size_t from)
{
    LineBuffer buffer;
    FieldLine line = fieldLineIn(buffer);
    appendText(line, tag);
    const uint8_t* bytes = areaBytes(number);
    for (std::size_t i = from; i < from + 32; ++i) appendHexByte(line, bytes[i]);
    sendLine(sink, line);
}

void writeGRecords(IgcSink& sink, const IgcContent& input)
{
    writeSignatureRecords(sink, "GMD1:", *input.flightSignature, 0);
    writeSignatureRecords(sink, "GMD2:", *input.flightSignature, 32);
    writeSignatureRecords(sink, "GMD3:", *input.taskSignature, 0);
    writeSignatureRecords(sink, "GMD4:", *input.taskSignature, 32);
    writeSignatureRecords(sink, "GPE1:", input.key->exponent, 0);
    writeSignatureRecords(sink, "GPE2:", input.key->exponent, 32);
    writeSignatureRecords(sink, "GPN1:", input.key->modulus, 0);
    writeSignatureRecords(sink, "GPN2:", input.key->modulus, 32);
}

// A line that is text: no control byte before its CR LF, and a CR LF at its end.
bool isTextLine(std::string_view line)
{
    return line.ends_with("\r\n") && std::none_of(line.begin(), line.end() - 2,
                                                  [](char c) { return isControlByte(static_cast<unsigned char>(c)); });
}

}  // namespace

bool taskRecordsAreText(const TaskState& task)
{
    bool allText = true;
    LineHandlerSink sink([&allText](std::string_view line) {
        allText = allText && isTextLine(line);
        return true;
    });
    writeTaskHeaderRecords(sink, task.block);
    writeTaskRecords(sink, task);
    return allText;
}

uint16_t thousandthsOfMinute(uint8_t minutes, uint8_t seconds)
{
    return static_cast<uint16_t>(minutes * 1000u + seconds * 50u / 3u);
}

void writeTaskPointLine(IgcSink& sink, const TaskState& task, int index)
{
    const TaskPoint& p = task.points[index];
    const std::string_view wholeName(p.pointName, POINT_NAME_LENGTH);
    const std::string_view name = wholeName.substr(0, wholeName.find('\0'));
    char lines[2][LINE_BUFFER];
    // "C%02d%05u%c%03d%05u%c%05d%s\r\n" with the fixed-field helpers, cut where snprintf
    // into the line buffer would cut it.
    const auto render = [&](char* buffer, char latHem, char lonHem) {
        FieldLine line = fieldLineIn(std::span<char>(buffer, LINE_BUFFER - 1));
        appendChar(line, 'C');
        appendDecimal(line, p.latDeg, 2);
        appendUnsigned(line, thousandthsOfMinute(p.latMin, p.latSec), 5);
        appendChar(line, latHem);
        appendDecimal(line, p.lonDeg, 3);
        appendUnsigned(line, thousandthsOfMinute(p.lonMin, p.lonSec), 5);
        appendChar(line, lonHem);
        appendDecimal(line, p.pointNumber, 5);
        appendText(line, name);
        appendText(line, "\r\n");
        return lineText(line);
    };
    const std::string_view written =
        render(lines[0], p.latHem == '\0' ? 'N' : p.latHem, p.lonHem == '\0' ? 'E' : p.lonHem);
    if (p.latHem != '\0' && p.lonHem != '\0') {
        sink.write(written);
        return;
    }
    sink.writeChoice(written, render(lines[1], p.latHem, p.lonHem));
}

void writeTaskRecords(IgcSink& sink, const TaskState& task)
{
    // "C%02d%02d%02d%02d%02d%02d%02d%02d%02d%04d%02d%s\r\n": the declaration's date and time
    // and the task number as zeros, the count of turn points, then "Flug-Aufgabe".
    writeFieldLine(sink, "C0000000000000000000000", [&task](FieldLine& line) {
        appendDecimal(line, task.turnPointCount, 2);
        appendText(line, "Flug-Aufgabe");
    });
    writeTaskPointLine(sink, task, TASK_POINT_TAKEOFF);
    writeTaskPointLine(sink, task, TASK_POINT_START);
    int lastTurnPoint =
        std::min<int>(task.turnPointCount + TASK_POINT_FIRST_TURN - 1, TASK_POINT_FIRST_TURN + TURN_POINT_SLOTS - 1);
    for (int index = TASK_POINT_FIRST_TURN; index <= lastTurnPoint; ++index) writeTaskPointLine(sink, task, index);
    writeTaskPointLine(sink, task, TASK_POINT_FINISH);
    writeTaskPointLine(sink, task, TASK_POINT_FINISH);
}

namespace {

// True when the sink took the fix line of the record at `index` as written.
bool sinkHoldsFixLine(IgcSink& sink, std::size_t index) { return sink.takeHeldFixLines(index, 1) == 1; }

// The index after the fixes from `first` on: four records at a time while all four are
// fixes (the kind of a fix is 0), then one by one.
std::size_t endOfFixes(std::span<const FlightRecord> records, std::size_t first)
{
    static_assert(RECORD_FIX == 0);
    while (records.size() - first >= 4 && (recordKind(records[first]) | recordKind(records[first + 1]) |
                                           recordKind(records[first + 2]) | recordKind(records[first + 3])) == 0) {
        first += 4;
    }
    while (first < records.size() && recordKind(records[first]) == RECORD_FIX) ++first;
    return first;
}

}  // namespace

WriteStatus writeIgcRecords(IgcSink& sink, const IgcContent& input)
{
    const bool extended = isExtendedForm(input.containerVersion);
    writeHeaderRecords(sink, input);
    if (input.task != nullptr && input.task->taskPresent) writeTaskRecords(sink, *input.task);

    const std::size_t count = std::min<std::size_t>(input.recordCount, input.flightBuffer.size());
    const std::span<const FlightRecord> records = input.flightBuffer.first(count);
    ProgressSpinner spinner;
    spinner.console = input.progress;
    std::size_t fixesEnd = 0;  // records [i, fixesEnd) are fixes
    for (std::size_t i = 0; i < count; ++i) {
        advanceSpinner(spinner, static_cast<uint32_t>(i));
        const FlightRecord& record = records[i];
        if (recordKind(record) == RECORD_FIX) {
            const std::span<char> room = sink.room(FIX_LINE_ROOM);
            if (!room.empty()) {
                std::size_t length = 0;
                const std::size_t written = formatOneGoFixLines(records.subspan(i), extended, room, length);
                sink.commit(length);
                if (written > 0) {
                    advanceSpinnerOver(spinner, static_cast<uint32_t>(i + 1), static_cast<uint32_t>(written - 1));
                    i += written - 1;
                    continue;
                }
            } else if (!sink.failed()) {
                if (fixesEnd <= i) fixesEnd = endOfFixes(records, i);
                const std::size_t held = sink.takeHeldFixLines(i, fixesEnd - i);
                if (held > 0) {
                    i += held - 1;  // the spinner is not shown for a sink that holds lines
                    continue;
                }
            }
        }
        switch (recordKind(record)) {
            case RECORD_FIX: writeFixLine(sink, fixView(record), extended); break;
            case RECORD_PHOTO_MARK: {
                FixRecord f = fixView(record);
                writePhotoMarkLine(sink, f, extended);
                if (!sinkHoldsFixLine(sink, i)) writeFixLine(sink, f, extended);
                break;
            }
            case RECORD_SWITCH: {
                SwitchRecord event = switchView(record);
                if (event.switchState == SWITCH_ON) {
                    writeSwitchEvent(sink, event, "PON", "eingeschaltet");
                    writeSwitchFixLine(sink, event, i + 1 < count ? &records[i + 1] : nullptr);
                } else if (event.switchState == SWITCH_OFF) {
                    writeSwitchEvent(sink, event, "POF", "ausgeschaltet");
                    writeSwitchFixLine(sink, event, i > 0 ? &records[i - 1] : nullptr);
                }
                break;
            }
            default: return WriteStatus::UNKNOWN_RECORD;
        }
    }
    writeGRecords(sink, input);
    return WriteStatus::WRITTEN;
}
