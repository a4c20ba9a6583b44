#pragma once
// The fix line (B record) of the written form, both ways, in one go: the line the writer
// formats for a fix whose every field fills its columns, as nearly every fix does, and the
// fix that a line of exactly that form stands for (formatOneGo... and readOneGo..., one
// line or many; the writer's field-by-field path writes the other lines). The two are each
// other's inverse: a line that readOneGoFixLine takes is, byte for byte, the line
// formatOneGoFixLine writes for the fix it gives, which lets the verifier pass such a line
// without writing it again.
//
// Columns from 1, the letter "B" in column 1:
//   extended form, 38 characters: time HHMMSS (2-7), latitude DDMMmmm (8-14) and N or S (15),
//   longitude DDDMMmmm (16-23) and E or W (24), A or V (25), pressure altitude (26-30) and
//   GPS altitude (31-35) of five digits, extension value 00 to 15 (36-37), Y or N (38);
//   older form, 32 characters: the same to column 30, then the extension value (31-32).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "flight_record.h"
#include "signed_streams.h"

constexpr std::size_t EXTENDED_FIX_LINE_LENGTH = 38;  // without the line end
constexpr std::size_t OLDER_FIX_LINE_LENGTH = 32;
// The longest fix line with its CR LF: what formatOneGoFixLine needs from `out` on.
constexpr std::size_t FIX_LINE_ROOM = EXTENDED_FIX_LINE_LENGTH + 2;

// Writes the line and its CR LF from `out` on and sets `length` to their count. False,
// with nothing written, when a value does not fill its column: hours, minutes, seconds or
// latitude degrees above 99, or a negative altitude (the writer's field-by-field path
// writes those lines).
bool formatOneGoFixLine(char* out, const FixRecord& fix, bool extended, std::size_t& length);

// Writes the lines of the records from the start of `records` that are fixes (RECORD_FIX)
// and that formatOneGoFixLine writes, one after the other, into `out`, as many as it has
// room for at FIX_LINE_ROOM each. Returns how many, and sets `length` to the bytes written; it
// stops at the first record of another kind or that formatOneGoFixLine does not write.
std::size_t formatOneGoFixLines(std::span<const FlightRecord> records, bool extended, std::span<char> out,
                                std::size_t& length);

// Fills the fields of `fix` but its kind from `line` (without its line end) when the line
// is one that formatOneGoFixLine writes in that form; false, with `fix` unchanged, for any
// other line. The older form shows no EON letter: its EON flag is read as clear.
bool readOneGoFixLine(std::string_view line, bool extended, FixRecord& fix);

// Reads the lines of that form that follow one another from the start of `bytes`, each
// ended by CR LF or a line feed alone, as readOneGoFixLine would one by one, into
// `records`, as many as it holds: the first with the kind of `first`, the others fixes.
// Returns how many, and sets `used` to the bytes they took; it stops at the first other
// line and at a line that is not whole in `bytes`. A running digest that was started over
// the array `records` lies in is advanced after each line to the records read (the
// digest's blocks run beside the reading).
std::size_t readOneGoFixLines(std::span<const uint8_t> bytes, bool extended, FixRecord first,
                              std::span<FlightRecord> records, std::size_t& used,
                              RunningFlightDigest* digest = nullptr);

// The reading of many lines has two forms that take the same lines and give the same
// records: the reference in plain C++ on 64-bit words, and one that reads two lines ended
// by CR LF at a time with vector instructions, and any other line in words: on x86-64
// processors with AVX2 both lines in one 256-bit vector, each in one half, and in
// WebAssembly built for SIMD128 each in a 128-bit vector. readOneGoFixLines uses it
// where the processor has AVX2 and always in such WebAssembly. The tests hold one against
// the other.
namespace fix_line_detail {

enum class FixLineReading { WORDS, VECTORS };

bool hasVectorReading();

// readOneGoFixLines in the form given; VECTORS only where hasVectorReading().
std::size_t readOneGoFixLinesBy(FixLineReading reading, std::span<const uint8_t> bytes, bool extended, FixRecord first,
                                std::span<FlightRecord> records, std::size_t& used,
                                RunningFlightDigest* digest = nullptr);

}  // namespace fix_line_detail
