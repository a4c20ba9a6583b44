#pragma once
// Field reads in the manner of the scanf conversions that the IGC line formats use
// ("%2d", "%5u", "%5ld", "%1c", "%3c") and of strtoll, but over a bounded text: a read
// that reaches the end of the text ends there, and a column beyond the end yields
// nothing. Nothing here reads or writes outside the text and the caller's outputs.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fixed_fields.h"

// A position in a line from which fields are read one after another.
struct FieldCursor {
    std::string_view text;
    std::size_t at = 0;
};

// The cursor at `column` of `line`, columns counted from 1 with the record letter in
// column 1. A column below 1 or beyond the line gives a cursor with nothing to read.
FieldCursor cursorAtColumn(std::string_view line, int64_t column);

// The characters of `line` from `column` to its end; empty when the line is shorter.
std::string_view textFromColumn(std::string_view line, int64_t column);

// "%Nd": white space skipped (not counted in the width), then an optional sign and
// decimal digits, at most `width` characters in all (0: no limit). False when no digit
// was read. Values beyond 64 bits are held at their limits, on every platform alike
// (a 32-bit long would hold them at other limits and rebuild other bytes).
bool scanDecimal(FieldCursor& cursor, std::size_t width, int64_t& value);

// scanDecimal, with the field that fills its columns with digits (as the converter writes
// every one) read in line: it gives the same, most B line fields are such, and the call
// of the general scan costs more than reading them.
inline bool readDecimal(FieldCursor& cursor, std::size_t width, int64_t& value)
{
    if (width != 0 && readFixedDecimal(cursor.text, cursor.at, width, value)) {
        cursor.at += width;
        return true;
    }
    return scanDecimal(cursor, width, value);
}

// "%Nu": read like "%Nd"; a negative value wraps as the unsigned conversion does.
bool readUnsigned(FieldCursor& cursor, std::size_t width, uint32_t& value);

// "%Nc": exactly out.size() characters, white space included. False, and the cursor
// left where it was, when fewer remain; `out` is then not written.
bool readChars(FieldCursor& cursor, std::span<char> out);
