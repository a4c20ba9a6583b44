#pragma once
// Fixed-column fields of IGC lines without the printf and scanf machinery, for the
// per-line loops of both programs. Each function gives exactly what the standard
// conversion it names gives ("%05u", "%02X", "%2d" and so on); the formatting side
// covers every value, the reading side only fields that fill their columns exactly and
// says so, so that callers fall back to the general conversion for anything else.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// A line being built in a caller's buffer. What does not fit is dropped and `cut` set;
// the buffer is never written beyond its end.
struct FieldLine {
    std::span<char> buffer;
    std::size_t length = 0;
    bool cut = false;
};

FieldLine fieldLineIn(std::span<char> buffer);
std::string_view lineText(const FieldLine& line);

void appendChar(FieldLine& line, char c);
void appendText(FieldLine& line, std::string_view text);
// "%0<width>ld": at least `width` characters, the sign first and zeros after it
// (-12 at width 5 is "-0012"); a wider value keeps all its digits. Width 0 is "%ld".
void appendDecimal(FieldLine& line, long value, int width);
// "%0<width>lu" in the same manner.
void appendUnsigned(FieldLine& line, unsigned long value, int width);
// "%02X": two upper-case hexadecimal digits.
void appendHexByte(FieldLine& line, uint8_t byte);

// Reading "%<width>d" at a fixed position. When the `width` characters from `at` are an
// optional sign and digits that fill the field to its end (no white space, no other
// character, the sign not alone), the conversion reads exactly them: the value is
// stored and true returned. Otherwise false and `value` is not written; the caller
// then reads the field with the general conversion. The text must hold the field.
bool readFixedDecimal(std::string_view text, std::size_t at, std::size_t width, long& value);
// The same for "%<width>u" fields written without a sign: digits only.
bool readFixedDigits(std::string_view text, std::size_t at, std::size_t width, unsigned long& value);
