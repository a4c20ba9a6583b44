/*
 * Converts numbers to and from decimal text one character at a time. Both readers check that the
 * field lies inside the text before touching it and store a result only after the last character
 * is accepted.
 */
#include "fixed_fields.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void appendNumber(FieldLine& line, bool negative, unsigned long magnitude, int width)
{
    // Division yields the lowest digit first, so the digits wait here and are emitted backwards. A
    // 64-bit magnitude has at most 20.
    char digits[24];
    int count = 0;
    // Runs at least once, so that zero still gives one digit.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) appendChar(line, '-');
    // The sign uses up one column: -12 at width 5 leaves 5 - 2 - 1 = 2 zeros.
    for (int padding = width - count - (negative ? 1 : 0); padding > 0; --padding) appendChar(line, '0');
    while (count > 0) appendChar(line, digits[--count]);
}

bool readFixedDecimal(std::string_view text, std::size_t at, std::size_t width, long& value)
{
    if (width == 0 || at > text.size() || text.size() - at < width) return false;
    bool negative = text[at] == '-';
    std::size_t first = (negative || text[at] == '+') ? at + 1 : at;
    const std::size_t end = at + width;
    if (first == end) return false;  // a sign without digits
    // At most 18 digits fit a long without overflow; wider fields go the general way.
    if (end - first > 18) return false;
    long result = 0;
    for (std::size_t i = first; i < end; ++i) {
        if (!isDigit(text[i])) return false;
        result = result * 10 + (text[i] - '0');
    }
    value = negative ? -result : result;
    return true;
}

bool readFixedDigits(std::string_view text, std::size_t at, std::size_t width, unsigned long& value)
{
    // Nineteen nines still fit a 64-bit unsigned long.
    if (width == 0 || width > 19 || at > text.size() || text.size() - at < width) return false;
    unsigned long result = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (!isDigit(text[i])) return false;
        result = result * 10 + static_cast<unsigned long>(text[i] - '0');
    }
    value = result;
    return true;
}
