#pragma once
// Line reading of an IGC file. A line is every byte up to the next line feed; a carriage
// return right before the line feed belongs to the line end, so a file with CR LF line
// ends and one with LF alone read as the same lines. A carriage return anywhere else in a
// comment line is reported: some IGC readers take it for a line end, so the rest would be
// a record for them; one that is the last byte of the file ends the comment line as a line
// end would, since nothing follows it. In any other line it is part of the text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "byte_source.h"

// Every line the converter writes is far shorter; a longer line is kept only this far.
constexpr std::size_t LINE_KEEP_LENGTH = 128;

// One more than kept, for the carriage return of the line end.
using LineBuffer = std::array<char, LINE_KEEP_LENGTH + 1>;

struct IgcLine {
    std::string_view text;            // without the line end; at most LINE_KEEP_LENGTH bytes
    bool cut = false;                 // the line is longer than LINE_KEEP_LENGTH: `text` is its start
    bool lineEnd = false;             // it ended with a line feed; false for a last line without one
    bool loneCarriageReturn = false;  // a comment line with a carriage return that is not its line end
};

// The next line, or nothing at the end of the input. Zero bytes and every other byte
// stand in the text as they are. The text lies in `buffer` or in the source's own bytes
// and is valid until the next read.
std::optional<IgcLine> readIgcLine(LineBuffer& buffer, ByteSource& source);

// True when the next line is `text` with a line end, CR LF or a line feed alone, and lies
// whole in the bytes at hand: the line is then read, as readIgcLine would have read it
// (a line with that text, ended, not cut). False, with nothing read, for any other line,
// for a line that goes on in the next block of a file, and for a `text` that no line read
// can equal (longer than LINE_KEEP_LENGTH or holding a line feed).
bool readLineIfItIs(ByteSource& source, std::string_view text);
