#include "fix_line.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "fixed_fields.h"

// The pieces of both directions are inline in the loops over many lines, which the
// compiler would not do by itself for functions this long.
#if defined(__GNUC__)
#define FIX_LINE_INLINE __attribute__((always_inline)) inline
#else
#define FIX_LINE_INLINE inline
#endif

namespace {

using fixed_fields_detail::DIGIT_PAIRS;

// ---- writing ------------------------------------------------------------------------

// "%02u" of a value below 100.
char* two(char* out, unsigned value)
{
    std::memcpy(out, DIGIT_PAIRS + 2 * value, 2);
    return out + 2;
}

// "%03u" of 0 to 999 in the first three bytes of each entry, made at compile time.
constexpr std::array<std::array<char, 4>, 1000> THREE_DIGITS = [] {
    std::array<std::array<char, 4>, 1000> table{};
    for (int i = 0; i < 1000; ++i) {
        table[i] = {static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                    static_cast<char>('0' + i % 10), '\0'};
    }
    return table;
}();

// "%05u" of a value below 10^5: its thousands as a pair, the rest from the table. The
// table's fourth byte lands on the column after the field, which the line's next field
// or letter is written over.
char* five(char* out, uint32_t value)
{
    const uint32_t thousands = value / 1000;
    two(out, thousands);
    std::memcpy(out + 2, THREE_DIGITS[value - thousands * 1000].data(), 4);
    return out + 5;
}

// ---- reading ------------------------------------------------------------------------

constexpr uint64_t ALL_ZERO_DIGITS = 0x3030303030303030;

uint64_t load64(const char* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The values of eight bytes as digits: each byte XOR "0", which takes the digits, and only
// them, to 0 to 9.
uint64_t digitValues(uint64_t word) { return word ^ ALL_ZERO_DIGITS; }

// Zero when every byte of the values is at most 9 (the byte was a digit): adding 0x76
// sets the high bit of a byte above 9, and a byte that has it set already is one too. A
// carry out of a byte only follows a byte that is not a digit.
template <typename... Values>
uint64_t notAllDigits(Values... values)
{
    constexpr uint64_t HIGH_BITS = 0x8080808080808080;
    constexpr uint64_t UP_TO_HIGH_BIT = 0x7676767676767676;
    return (((values + UP_TO_HIGH_BIT) | values) | ...) & HIGH_BITS;
}

// Eight digit values paired: byte 2k holds the number of digits 2k and 2k + 1 (0 to 99),
// the odd bytes are 0. The bytes are taken in memory order, so this needs a little-endian
// word.
uint64_t digitPairs(uint64_t values) { return (values * 10 + (values >> 8)) & 0x00FF00FF00FF00FF; }

// Eight digit values in fours: the 16 bits from byte 0 hold the number of the first four
// digits, those from byte 4 the number of the last four.
uint64_t digitFours(uint64_t values)
{
    const uint64_t pairs = digitPairs(values);
    return (pairs * 100 + (pairs >> 16)) & 0x0000FFFF0000FFFF;
}

unsigned pairAt(uint64_t pairs, int k) { return static_cast<unsigned>(pairs >> (16 * k)) & 0xFF; }
unsigned fourAt(uint64_t fours, int k) { return static_cast<unsigned>(fours >> (32 * k)) & 0xFFFF; }
unsigned digitAt(const char* p, std::size_t at) { return static_cast<unsigned>(p[at] - '0'); }

constexpr uint64_t byteMask(int first, int count) { return ((1ull << (8 * count)) - 1) << (8 * first); }

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// A byte of 0x80 for each byte of the word that is not zero.
uint32_t nonZeroBytes(uint32_t word) { return (((word & 0x7F7F7F7F) + 0x7F7F7F7F) | word) & 0x80808080; }

constexpr uint32_t fourLetters(char a, char b, char c, char d)
{
    return static_cast<uint8_t>(a) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

// The letters of a flag clear and of a flag set, in the order of the line: latitude,
// longitude, validity and EON letter, the writer's own.
constexpr uint32_t CLEAR_LETTERS = fourLetters(latitudeLetter(0), longitudeLetter(0), validityLetter(0), eonLetter(0));
constexpr uint32_t SET_LETTERS = fourLetters(latitudeLetter(FLAG_SOUTH), longitudeLetter(FLAG_WEST),
                                             validityLetter(FLAG_VALID), eonLetter(FLAG_EON));

// True when each of the four letters is the one of its flag clear or set.
bool lettersOfTheirFlags(uint32_t letters)
{
    return (nonZeroBytes(letters ^ CLEAR_LETTERS) & nonZeroBytes(letters ^ SET_LETTERS)) == 0;
}

// The four flags of letters that lettersOfTheirFlags takes: the 0x80 of each letter that
// is not its flag's clear one, gathered into bits 0 to 3 by one multiplication.
static_assert(FLAG_SOUTH == 1 && FLAG_WEST == 2 && FLAG_VALID == 4 && FLAG_EON == 8);
uint8_t flagsOfLetters(uint32_t letters)
{
    const uint32_t set = nonZeroBytes(letters ^ CLEAR_LETTERS) >> 7;  // bits 0, 8, 16 and 24
    return static_cast<uint8_t>((set * 0x01020408u) >> 24);
}

// The values the writer formats without a wider column: below 2^16 for the minutes, 256
// for the longitude degrees, 2^15 for the altitudes and 16 for the extension value.
bool withinFields(unsigned latMinutes, unsigned lonDegrees, unsigned lonMinutes, unsigned pressureAltitude,
                  unsigned gpsAltitude, unsigned extension)
{
    return ((latMinutes | lonMinutes) >> 16) == 0 && (lonDegrees >> 8) == 0 &&
           ((pressureAltitude | gpsAltitude) >> 15) == 0 && (extension >> 4) == 0;
}

// The fields of both forms up to the first digit of the pressure altitude (offset 25),
// read from three words and the digits at 9, 22 and 25: the time word (offsets 1 to 8) in
// pairs, the latitude word (10 to 17, its letter at 14 read as 0) and the longitude word
// (18 to 25, its letters at 23 and 24 read as 0) in fours.
struct PositionFields {
    uint64_t timePairs;  // hours, minutes, seconds, latitude degrees
    unsigned latMinutes;
    unsigned lonDegrees;
    unsigned lonMinutes;
    unsigned altitudeTenThousands;  // the digit at 25
    uint64_t notDigits;             // zero when all those offsets hold digits
};

FIX_LINE_INLINE PositionFields positionFields(const char* p)
{
    // The letters' values are cleared: they read as the digit 0.
    const uint64_t time = digitValues(load64(p + 1));
    const uint64_t latitude = digitValues(load64(p + 10)) & ~byteMask(4, 1);
    const uint64_t longitude = digitValues(load64(p + 18)) & ~byteMask(5, 2);
    const uint64_t latFours = digitFours(latitude);
    const uint64_t lonFours = digitFours(longitude);
    PositionFields f;
    f.timePairs = digitPairs(time);
    f.latMinutes = digitAt(p, 9) * 10000 + fourAt(latFours, 0);
    f.lonDegrees = fourAt(latFours, 1);
    f.lonMinutes = fourAt(lonFours, 0) * 10 + digitAt(p, 22);
    f.altitudeTenThousands = digitAt(p, 25);
    f.notDigits = notAllDigits(time, latitude, longitude) | (isDigit(p[9]) ? 0 : 1);
    return f;
}

template <bool EXTENDED>
FIX_LINE_INLINE bool formatFixLineOfForm(char* out, const FixRecord& f, std::size_t& length)
{
    if (f.hours > 99 || f.minutes > 99 || f.seconds > 99 || f.latDegrees > 99 || f.pressureAltitude < 0 ||
        (EXTENDED && f.gpsAltitude < 0)) {
        return false;
    }
    char* p = out;
    *p++ = 'B';
    p = two(p, f.hours);
    p = two(p, f.minutes);
    p = two(p, f.seconds);
    p = two(p, f.latDegrees);
    p = five(p, f.latMinutes);
    *p++ = latitudeLetter(f.flags);
    std::memcpy(p, THREE_DIGITS[f.lonDegrees].data(), 4);  // "%03d", its fourth byte under the minutes
    p = five(p + 3, f.lonMinutes);
    *p++ = longitudeLetter(f.flags);
    *p++ = validityLetter(f.flags);
    p = five(p, static_cast<uint32_t>(f.pressureAltitude));
    if constexpr (EXTENDED) p = five(p, static_cast<uint32_t>(f.gpsAltitude));
    p = two(p, static_cast<unsigned>(extensionValue(f.flags)));
    if constexpr (EXTENDED) *p++ = eonLetter(f.flags);
    *p++ = '\r';
    *p++ = '\n';
    length = static_cast<std::size_t>(p - out);
    return true;
}

template <bool EXTENDED>
std::size_t formatFixLinesOfForm(std::span<const FlightRecord> records, std::span<char> out, std::size_t& length)
{
    std::size_t count = 0;
    std::size_t at = 0;
    std::size_t written = 0;
    while (count < records.size() && out.size() - at >= FIX_LINE_ROOM && recordKind(records[count]) == RECORD_FIX &&
           formatFixLineOfForm<EXTENDED>(out.data() + at, fixView(records[count]), written)) {
        at += written;
        ++count;
    }
    length = at;
    return count;
}



// The reading of both entry points, inline in each so that the loop over many lines
// tests the form once. The record is written only when the line is taken, with `kind` as
// its kind.
template <bool EXTENDED>
FIX_LINE_INLINE bool readFixLineOfForm(const char* p, uint16_t kind, FlightRecord& record)
{
    const PositionFields position = positionFields(p);
    unsigned pressureAltitude = position.altitudeTenThousands * 10000;
    unsigned gpsAltitude = 0;
    unsigned extension = 0;
    char eon = eonLetter(0);
    uint64_t notDigits = position.notDigits;
    if constexpr (EXTENDED) {
        const uint64_t altitudes = digitValues(load64(p + 26));  // 26 to 33
        notDigits |= notAllDigits(altitudes, digitValues(load64(p + 29)));  // and 34 to 36
        const uint64_t fours = digitFours(altitudes);
        pressureAltitude += fourAt(fours, 0);
        gpsAltitude = fourAt(fours, 1) * 10 + digitAt(p, 34);
        extension = digitAt(p, 35) * 10 + digitAt(p, 36);
        eon = p[37];
    } else {
        const uint64_t rest = digitValues(load64(p + 24)) & ~byteMask(0, 1);  // (-,25) (26,27) (28,29) (30,31)
        notDigits |= notAllDigits(rest);
        const uint64_t a = digitPairs(rest);
        pressureAltitude += pairAt(a, 1) * 100 + pairAt(a, 2);
        extension = pairAt(a, 3);
    }
    const uint32_t letters = fourLetters(p[14], p[23], p[24], eon);
    if (p[0] != 'B' || notDigits != 0 ||
        !withinFields(position.latMinutes, position.lonDegrees, position.lonMinutes, pressureAltitude, gpsAltitude,
                      extension) ||
        !lettersOfTheirFlags(letters)) {
        return false;
    }
    // The record as its two words in memory order: kind, hours, minutes, seconds, flags,
    // latitude and longitude degrees; then the minutes and the altitudes.
    const uint64_t t = position.timePairs;  // hours, minutes, seconds, degrees at bytes 0, 2, 4, 6
    const uint64_t flags = flagsOfLetters(letters) | extension << FLAG_EXTENSION_SHIFT;
    const uint64_t first = kind | (t & 0xFF) << 16 | (t & 0xFF0000) << 8 | (t & 0x00FF00FF00000000) | flags << 40 |
                           static_cast<uint64_t>(position.lonDegrees) << 56;
    const uint64_t second = position.latMinutes | position.lonMinutes << 16 |
                            static_cast<uint64_t>(pressureAltitude) << 32 | static_cast<uint64_t>(gpsAltitude) << 48;
    std::memcpy(record.bytes.data(), &first, sizeof first);
    std::memcpy(record.bytes.data() + sizeof first, &second, sizeof second);
    return true;
}

// The count of bytes of the line end at the start of `bytes`: CR LF or a line feed alone;
// 0 for anything else.
std::size_t lineEndAt(std::span<const uint8_t> bytes)
{
    if (!bytes.empty() && bytes[0] == '\n') return 1;
    return bytes.size() >= 2 && bytes[0] == '\r' && bytes[1] == '\n' ? 2 : 0;
}

template <bool EXTENDED>
std::size_t readFixLinesOfForm(std::span<const uint8_t> bytes, FixRecord first, std::span<FlightRecord> records,
                               std::size_t& used)
{
    constexpr std::size_t length = EXTENDED ? EXTENDED_FIX_LINE_LENGTH : OLDER_FIX_LINE_LENGTH;
    uint16_t kind = first.kind;
    std::size_t at = 0;
    std::size_t count = 0;
    // The reading takes digits and letters only, so no line feed comes before the end.
    while (count < records.size() && bytes.size() - at > length) {
        const std::size_t lineEnd = lineEndAt(bytes.subspan(at + length));
        const char* line = reinterpret_cast<const char*>(bytes.data() + at);
        if (lineEnd == 0 || !readFixLineOfForm<EXTENDED>(line, kind, records[count])) break;
        kind = RECORD_FIX;
        ++count;
        at += length + lineEnd;
    }
    used = at;
    return count;
}

}  // namespace

bool readFormattedFixLine(std::string_view line, bool extended, FixRecord& fix)
{
    // The digit pairs are read from words in memory order.
    if constexpr (std::endian::native != std::endian::little) return false;
    if (line.size() != (extended ? EXTENDED_FIX_LINE_LENGTH : OLDER_FIX_LINE_LENGTH)) return false;
    FlightRecord record;
    const bool taken = extended ? readFixLineOfForm<true>(line.data(), fix.kind, record)
                                : readFixLineOfForm<false>(line.data(), fix.kind, record);
    if (taken) fix = fixView(record);
    return taken;
}

std::size_t readFormattedFixLines(std::span<const uint8_t> bytes, bool extended, FixRecord first,
                                  std::span<FlightRecord> records, std::size_t& used)
{
    used = 0;
    if constexpr (std::endian::native != std::endian::little) return 0;
    return extended ? readFixLinesOfForm<true>(bytes, first, records, used)
                    : readFixLinesOfForm<false>(bytes, first, records, used);
}

bool formatFixLine(char* out, const FixRecord& fix, bool extended, std::size_t& length)
{
    return extended ? formatFixLineOfForm<true>(out, fix, length) : formatFixLineOfForm<false>(out, fix, length);
}

std::size_t formatFixLines(std::span<const FlightRecord> records, bool extended, std::span<char> out,
                           std::size_t& length)
{
    return extended ? formatFixLinesOfForm<true>(records, out, length) : formatFixLinesOfForm<false>(records, out, length);
}
