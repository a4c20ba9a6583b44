/*
 * Converts between the hand-written text form of a flight and its task and the fixtures that the
 * dsf builder turns into containers. Reading goes line by line: words splits the line, its first
 * word picks a branch, and the current section decides which keywords are known; helpers such as
 * fixRecord and pointText check the values and build records through the dsf functions. Bad values
 * end in fail, which exits the process, so the helpers have no error results to pass back. Writing
 * runs the other way, from describe through one function per kind of line, and must keep to the
 * word order the reader expects.
 */
#include "description.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "igc_writer.h"
#include "path_parts.h"

namespace description {
namespace {

// Being marked noreturn lets the callers go on after a failed check as if the value were good,
// with no return or else branch of their own.
[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "make-dsf: %s\n", message.c_str());
    std::exit(1);
}

// Splits at any run of white space, so the result holds no empty words and a blank line gives an
// empty vector.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

// Keeps the blanks inside the value, which words would lose. For "gliderid  AB 12 " the keyword
// ends at 8, the text starts at 10 and its last character is at 14, so five characters, "AB 12",
// are returned. A keyword with nothing after it gives an empty string.
std::string restAfterKeyword(const std::string& line)
{
    std::size_t start = line.find_first_not_of(" \t");
    std::size_t blank = line.find_first_of(" \t", start);
    if (blank == std::string::npos) return {};
    std::size_t text = line.find_first_not_of(" \t", blank);
    if (text == std::string::npos) return {};
    std::size_t end = line.find_last_not_of(" \t\r");
    return line.substr(text, end - text + 1);
}

// Both limits are included. Callers choose them to fit the type they cast to afterwards, so the
// cast loses nothing; a wider limit here would let values wrap silently.
long number(const std::string& word, long low, long high, int line)
{
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 10);
    // The empty word needs its own test: strtol reads nothing from it and stops at the terminator,
    // so it would otherwise pass as 0. The test of *end rejects trailing text such as "12x".
    if (word.empty() || *end != '\0' || value < low || value > high) {
        fail("line " + std::to_string(line) + ": '" + word + "' is not a number from " + std::to_string(low) + " to " +
             std::to_string(high));
    }
    return value;
}

// The parts are limited to what a byte holds, not to clock values, so 25:61:99 is accepted and
// stored as it stands.
void parseTime(const std::string& word, int line, uint8_t& h, uint8_t& m, uint8_t& s)
{
    unsigned hh, mm, ss;
    char extra;
    // The fourth conversion catches text after the seconds: "10:20:30x" gives 4 matches instead of
    // 3 and is refused.
    if (std::sscanf(word.c_str(), "%u:%u:%u%c", &hh, &mm, &ss, &extra) != 3 || hh > 255 || mm > 255 || ss > 255) {
        fail("line " + std::to_string(line) + ": '" + word + "' is no time HH:MM:SS");
    }
    h = static_cast<uint8_t>(hh);
    m = static_cast<uint8_t>(mm);
    s = static_cast<uint8_t>(ss);
}

// The word must be exactly one character and match in case, so "n" is refused where "NS" is
// allowed.
char letter(const std::string& word, const char* allowed, int line)
{
    if (word.size() != 1 || std::string(allowed).find(word[0]) == std::string::npos) {
        fail("line " + std::to_string(line) + ": '" + word + "' is not one of " + allowed);
    }
    return word[0];
}

// fix|photo HH:MM:SS LATDEG LATMIN N|S LONDEG LONMIN E|W A|V PALT GALT [REX [Y|N]]
FlightRecord fixRecord(const std::vector<std::string>& w, int line, bool photo)
{
    // The counts include the keyword itself: 11 words is a fix without the two optional values, 13
    // has both.
    if (w.size() < 11 || w.size() > 13) fail("line " + std::to_string(line) + ": a fix needs 10 to 12 values");
    uint8_t h, m, s;
    parseTime(w[1], line, h, m, s);
    // The flag byte starts at zero, so N, E, V and left-out optional values are all expressed by
    // bits that stay clear.
    uint8_t flags = 0;
    if (letter(w[4], "NS", line) == 'S') flags |= FLAG_SOUTH;
    if (letter(w[7], "EW", line) == 'W') flags |= FLAG_WEST;
    if (letter(w[8], "AV", line) == 'A') flags |= FLAG_VALID;
    // The limit of 15 keeps the extension value to four bits before it is shifted into its place
    // in the flag byte. The letter after it can only be given when this number is there too, since
    // the words are read by position.
    if (w.size() > 11) flags = static_cast<uint8_t>(flags | (number(w[11], 0, 15, line) << FLAG_EXTENSION_SHIFT));
    if (w.size() > 12 && letter(w[12], "YN", line) == 'Y') flags |= FLAG_EON;
    return dsf::fix(
        h, m, s, static_cast<uint8_t>(number(w[2], 0, 255, line)), static_cast<uint16_t>(number(w[3], 0, 65535, line)),
        static_cast<uint8_t>(number(w[5], 0, 255, line)), static_cast<uint16_t>(number(w[6], 0, 65535, line)), flags,
        static_cast<int16_t>(number(w[9], -32768, 32767, line)),
        static_cast<int16_t>(number(w[10], -32768, 32767, line)), photo ? RECORD_PHOTO_MARK : RECORD_FIX);
}

// switch on|off|STATE HH:MM:SS [S1 S2 S3]
FlightRecord switchRecord(const std::vector<std::string>& w, int line)
{
    // Three stamps or none: a line with one or two is refused instead of being filled up with
    // zeros.
    if (w.size() != 3 && w.size() != 6)
        fail("line " + std::to_string(line) + ": switch needs a state, a time and 0 or 3 stamps");
    // The two words are shorthand for their constants. Any other word must be a number from 0 to
    // 255, which lets a description hold states that have no name here.
    uint8_t state = w[1] == "on"    ? SWITCH_ON
                    : w[1] == "off" ? SWITCH_OFF
                                    : static_cast<uint8_t>(number(w[1], 0, 255, line));
    uint8_t h, m, s;
    parseTime(w[2], line, h, m, s);
    uint8_t stamps[3] = {0, 0, 0};
    if (w.size() == 6) {
        for (int i = 0; i < 3; ++i) stamps[i] = static_cast<uint8_t>(number(w[3 + i], 0, 255, line));
    }
    return dsf::switchEvent(state, h, m, s, stamps[0], stamps[1], stamps[2]);
}

// NAME... LATITUDE LONGITUDE: the last two words are the coordinates.
dsf::PointText pointText(const std::string& line, int lineNumber)
{
    // The words are counted from the end because a name may itself hold blanks. "LAKE SIDE 513000N
    // 0101500E" gives the last two words as coordinates and "LAKE SIDE" as the name; with just two
    // words the name stays empty.
    std::vector<std::string> w = words(restAfterKeyword(line));
    if (w.size() < 2) fail("line " + std::to_string(lineNumber) + ": a point needs a latitude and a longitude");
    dsf::PointText point;
    point.longitude = w.back();
    point.latitude = w[w.size() - 2];
    // Written as i + 2 < size rather than with a subtraction, the usual care with unsigned sizes.
    // Runs of blanks inside the name shrink to one, as the name is joined again from its words.
    for (std::size_t i = 0; i + 2 < w.size(); ++i) point.name += (i ? " " : "") + w[i];
    // Only the lengths of the coordinates are checked, not their digits or the hemisphere letter.
    // The fixed lengths matter because pointSlotText puts both after a name of fixed width, and a
    // longer text would move the longitude.
    if (point.latitude.size() != 7 || point.longitude.size() != 8 || point.name.size() > 20) {
        fail("line " + std::to_string(lineNumber) + ": point as NAME (<= 20) DDMMSSH DDDMMSSH");
    }
    return point;
}

}  // namespace

Description readDescription(const std::string& path)
{
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    Description d;
    d.flight.gpsDatum = WRITTEN_GPS_DATUM;  // WGS-84, as a recorder writes it and the IGC file names it
    // The section stays in force until the next flight or task line. Starting one again clears
    // nothing: later values replace earlier ones, while records and turn points go on being
    // appended.
    enum { NONE, FLIGHT, TASK } section = NONE;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // getline removes just the line feed, so a file with CRLF line ends would otherwise keep a
        // carriage return at the end of each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = words(line);
        // The test for an empty list must come first, since w[0] does not exist for a blank line.
        if (w.empty() || w[0][0] == '#') continue;
        const std::string& keyword = w[0];
        std::string rest = restAfterKeyword(line);
        // The key, flight and task keywords are tested before the section, so they work anywhere
        // in the file, the key line even ahead of both parts.
        if (keyword == "key") {
            d.keyPath = rest;
        } else if (keyword == "flight") {
            section = FLIGHT;
        } else if (keyword == "task") {
            section = TASK;
            d.hasTask = true;
            if (w.size() > 1 && w[1] == "old") d.oldLayout = true;
        } else if (section == FLIGHT) {
            // The word count is part of the test for a date: with other than three values the line
            // matches no branch and is reported as an unknown flight line.
            dsf::FlightFixture& f = d.flight;
            if (keyword == "version")
                f.containerVersion = static_cast<uint16_t>(number(w.at(1), 0, 65535, lineNumber));
            else if (keyword == "serial")
                f.serialNumber = static_cast<int32_t>(number(w.at(1), -2147483647, 2147483647, lineNumber));
            else if (keyword == "date" && w.size() == 4)
                f.flightDate = {static_cast<uint8_t>(number(w[1], 0, 255, lineNumber)),
                                static_cast<uint8_t>(number(w[2], 0, 255, lineNumber)),
                                static_cast<uint16_t>(number(w[3], 0, 65535, lineNumber))};
            else if (keyword == "datum")
                f.gpsDatum = static_cast<uint8_t>(number(w.at(1), 0, 255, lineNumber));
            else if (keyword == "recordsize")
                f.recordSize = static_cast<uint8_t>(number(w.at(1), 0, 16, lineNumber));
            else if (keyword == "fix")
                f.records.push_back(fixRecord(w, lineNumber, false));
            else if (keyword == "photo")
                f.records.push_back(fixRecord(w, lineNumber, true));
            else if (keyword == "switch")
                f.records.push_back(switchRecord(w, lineNumber));
            else
                fail("line " + std::to_string(lineNumber) + ": unknown flight line '" + keyword + "'");
        } else if (section == TASK) {
            // The "-" form of a turn point has to be tested before the general one, which would
            // refuse it for lacking coordinates; it stores an empty entry that holds its place in
            // the list. The firmware's first number is the low byte: "firmware 3 2" gives 3 + 2 *
            // 256 = 515.
            dsf::TaskFixture& t = d.task;
            if (keyword == "pilot")
                t.pilot = rest;
            else if (keyword == "glidertype")
                t.gliderType = rest;
            else if (keyword == "class")
                t.competitionClass = rest;
            else if (keyword == "gliderid")
                t.gliderId = rest;
            else if (keyword == "tasktype")
                t.taskType = rest;
            else if (keyword == "starttype")
                t.startType = rest;
            else if (keyword == "takeoff")
                t.takeoff = pointText(line, lineNumber);
            else if (keyword == "start")
                t.start = pointText(line, lineNumber);
            else if (keyword == "finish")
                t.finish = pointText(line, lineNumber);
            else if (keyword == "turnpoint" && rest == "-")
                t.turnPoints.push_back(std::nullopt);
            else if (keyword == "turnpoint")
                t.turnPoints.push_back(pointText(line, lineNumber));
            else if (keyword == "flightnumber")
                t.flightNumber = static_cast<int16_t>(number(w.at(1), -32768, 32767, lineNumber));
            else if (keyword == "firmware" && w.size() == 3)
                t.firmwareVersion =
                    static_cast<uint16_t>(number(w[1], 0, 255, lineNumber) | (number(w[2], 0, 255, lineNumber) << 8));
            else
                fail("line " + std::to_string(lineNumber) + ": unknown task line '" + keyword + "'");
        } else {
            fail("line " + std::to_string(lineNumber) + ": '" + keyword + "' before a flight or task line");
        }
    }
    if (d.keyPath.empty()) fail("the description names no key");
    // taskBlock stops at the last slot without a message, so surplus turn points have to be
    // refused here or they would vanish from the container.
    if (d.task.turnPoints.size() > static_cast<std::size_t>(TURN_POINT_SLOTS)) fail("more than 14 turn points");
    // The task's tail describes the same flight.
    d.task.flightDate = d.flight.flightDate;
    // Copied after the whole file is read, so the flight and task parts may come in either order.
    d.task.serialNumber = d.flight.serialNumber;
    return d;
}

std::string keyFilePath(const std::string& descriptionPath, const Description& d)
{
    // No separator is added between the folder and the key path, so the join relies on the
    // directory part ending with its own.
    if (d.keyPath.empty() || d.keyPath[0] == '/') return d.keyPath;
    PathParts parts = splitPath(descriptionPath);
    return parts.drive + parts.directory + d.keyPath;
}

namespace {

// Two is the least width, not the greatest: 5 becomes "05", but 123 stays "123". Times with parts
// above 99 therefore still come back through parseTime unchanged.
std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string timeText(int hours, int minutes, int seconds)
{
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

// fix|photo HH:MM:SS LATDEG LATMIN N|S LONDEG LONMIN E|W A|V PALT GALT REX Y|N
std::string fixLine(const FixRecord& fix)
{
    // Writes both optional values even when they are zero, giving the full 13 words that fixRecord
    // accepts. The int{...} around the degrees makes the stream print a number; a uint8_t would
    // come out as a character.
    std::ostringstream line;
    line << (fix.kind == RECORD_PHOTO_MARK ? "photo " : "fix ") << timeText(fix.hours, fix.minutes, fix.seconds) << ' '
         << int{fix.latDegrees} << ' ' << fix.latMinutes << ' ' << latitudeLetter(fix.flags) << ' '
         << int{fix.lonDegrees} << ' ' << fix.lonMinutes << ' ' << longitudeLetter(fix.flags) << ' '
         << validityLetter(fix.flags) << ' ' << fix.pressureAltitude << ' ' << fix.gpsAltitude << ' '
         << extensionValue(fix.flags) << ' ' << eonLetter(fix.flags);
    return line.str();
}

// switch on|off|STATE HH:MM:SS S1 S2 S3
std::string switchLine(const SwitchRecord& event)
{
    std::ostringstream line;
    line << "switch ";
    // Named states are written as words and the rest as numbers, matching the choice in
    // switchRecord. The three stamps are written even when zero, which gives the six-word form.
    if (event.switchState == SWITCH_ON)
        line << "on";
    else if (event.switchState == SWITCH_OFF)
        line << "off";
    else
        line << int{event.switchState};
    line << ' ' << timeText(event.eventHours, event.eventMinutes, event.eventSeconds) << ' ' << int{event.switchStamp1}
         << ' ' << int{event.switchStamp2} << ' ' << int{event.switchStamp3};
    return line.str();
}

std::string pointLine(const char* keyword, const dsf::PointText& point)
{
    std::string name = point.name;
    // For a name of nothing but blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so
    // the whole name is erased. The doubled blank this leaves in the line does no harm, as
    // pointText splits by words.
    name.erase(name.find_last_not_of(' ') + 1);
    return std::string(keyword) + " " + name + " " + point.latitude + " " + point.longitude;
}

void describeFlight(std::ostringstream& out, const dsf::FlightFixture& flight)
{
    out << "flight\n";
    out << "version " << flight.containerVersion << "\n";
    out << "serial " << flight.serialNumber << "\n";
    out << "date " << int{flight.flightDate.day} << ' ' << int{flight.flightDate.month} << ' ' << flight.flightDate.year
        << "\n";
    out << "datum " << int{flight.gpsDatum} << "\n";
    // A size that was not set is left out, so that reading the text back leaves it unset too and
    // storedRecordSize goes on choosing it from the version.
    if (flight.recordSize) out << "recordsize " << int{*flight.recordSize} << "\n";
    for (const FlightRecord& record : flight.records) {
        out << (recordKind(record) == RECORD_SWITCH ? switchLine(switchView(record)) : fixLine(fixView(record)))
            << "\n";
    }
}

// Leaves out the task's date and serial number, which readDescription takes from the flight.
void describeTask(std::ostringstream& out, const dsf::TaskFixture& task, bool oldLayout)
{
    out << (oldLayout ? "task old\n" : "task\n");
    out << "pilot " << task.pilot << "\n";
    out << "glidertype " << task.gliderType << "\n";
    out << "class " << task.competitionClass << "\n";
    out << "gliderid " << task.gliderId << "\n";
    out << "tasktype " << task.taskType << "\n";
    out << "starttype " << task.startType << "\n";
    if (task.takeoff) out << pointLine("takeoff", *task.takeoff) << "\n";
    if (task.start) out << pointLine("start", *task.start) << "\n";
    // An empty entry must still give a line: dropping it would move the later turn points up by
    // one slot when the text is read back.
    for (const auto& point : task.turnPoints) out << (point ? pointLine("turnpoint", *point) : "turnpoint -") << "\n";
    if (task.finish) out << pointLine("finish", *task.finish) << "\n";
    out << "flightnumber " << task.flightNumber << "\n";
    // Splits the number as the reader joins it, low byte first: 515 is written as "3 2".
    out << "firmware " << (task.firmwareVersion & 0xFF) << ' ' << (task.firmwareVersion >> 8) << "\n";
}

}  // namespace

std::string describe(const Description& d)
{
    std::ostringstream out;
    out << "key " << d.keyPath << "\n\n";
    describeFlight(out, d.flight);
    if (d.hasTask) {
        out << "\n";
        describeTask(out, d.task, d.oldLayout);
    }
    return out.str();
}

}  // namespace description
