/*
 * Takes numbers and characters out of one line, field after field, through a cursor that
 * cursorAtColumn places and the reads move on.
 */
#include "field_scan.h"

#include <algorithm>
#include <cstdint>

namespace {

bool isScanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int64_t appendDigit(int64_t value, int digit, bool negative)
{
    // Negative numbers are built downwards, as INT64_MIN has no positive counterpart: after
    // -922337203685477580 the digit 8 still fits, 9 gives the limit.
    if (negative) return value < (INT64_MIN + digit) / 10 ? INT64_MIN : value * 10 - digit;
    return value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;
}

}  // namespace

FieldCursor cursorAtColumn(std::string_view line, int64_t column)
{
    // Parking at line.size() keeps the later substr valid and empty.
    if (column < 1 || column - 1 >= static_cast<int64_t>(line.size())) return {line, line.size()};
    return {line, static_cast<std::size_t>(column - 1)};
}

std::string_view textFromColumn(std::string_view line, int64_t column)
{
    FieldCursor cursor = cursorAtColumn(line, column);
    return line.substr(cursor.at);
}

bool scanDecimal(FieldCursor& cursor, std::size_t width, int64_t& value)
{
    std::string_view text = cursor.text;
    std::size_t at = cursor.at;
    while (at < text.size() && isScanSpace(text[at])) ++at;
    // The width counts from the first character after the spaces: "  -123" with width 3 gives -12.
    const std::size_t limit = width == 0 ? text.size() : std::min(text.size(), at + width);
    bool negative = false;
    if (at < limit && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    int64_t result = 0;
    bool anyDigit = false;
    while (at < limit && isDigit(text[at])) {
        result = appendDigit(result, text[at] - '0', negative);
        anyDigit = true;
        ++at;
    }
    // The cursor moves even when no digit was found, while value stays untouched.
    cursor.at = at;
    if (anyDigit) value = result;
    return anyDigit;
}

bool readUnsigned(FieldCursor& cursor, std::size_t width, uint32_t& value)
{
    int64_t number = 0;
    if (!readDecimal(cursor, width, number)) return false;
    // -1 becomes 4294967295.
    value = static_cast<uint32_t>(static_cast<uint64_t>(number));
    return true;
}

bool readChars(FieldCursor& cursor, std::span<char> out)
{
    // Needs cursor.at within the text, or the unsigned subtraction wraps.
    if (cursor.text.size() - cursor.at < out.size()) return false;
    for (char& c : out) c = cursor.text[cursor.at++];
    return true;
}
