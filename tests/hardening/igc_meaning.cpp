#include "igc_meaning.h"

#include <cctype>
#include <map>
#include <optional>
#include <string_view>

namespace {

constexpr const char* UNREADABLE = "?";

// Columns from 1, as the format counts them; beyond the line's end a field is empty.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last)
{
    if (first > line.size()) return {};
    return line.substr(first - 1, last - first + 1);
}

// A number field by value, as a fixed-width conversion reads it: leading white space and a
// sign allowed, then the digits up to the first other character, which ends the number
// early (the next field is read at its own column). A field without a digit makes no
// claim at all (sameMeaning lets it stand for any value).
std::string number(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    if (i == field.size() || !std::isdigit(static_cast<unsigned char>(field[i]))) return UNREADABLE;
    long value = 0;
    for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i) value = value * 10 + (field[i] - '0');
    return std::to_string(negative ? -value : value);
}

std::string letterField(std::string_view line, std::size_t column, std::string_view valid);

// Fields read one after another from a column, as the format's conversions read them
// ("%2d%2d%2d", "%5ld", the fix data): white space before a number is skipped and not
// counted in its width, a number ends at its width or at the first other character, and
// the next field starts there. Once a number cannot be read the conversions stop, and
// that field and every one after it make no claim.
struct FieldGroup {
    std::string_view line;
    std::size_t at;  // index into line
    bool broken = false;

    FieldGroup(std::string_view text, std::size_t column) : line(text), at(column - 1) {}

    std::string next(std::size_t width)
    {
        if (broken || at >= line.size()) {
            broken = true;
            return std::string("|") + UNREADABLE;
        }
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
        std::size_t used = 0;
        bool negative = false;
        if (at < line.size() && (line[at] == '+' || line[at] == '-')) {
            negative = line[at++] == '-';
            ++used;
        }
        long value = 0;
        bool digit = false;
        for (; used < width && at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])); ++used, ++at) {
            value = value * 10 + (line[at] - '0');
            digit = true;
        }
        if (!digit) {
            broken = true;
            return std::string("|") + UNREADABLE;
        }
        return "|" + std::to_string(negative ? -value : value);
    }

    std::string numbers(std::initializer_list<std::size_t> widths)
    {
        std::string out;
        for (std::size_t width : widths) out += next(width);
        return out;
    }

    std::string letter(std::string_view valid)
    {
        if (broken || at >= line.size()) {
            broken = true;
            return std::string("|") + UNREADABLE;
        }
        return letterField(line, ++at, valid);
    }
};

std::string numbers(std::string_view line, std::size_t column, std::initializer_list<std::size_t> widths)
{
    return FieldGroup(line, column).numbers(widths);
}

// A letter field of a B line: one of its two letters, or no claim (any other character
// is read as the letter that leaves its flag clear, and states neither).
std::string letterField(std::string_view line, std::size_t column, std::string_view valid)
{
    std::string_view c = columns(line, column, column);
    if (c.size() == 1 && valid.find(c[0]) != std::string_view::npos) return "|" + std::string(c);
    return std::string("|") + UNREADABLE;
}

// A decimal number from `column` on as strtol reads one: white space, a sign, digits up
// to the first other character.
std::string leadingNumber(std::string_view line, std::size_t column)
{
    std::string_view rest = columns(line, column, 79);
    std::size_t i = 0;
    while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
    bool negative = false;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) negative = rest[i++] == '-';
    long value = 0;
    while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) value = value * 10 + (rest[i++] - '0');
    return "|" + std::to_string(negative ? -value : value);
}

// Coordinates of a C record in the precision the task block signs them: degrees,
// minutes and whole seconds (the thousandths of a minute are rounded to seconds).
std::string coordinate(std::string_view line, std::size_t first, int degreeDigits)
{
    FieldGroup group(line, first);
    std::string degrees = group.next(static_cast<std::size_t>(degreeDigits));
    std::string t = group.next(5);
    std::string seconds = t;
    if (t != std::string("|") + UNREADABLE) {
        long value = std::stol(t.substr(1));
        seconds = "|" + std::to_string(value / 1000) + "'" + std::to_string((value % 1000 + 2) * 3 / 50);
    }
    // The hemisphere is copied into the block as it stands.
    std::string hemisphere = group.broken || group.at >= line.size() ? "" : std::string(1, line[group.at]);
    return degrees + seconds + "|" + hemisphere;
}

// The task H records: the key and the value from its column; the label before it is
// fixed text of the format.
bool taskHRecord(std::string_view line, std::string& entry)
{
    struct Key {
        const char* key;
        std::size_t valueColumn;
    };
    static const Key TEXT_KEYS[] = {{"FPLT", 12}, {"FGTY", 17}, {"FCCL", 23}, {"FGID", 15}, {"FTOT", 17}, {"FTOS", 18}};
    std::string_view key = columns(line, 2, 5);
    for (const Key& k : TEXT_KEYS) {
        if (key == k.key) {
            entry = "H" + std::string(key) + "|" + std::string(columns(line, k.valueColumn, 79));
            return true;
        }
    }
    if (key == "FFNO") {
        entry = "HFFNO" + leadingNumber(line, 15);
        return true;
    }
    if (key == "FRFW") {
        entry = "HFRFW" + leadingNumber(line, 22) + leadingNumber(line, 24);
        return true;
    }
    return false;
}

// A byte as two hexadecimal digits. Anything else in their place, or a last digit
// without its partner, states no value: the byte keeps what it held (zero, or what an
// earlier record of the tag gave).
std::optional<unsigned> hexByte(std::string_view pair)
{
    if (pair.size() < 2 || !std::isxdigit(static_cast<unsigned char>(pair[0])) ||
        !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
        return std::nullopt;
    }
    return static_cast<unsigned>(std::stoul(std::string(pair), nullptr, 16));
}

// The lines as the format cuts them: at most 79 characters up to and including the line
// feed, blanks and tabs before the record letter passed over, the line end (the last two
// characters) removed, a zero byte ending the text.
std::vector<std::string> formatLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && end - at < 79 && text[end] != '\n') ++end;
        if (end < text.size() && end - at < 79) ++end;  // the line feed
        std::string line = text.substr(at, end - at);
        at = end;
        line = line.size() >= 2 ? line.substr(0, line.size() - 2) : std::string();
        line = line.substr(0, line.find('\0'));
        std::size_t start = line.find_first_not_of(" \t");
        lines.push_back(start == std::string::npos ? std::string() : line.substr(start));
    }
    return lines;
}

}  // namespace

std::vector<std::string> igcMeaning(const std::string& text)
{
    std::vector<std::string> meaning;
    // The signature and key areas start zero; a later G record of a tag replaces the
    // bytes it states.
    std::map<std::string, std::vector<unsigned>> areas;
    for (const char* tag : {"MD1", "MD2", "MD3", "MD4", "PE1", "PE2", "PN1", "PN2"}) areas[tag].assign(32, 0);
    bool afterSwitchOff = false;
    bool hasTask = false;
    bool olderForm = false;
    int landingIndex = -1;
    int taskPointIndex = 0;
    for (const std::string& raw : formatLines(text)) {
        std::string_view line = raw;
        const char letter = line.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
        // The switch-off's B line is the next B line, whatever comes between.
        const bool synthesisedAfterSwitchOff = afterSwitchOff;
        if (letter == 'B') afterSwitchOff = false;
        switch (letter) {
        case 'L': break;
        // The I record says where the B lines hold the extension value and the EON
        // letter; the B entries below read them at the converter's columns for the form
        // it declares, so an I record that leads to the same values says nothing new.
        case 'I': olderForm = line.find("GSU") != std::string_view::npos; break;
        case 'A':
            meaning.push_back("A" + std::string(columns(line, 2, 4)) + numbers(line, 5, {5}));
            break;
        case 'H': {
            std::string_view key = columns(line, 2, 5);
            if (key.empty() || key[0] != 'F') break;
            if (key == "FDTE") {
                meaning.push_back("HFDTE" + numbers(line, 6, {2, 2, 2}));
            } else if (key == "FDTM") {
                meaning.push_back("HFDTM" + numbers(line, 6, {3}));
            } else {
                std::string entry;
                const bool taskKey = taskHRecord(line, entry);
                hasTask = hasTask || taskKey;
                meaning.push_back(taskKey ? entry : "H" + std::string(line.substr(1)));
            }
            break;
        }
        case 'E': {
            std::string_view kind = columns(line, 8, 10);
            std::string entry = "E" + numbers(line, 2, {2, 2, 2}) + "|" + std::string(kind);
            if (kind == "PON" || kind == "POF") entry += numbers(line, 11, {2, 2, 2});

            meaning.push_back(entry);
            afterSwitchOff = kind == "POF";
            break;
        }
        case 'B': {
            FieldGroup fix(line, 2);
            std::string entry = "B" + fix.numbers({2, 2, 2});
            // The converter synthesises the fix part after a switch-off from the record
            // before it; that part is no signed data and is not checked.
            if (!synthesisedAfterSwitchOff) {
                // The extension value and the EON letter are read at their own columns.
                entry += fix.numbers({2, 5}) + fix.letter("NS") + fix.numbers({3, 5}) + fix.letter("EW") +
                         fix.letter("AV") + fix.numbers({5});
                // The older form's records end with the extension value in columns 31
                // and 32: what follows is no part of them.
                if (!olderForm) {
                    entry += fix.numbers({5}) + numbers(line, 36, {2}) + letterField(line, 38, "YN") + "|" +
                             std::string(columns(line, 39, 79));
                } else {
                    entry += numbers(line, 31, {2});
                }
            }
            meaning.push_back(entry);
            break;
        }
        case 'C': {
            hasTask = true;
            // The header record: the count and the text; the declaration time before them
            // is written as zeros and not signed. A task point: both coordinates and the
            // name; the five digits before the name are not signed either.
            // The landing record after the finish repeats the finish: the converter
            // derives it, and it is no signed data of its own.
            if (columns(line, 26, 79) == "Flug-Aufgabe") {
                meaning.push_back("C" + numbers(line, 24, {2}) + "|Flug-Aufgabe");
                const std::string count = number(columns(line, 24, 25));
                landingIndex = count == UNREADABLE ? -1 : std::stoi(count) + 3;
                taskPointIndex = 0;
            } else if (taskPointIndex++ == landingIndex) {
                break;
            } else {
                meaning.push_back("C" + coordinate(line, 2, 2) + coordinate(line, 10, 3) + "|" +
                                  std::string(columns(line, 24, 79)));
            }
            break;
        }
        case 'G': {
            // 32 bytes after the first colon, two hexadecimal digits each, by value, into
            // the half of the signature or key area that the tag names; other tags name
            // no area.
            auto half = areas.find(std::string(columns(line, 2, 4)));
            std::size_t colon = line.find(':');
            if (half == areas.end() || colon == std::string_view::npos) break;
            std::string_view digits = line.substr(colon + 1);
            for (std::size_t i = 0; i < 32; ++i) {
                if (auto value = hexByte(2 * i < digits.size() ? digits.substr(2 * i, 2) : "")) half->second[i] = *value;
            }
            break;
        }
        default: meaning.push_back(std::string(1, letter) + std::string(line.empty() ? "" : line.substr(1))); break;
        }
    }
    // Without a task the task signature signs nothing.
    for (const auto& [tag, bytes] : areas) {
        if (!hasTask && (tag == "MD3" || tag == "MD4")) continue;
        std::string entry = "G" + tag;
        for (unsigned b : bytes) entry += "|" + std::to_string(b);
        meaning.push_back(entry);
    }
    return meaning;
}

namespace {

std::vector<std::string> fields(const std::string& entry)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t bar; (bar = entry.find('|', start)) != std::string::npos; start = bar + 1) {
        out.push_back(entry.substr(start, bar - start));
    }
    out.push_back(entry.substr(start));
    return out;
}

}  // namespace

bool sameMeaning(const std::vector<std::string>& original, const std::vector<std::string>& changed)
{
    if (original.size() != changed.size()) return false;
    for (std::size_t i = 0; i < original.size(); ++i) {
        if (original[i] == changed[i]) continue;
        std::vector<std::string> a = fields(original[i]);
        std::vector<std::string> b = fields(changed[i]);
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k) {
            const bool unreadable = b[k] == UNREADABLE;
            if (a[k] != b[k] && !unreadable) return false;
        }
    }
    return true;
}
