#pragma once
// Fixed-column fields of IGC lines without the printf and scanf machinery, for the
// per-line loops of both programs. Each function gives exactly what the standard
// conversion it names gives ("%05u", "%02X", "%2d" and so on); the formatting side
// covers every value, the reading side only fields that fill their columns exactly and
// says so, so that callers fall back to the general conversion for anything else.
//
// The appending functions are defined here so that a line's fields compile into one
// straight sequence of stores; their rare cases (a value wider than its column, a
// negative value, a full buffer) go to the out-of-line appendNumber.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "hex_digits.h"

// A byte that IGC readers may take as a line end, a field end or nothing at all: below
// 0x20, or 0x7F. Bytes from 0x80 up are letters of code page 437 and count as text.
constexpr bool isControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A line being built in a caller's buffer. What does not fit is dropped and `cut` set;
// the buffer is never written beyond its end.
struct FieldLine {
    std::span<char> buffer;
    std::size_t length = 0;
    bool cut = false;
};

inline FieldLine fieldLineIn(std::span<char> buffer) { return FieldLine{buffer, 0, false}; }
inline std::string_view lineText(const FieldLine& line) { return {line.buffer.data(), line.length}; }

inline void appendChar(FieldLine& line, char c)
{
    if (line.length < line.buffer.size()) {
        line.buffer[line.length++] = c;
    } else {
        line.cut = true;
    }
}

inline void appendText(FieldLine& line, std::string_view text)
{
    for (char c : text) appendChar(line, c);
}

// The sign (when negative), zeros up to `width` characters in all, then the digits of
// `magnitude`: every case of appendDecimal and appendUnsigned.
void appendNumber(FieldLine& line, bool negative, unsigned long magnitude, int width);

namespace fixed_fields_detail {

inline constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
inline constexpr uint32_t POWERS_OF_TEN[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// A value below 10^width (width 1 to 8) that fits the buffer: exactly `width` digits,
// written from the last two on.
inline bool appendFilledColumn(FieldLine& line, unsigned long value, int width)
{
    if (width < 1 || width > 8 || value >= POWERS_OF_TEN[width] ||
        line.buffer.size() - line.length < static_cast<std::size_t>(width)) {
        return false;
    }
    auto rest = static_cast<uint32_t>(value);
    char* out = line.buffer.data() + line.length + width;
    int remaining = width;
    for (; remaining >= 2; remaining -= 2) {
        const char* pair = DIGIT_PAIRS + 2 * (rest % 100);
        *--out = pair[1];
        *--out = pair[0];
        rest /= 100;
    }
    if (remaining == 1) *--out = static_cast<char>('0' + rest);
    line.length += static_cast<std::size_t>(width);
    return true;
}

}  // namespace fixed_fields_detail

// "%0<width>ld": at least `width` characters, the sign first and zeros after it
// (-12 at width 5 is "-0012"); a wider value keeps all its digits. Width 0 is "%ld".
inline void appendDecimal(FieldLine& line, long value, int width)
{
    if (value >= 0 && fixed_fields_detail::appendFilledColumn(line, static_cast<unsigned long>(value), width)) return;
    // The magnitude in unsigned arithmetic, so that LONG_MIN has one too.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    appendNumber(line, value < 0, magnitude, width);
}

// "%0<width>lu" in the same manner.
inline void appendUnsigned(FieldLine& line, unsigned long value, int width)
{
    if (fixed_fields_detail::appendFilledColumn(line, value, width)) return;
    appendNumber(line, false, value, width);
}

// "%02X": two upper-case hexadecimal digits.
inline void appendHexByte(FieldLine& line, uint8_t byte)
{
    appendChar(line, HEX_DIGITS[byte >> 4]);
    appendChar(line, HEX_DIGITS[byte & 0x0F]);
}

// Reading "%<width>d" at a fixed position. When the `width` characters from `at` are an
// optional sign and digits that fill the field to its end (no white space, no other
// character, the sign not alone), the conversion reads exactly them: the value is
// stored and true returned. Otherwise false and `value` is not written; the caller
// then reads the field with the general conversion. False too when the text ends inside
// the field.
inline bool readFixedDecimal(std::string_view text, std::size_t at, std::size_t width, int64_t& value)
{
    // At most 18 digits fit 64 bits without overflow; wider fields go the general way.
    if (width == 0 || width > 18 || at > text.size() || text.size() - at < width) return false;
    const bool negative = text[at] == '-';
    std::size_t first = (negative || text[at] == '+') ? at + 1 : at;
    const std::size_t end = at + width;
    if (first == end) return false;  // a sign without digits
    int64_t result = 0;
    for (std::size_t i = first; i < end; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (digit > 9) return false;
        result = result * 10 + static_cast<int64_t>(digit);
    }
    value = negative ? -result : result;
    return true;
}

// The same for "%<width>u" fields written without a sign: digits only.
inline bool readFixedDigits(std::string_view text, std::size_t at, std::size_t width, uint64_t& value)
{
    if (width == 0 || width > 19 || at > text.size() || text.size() - at < width) return false;
    uint64_t result = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (digit > 9) return false;
        result = result * 10 + digit;
    }
    value = result;
    return true;
}
