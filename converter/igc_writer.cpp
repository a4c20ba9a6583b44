#include "igc_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console.h"

namespace {

// The longest line is a G record (69 characters) or an H record with a 40-character slot;
// a serial number of ten digits or a wide altitude makes a line longer, never this long.
constexpr std::size_t LINE_BUFFER = 128;

#if defined(__GNUC__)
// Lets the compiler check the arguments against the format; sink counts as parameter 1, so the
// format is 2.
__attribute__((format(printf, 2, 3)))
#endif
void writeLine(IgcSink& sink, const char* format, ...)
{
    char line[LINE_BUFFER];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length < 0) {
        sink.failed = true;
        return;
    }
    // vsnprintf returns the length the full text would have had, so it is capped at the 127
    // characters the buffer can hold.
    sinkWrite(sink, std::string_view(line, std::min(static_cast<std::size_t>(length), sizeof line - 1)));
}

// A slot text as the H record carries it: up to its terminator, at most 40 characters.
std::string_view slotText(const TaskBlock& block, int slot)
{
    const char* text = block.slots[slot];
    // The search is bounded by the slot length, because a text that fills its slot has no
    // terminator.
    return {text, static_cast<std::size_t>(std::find(text, text + SLOT_TEXT_LENGTH, '\0') - text)};
}

void writeSlotRecord(IgcSink& sink, const char* prefix, const TaskBlock& block, int slot)
{
    std::string_view text = slotText(block, slot);
    writeLine(sink, "%s%.*s\r\n", prefix, static_cast<int>(text.size()), text.data());
}

void writeHeaderRecords(IgcSink& sink, const IgcInput& input)
{
    writeLine(sink, "ADRV%05ldDravinko Variometer GmbH\r\n", static_cast<long>(input.serialNumber));
    if (isExtendedForm(input.containerVersion)) {
        // Only the last two digits of the year are written: 1995 gives 95.
        writeLine(sink, "HFDTE%02d%02d%02d\r\n", input.flightDate.day, input.flightDate.month,
                  static_cast<unsigned>(input.flightDate.year) % 100);
        if (input.task != nullptr && input.task->taskPresent) {
            const TaskState& task = *input.task;
            const TaskBlock& block = task.block;
            writeSlotRecord(sink, "HFPLTPILOT:", block, SLOT_PILOT);
            writeSlotRecord(sink, "HFGTYGLIDERTYPE:", block, SLOT_GLIDER_TYPE);
            writeSlotRecord(sink, "HFCCLCOMPETITIONCLASS:", block, SLOT_COMPETITION_CLASS);
            writeSlotRecord(sink, "HFGIDGLIDERID:", block, SLOT_GLIDER_ID);
            writeSlotRecord(sink, "HFTOTTYPEOFTASK:", block, SLOT_TASK_TYPE);
            writeSlotRecord(sink, "HFTOSTYPEOFSTART:", block, SLOT_START_TYPE);
            writeLine(sink, "HFFNOFLIGHTNO:%d\r\n", block.flightNumber);
            uint16_t firmware = block.firmwareVersion;
            // The low byte is the number before the dot: 0x0203 is written as 3.2.
            writeLine(sink, "HFRFWFIRMWAREVERSION:%d.%d\r\n", firmware & 0xFF, firmware >> 8);
        } else {
            writeLine(sink, "HPPLTPILOT:\r\n");
            writeLine(sink, "HPGTYGLIDERTYPE:\r\n");
            writeLine(sink, "HPGIDGLIDERID:\r\n");
        }
        writeLine(sink, "HFDTM100GPSDATUM: WGS-84\r\n");
        // Declares columns 36 to 37 and 38, where writeExtendedFixColumns puts the extension value
        // and the EON letter; a changed width there must be changed here too.
        writeLine(sink, "I023637REX3838EON\r\n");
    } else {
        // The short B line has one altitude, so its extension value sits in columns 31 to 32.
        writeLine(sink, "I013132GSU\r\n");
    }
}

// Columns 8 to 38 of an extended B line: position, letters, both altitudes, extension
// value and EON letter.
void writeExtendedFixColumns(char* out, std::size_t size, const FixRecord& f)
{
    // Widths are minimums that include a minus sign: altitude -12 becomes -0012 and keeps its five
    // columns, while a value needing more digits shifts what follows.
    std::snprintf(out, size, "%02d%05u%c%03d%05u%c%c%05d%05d%02d%c", f.latDegrees, f.latMinutes,
                  latitudeLetter(f.flags), f.lonDegrees, f.lonMinutes, longitudeLetter(f.flags),
                  validityLetter(f.flags), f.pressureAltitude, f.gpsAltitude, extensionValue(f.flags),
                  eonLetter(f.flags));
}

// Must stay as wide as the output of writeExtendedFixColumns, 31 characters: latitude 7 and
// letter, longitude 8 and letter, validity, two altitudes of 5, extension 2, EON letter.
constexpr char NO_POSITION_COLUMNS[] = "0000000N00000000EV000000000000N";

void writeFixLine(IgcSink& sink, const FixRecord& f, bool extended)
{
    if (extended) {
        char columns[LINE_BUFFER];
        writeExtendedFixColumns(columns, sizeof columns, f);
        writeLine(sink, "B%02d%02d%02d%s\r\n", f.hours, f.minutes, f.seconds, columns);
    } else {
        writeLine(sink, "B%02d%02d%02d%02d%05u%c%03d%05u%c%c%05d%02d\r\n", f.hours, f.minutes, f.seconds,
                  f.latDegrees, f.latMinutes, latitudeLetter(f.flags), f.lonDegrees, f.lonMinutes,
                  longitudeLetter(f.flags), validityLetter(f.flags), f.pressureAltitude, extensionValue(f.flags));
    }
}

// A photo mark holds a full fix, so it can lend its position to a neighbouring switch event as
// well.
bool isFix(const FlightRecord& record)
{
    uint16_t kind = recordKind(record);
    return kind == RECORD_FIX || kind == RECORD_PHOTO_MARK;
}

// The B line after a switch event: the event's time and the neighbour's position, always
// in the extended form; without a fix as neighbour every number is 0.
void writeSwitchFixLine(IgcSink& sink, const SwitchRecord& event, const FlightRecord* neighbour)
{
    char columns[LINE_BUFFER];
    if (neighbour != nullptr && isFix(*neighbour)) {
        writeExtendedFixColumns(columns, sizeof columns, fixView(*neighbour));
    } else {
        std::snprintf(columns, sizeof columns, "%s", NO_POSITION_COLUMNS);
    }
    writeLine(sink, "B%02d%02d%02d%s\r\n", event.eventHours, event.eventMinutes, event.eventSeconds, columns);
}

void writeSwitchEvent(IgcSink& sink, const SwitchRecord& event, const char* code, const char* text)
{
    writeLine(sink, "E%02d%02d%02d%s%02d%02d%02dFR %s\r\n", event.eventHours, event.eventMinutes,
              event.eventSeconds, code, event.switchStamp1, event.switchStamp2, event.switchStamp3, text);
}

void writeSignatureRecords(IgcSink& sink, const char* tag, const NumberArea& number, std::size_t from)
{
    char line[LINE_BUFFER];
    int length = std::snprintf(line, sizeof line, "%s", tag);
    const uint8_t* bytes = areaBytes(number);
    // Each line carries 32 bytes as 64 hex digits, which with the five-character tag makes 69
    // characters, well within the buffer.
    for (std::size_t i = from; i < from + 32; ++i) {
        length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length), "%02X", bytes[i]);
    }
    writeLine(sink, "%s\r\n", line);
}

// The three pointers are dereferenced without a test, so the caller supplies them even for a
// flight without a task; GMD3 and GMD4 are written in that case too. Two lines per number cover
// the first 64 bytes of its area.
void writeGRecords(IgcSink& sink, const IgcInput& input)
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

}  // namespace

uint16_t thousandthsOfMinute(uint8_t minutes, uint8_t seconds)
{
    // One second is 1000/60 = 50/3 thousandths. Multiplying first keeps the precision and the
    // division rounds down: 30 minutes 20 seconds give 30000 + 333 = 30333. The largest regular
    // value, 59 minutes 59 seconds, is 59983 and fits 16 bits.
    return static_cast<uint16_t>(minutes * 1000u + seconds * 50u / 3u);
}

void writeTaskPointLine(IgcSink& sink, const TaskState& task, int index)
{
    const TaskPoint& p = task.points[index];
    // A zero hemisphere byte would put a NUL into the line, so it is written as N, or E for the
    // longitude.
    char latHem = p.latHem == '\0' ? 'N' : p.latHem;
    char lonHem = p.lonHem == '\0' ? 'E' : p.lonHem;
    char name[POINT_NAME_LENGTH + 1];
    // A name that fills its field has no terminator, so the copy adds one; a shorter name ends at
    // its own.
    std::memcpy(name, p.pointName, POINT_NAME_LENGTH);
    name[POINT_NAME_LENGTH] = '\0';
    writeLine(sink, "C%02d%05u%c%03d%05u%c%05d%s\r\n", p.latDeg, thousandthsOfMinute(p.latMin, p.latSec), latHem,
              p.lonDeg, thousandthsOfMinute(p.lonMin, p.lonSec), lonHem, p.pointNumber, name);
}

void writeTaskRecords(IgcSink& sink, const TaskState& task)
{
    // The date, time and number fields are 22 zeros; only the turn point count varies.
    writeLine(sink, "C%02d%02d%02d%02d%02d%02d%02d%02d%02d%04d%02d%s\r\n", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
              task.turnPointCount, "Flug-Aufgabe");
    writeTaskPointLine(sink, task, TASK_POINT_TAKEOFF);
    writeTaskPointLine(sink, task, TASK_POINT_START);
    // With 3 turn points the last index is the first turn slot plus 2; with 0 it lies before the
    // first slot and the loop writes nothing. The cap keeps a larger count from running past the
    // turn slots into other points.
    int lastTurnPoint = std::min<int>(task.turnPointCount + TASK_POINT_FIRST_TURN - 1,
                                      TASK_POINT_FIRST_TURN + TURN_POINT_SLOTS - 1);
    for (int index = TASK_POINT_FIRST_TURN; index <= lastTurnPoint; ++index) writeTaskPointLine(sink, task, index);
    writeTaskPointLine(sink, task, TASK_POINT_FINISH);
    // The finish point is repeated to fill the landing line that closes an IGC task declaration.
    writeTaskPointLine(sink, task, TASK_POINT_FINISH);
}

int16_t writeIgcRecords(IgcSink& sink, const IgcInput& input)
{
    const bool extended = isExtendedForm(input.containerVersion);
    writeHeaderRecords(sink, input);
    if (input.task != nullptr && input.task->taskPresent) writeTaskRecords(sink, *input.task);

    // The count comes from the container, so it is limited to the slots the buffer has.
    const std::size_t count = std::min<std::size_t>(input.recordCount, input.flightBuffer.size());
    const std::span<const FlightRecord> records = input.flightBuffer.first(count);
    ProgressSpinner spinner;
    for (std::size_t i = 0; i < count; ++i) {
        advanceSpinner(spinner, static_cast<uint32_t>(i));
        const FlightRecord& record = records[i];
        switch (recordKind(record)) {
        case RECORD_FIX: writeFixLine(sink, fixView(record), extended); break;
        case RECORD_PHOTO_MARK: {
            FixRecord f = fixView(record);
            writeLine(sink, extended ? "E%02d%02d%02dPEVFoto-Markierung\r\n" : "E%02d%02d%02dMRKFoto-Markierung\r\n",
                      f.hours, f.minutes, f.seconds);
            // The event line is followed by a fix line of the same time, which gives the mark its
            // position.
            writeFixLine(sink, f, extended);
            break;
        }
        case RECORD_SWITCH: {
            SwitchRecord event = switchView(record);
            if (event.switchState == SWITCH_ON) {
                writeSwitchEvent(sink, event, "PON", "eingeschaltet");
                // Switching on takes its position from the record after it, switching off from the
                // one before. At either end of the flight there is no such neighbour, and null
                // selects the zero columns.
                writeSwitchFixLine(sink, event, i + 1 < count ? &records[i + 1] : nullptr);
            } else if (event.switchState == SWITCH_OFF) {
                writeSwitchEvent(sink, event, "POF", "ausgeschaltet");
                writeSwitchFixLine(sink, event, i > 0 ? &records[i - 1] : nullptr);
            }
            break;
        }
        // Stops at once without G records; earlier lines have already gone to the sink, so the
        // caller must drop the output.
        default: return IGC_UNKNOWN_RECORD;
        }
    }
    writeGRecords(sink, input);
    return IGC_WRITTEN;
}

int16_t writeIgcFile(const std::string& outputPath, const IgcInput& input)
{
    OutputFile output;
    if (!openOutputFile(output, outputPath)) return IGC_CANNOT_WRITE;
    IgcSink sink = outputFileSink(output);
    int16_t status = writeIgcRecords(sink, input);
    if (status != IGC_WRITTEN) {
        discardOutputFile(output);
        return status;
    }
    // IGC_WRITTEN only says that the records were all of known kinds; a failed line shows up in
    // this flag alone.
    if (sink.failed) {
        discardOutputFile(output);
        return IGC_CANNOT_WRITE;
    }
    // Committing can fail too, and counts as a file that could not be written.
    return commitOutputFile(output) ? IGC_WRITTEN : IGC_CANNOT_WRITE;
}
