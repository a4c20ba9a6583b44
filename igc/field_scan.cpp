#include "field_scan.h"

#include <algorithm>
#include <climits>

namespace {

bool isScanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

long appendDigit(long value, int digit, bool negative)
{
    if (negative) return value < (LONG_MIN + digit) / 10 ? LONG_MIN : value * 10 - digit;
    return value > (LONG_MAX - digit) / 10 ? LONG_MAX : value * 10 + digit;
}

}  // namespace

FieldCursor cursorAtColumn(std::string_view line, long column)
{
    if (column < 1 || static_cast<std::size_t>(column - 1) >= line.size()) return {line, line.size()};
    return {line, static_cast<std::size_t>(column - 1)};
}

std::string_view textFromColumn(std::string_view line, long column)
{
    FieldCursor cursor = cursorAtColumn(line, column);
    return line.substr(cursor.at);
}

bool scanDecimal(FieldCursor& cursor, std::size_t width, long& value)
{
    std::string_view text = cursor.text;
    std::size_t at = cursor.at;
    while (at < text.size() && isScanSpace(text[at])) ++at;
    const std::size_t limit = width == 0 ? text.size() : std::min(text.size(), at + width);
    bool negative = false;
    if (at < limit && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    long result = 0;
    bool anyDigit = false;
    while (at < limit && isDigit(text[at])) {
        result = appendDigit(result, text[at] - '0', negative);
        anyDigit = true;
        ++at;
    }
    cursor.at = at;
    if (anyDigit) value = result;
    return anyDigit;
}

bool readUnsigned(FieldCursor& cursor, std::size_t width, uint32_t& value)
{
    long number = 0;
    if (!readDecimal(cursor, width, number)) return false;
    value = static_cast<uint32_t>(static_cast<unsigned long>(number));
    return true;
}

bool readChars(FieldCursor& cursor, std::span<char> out)
{
    if (cursor.text.size() - cursor.at < out.size()) return false;
    for (char& c : out) c = cursor.text[cursor.at++];
    return true;
}

long leadingNumber(std::string_view line, long column)
{
    FieldCursor cursor = cursorAtColumn(line, column);
    long value = 0;
    return readDecimal(cursor, 0, value) ? value : 0;
}
