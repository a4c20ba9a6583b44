#include "fixed_fields.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void appendZeros(FieldLine& line, std::size_t count)
{
    std::size_t room = line.buffer.size() - line.length;
    std::size_t written = std::min(room, count);
    std::fill_n(line.buffer.begin() + static_cast<std::ptrdiff_t>(line.length), written, '0');
    line.length += written;
    if (written < count) line.cut = true;
}

// The sign (when negative), zeros up to `width` characters in all, then the digits of
// `magnitude`.
void appendNumber(FieldLine& line, bool negative, unsigned long magnitude, int width)
{
    std::array<char, 24> digits;
    std::size_t first = digits.size();
    do {
        digits[--first] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const std::size_t count = digits.size() - first;
    const std::size_t used = count + (negative ? 1 : 0);
    if (negative) appendChar(line, '-');
    if (width > 0 && static_cast<std::size_t>(width) > used) appendZeros(line, static_cast<std::size_t>(width) - used);
    appendText(line, std::string_view(digits.data() + first, count));
}

}  // namespace

FieldLine fieldLineIn(std::span<char> buffer) { return FieldLine{buffer, 0, false}; }

std::string_view lineText(const FieldLine& line) { return {line.buffer.data(), line.length}; }

void appendChar(FieldLine& line, char c)
{
    if (line.length < line.buffer.size()) {
        line.buffer[line.length++] = c;
    } else {
        line.cut = true;
    }
}

void appendText(FieldLine& line, std::string_view text)
{
    std::size_t room = line.buffer.size() - line.length;
    std::size_t written = std::min(room, text.size());
    std::copy_n(text.begin(), written, line.buffer.begin() + static_cast<std::ptrdiff_t>(line.length));
    line.length += written;
    if (written < text.size()) line.cut = true;
}

void appendDecimal(FieldLine& line, long value, int width)
{
    // The magnitude in unsigned arithmetic, so that LONG_MIN has one too.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    appendNumber(line, value < 0, magnitude, width);
}

void appendUnsigned(FieldLine& line, unsigned long value, int width) { appendNumber(line, false, value, width); }

void appendHexByte(FieldLine& line, uint8_t byte)
{
    appendChar(line, HEX_DIGITS[byte >> 4]);
    appendChar(line, HEX_DIGITS[byte & 0x0F]);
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
    if (width == 0 || width > 19 || at > text.size() || text.size() - at < width) return false;
    unsigned long result = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (!isDigit(text[i])) return false;
        result = result * 10 + static_cast<unsigned long>(text[i] - '0');
    }
    value = result;
    return true;
}
