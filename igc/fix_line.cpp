#include "fix_line.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "byte_order.h"
#include "fixed_fields.h"

// The reading with vector instructions: on x86-64 processors that have AVX2, and in
// WebAssembly built for SIMD128 (-msimd128).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FIX_LINE_AVX2 1
#define FIX_LINE_SIMD128 0
#include <immintrin.h>
#elif defined(__wasm_simd128__)
#define FIX_LINE_AVX2 0
#define FIX_LINE_SIMD128 1
#include <wasm_simd128.h>
#else
#define FIX_LINE_AVX2 0
#define FIX_LINE_SIMD128 0
#endif
#define FIX_LINE_VECTORS (FIX_LINE_AVX2 || FIX_LINE_SIMD128)
// Where the C library keeps the processor's features it asked for at the start, they are
// read from there: the compiler's own test asks the processor again at the program's start,
// a dozen CPUID instructions, which on a virtual machine cost microseconds each.
#if FIX_LINE_AVX2 && defined(__GLIBC__) && __has_include(<sys/platform/x86.h>)
#define FIX_LINE_FEATURES_OF_THE_C_LIBRARY 1
// The header is C: its functions return _Bool, which clang knows in C++ only as bool.
#if defined(__clang__) && !defined(_Bool)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#else
#define FIX_LINE_FEATURES_OF_THE_C_LIBRARY 0
#endif

// The pieces of both directions are inline in the loops over many lines, which the
// compiler would not do by itself for functions this long.
#if defined(__GNUC__)
#define FIX_LINE_INLINE __attribute__((always_inline)) inline
#else
#define FIX_LINE_INLINE inline
#endif
// The lambdas of the loop over many lines, inline in the digest's rounds where they run:
// GCC's flatten inlines them by itself, Clang's does not reach into them.
#if FIX_LINE_SIMD128
#define FIX_LINE_INLINE_LAMBDA __attribute__((always_inline))
#else
#define FIX_LINE_INLINE_LAMBDA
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
        const uint64_t altitudes = digitValues(load64(p + 26));             // 26 to 33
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

// Reads two lines that each end with CR LF, the second right after the first, into two
// records, the first with `kind`, the second a fix, when both are taken; false, with the
// records unchanged, when either is not.
using ReadTwoFixLines = bool (*)(const char* p, uint16_t kind, FlightRecord* records);

// The loop over the lines that follow one another: two at a time where READ_TWO is given
// and takes them, else one by one in words. As the running digest's blocks come due, each
// is digested with the lines of one block's worth of records read between the rounds of
// its steps, two pairs or four lines, so that they are read while the steps wait for one
// another.
template <bool EXTENDED, ReadTwoFixLines READ_TWO>
inline std::size_t readFixLinesBy(std::span<const uint8_t> bytes, FixRecord first, std::span<FlightRecord> records,
                                  std::size_t& used, RunningFlightDigest* digest)
{
    constexpr std::size_t length = EXTENDED ? EXTENDED_FIX_LINE_LENGTH : OLDER_FIX_LINE_LENGTH;
    // Without a running digest one that never digests a block stands in for it.
    RunningFlightDigest none;
    RunningFlightDigest& running = digest != nullptr && digest->records != nullptr ? *digest : none;
    const std::size_t before = &running == digest ? static_cast<std::size_t>(records.data() - digest->records) : 0;
    uint16_t kind = first.kind;
    std::size_t at = 0;
    std::size_t count = 0;
    // The reading takes digits and letters only, so no line feed comes before the end.
    const auto readOne = [&]() FIX_LINE_INLINE_LAMBDA {
        if (count == records.size() || bytes.size() - at <= length) return false;
        const std::size_t lineEnd = lineEndAt(bytes.subspan(at + length));
        if (lineEnd == 0 ||
            !readFixLineOfForm<EXTENDED>(reinterpret_cast<const char*>(bytes.data() + at), kind, records[count])) {
            return false;
        }
        kind = RECORD_FIX;
        ++count;
        at += length + lineEnd;
        return true;
    };
    const auto readTwo = [&]() FIX_LINE_INLINE_LAMBDA {
        if constexpr (READ_TWO != nullptr) {
            // Room for two lines and their records, in one test (each branch of its own would
            // make V8 move the loop's values on the stack at each).
            const int room =
                static_cast<int>(records.size() - count >= 2) & static_cast<int>(bytes.size() - at >= 2 * (length + 2));
            if (room != 0 && READ_TWO(reinterpret_cast<const char*>(bytes.data() + at), kind, &records[count])) {
                kind = RECORD_FIX;
                count += 2;
                at += 2 * (length + 2);
                return true;
            }
        }
        return false;
    };
    for (;;) {
        // The older form's records have 14 bytes, which no running digest takes: its loop
        // has no blocks to digest (a digest left behind is finished at its end).
        if constexpr (EXTENDED) {
            if (before + count >= running.nextBlockAfter) {
                const std::size_t was = count;
                bool reading = true;
                digestNextFlightBlockBeside(running, [&](int round) FIX_LINE_INLINE_LAMBDA {
                    if (!reading) return;
                    if constexpr (READ_TWO != nullptr) {
                        if (round % 2 == 0) reading = readTwo();
                    } else {
                        reading = readOne();
                    }
                });
                if (count != was) continue;
            }
        }
        if (!readTwo() && !readOne()) break;
    }
    used = at;
    return count;
}

template <bool EXTENDED>
std::size_t readFixLinesInWords(std::span<const uint8_t> bytes, FixRecord first, std::span<FlightRecord> records,
                                std::size_t& used, RunningFlightDigest* digest)
{
    return readFixLinesBy<EXTENDED, nullptr>(bytes, first, records, used, digest);
}

// ---- the columns' tests and the shuffles of the reading with vector instructions ---------

#if FIX_LINE_VECTORS

// What a column of the written line holds: a byte passes when byte XOR `flip`, taken as
// unsigned, is at most `above`, or when it is `other`. A digit is from "0" to "9"; a
// letter column holds the letter of its flag clear (`flip`) or set (`other`). XOR with
// `flip` gives a digit its value and a letter 0 when its flag is clear.
struct ColumnTest {
    uint8_t flip;
    uint8_t above;
    uint8_t other;
};

constexpr ColumnTest letterColumn(char clear, char set)
{
    return {static_cast<uint8_t>(clear), 0, static_cast<uint8_t>(set)};
}

// Columns from 0 here, the record letter in column 0. Both forms have the same columns up
// to 31; the EON letter (37) is the extended form's only.
constexpr int LATITUDE_LETTER_COLUMN = 14;
constexpr int LONGITUDE_LETTER_COLUMN = 23;
constexpr int VALIDITY_LETTER_COLUMN = 24;
constexpr int EON_LETTER_COLUMN = 37;

constexpr ColumnTest columnTest(int column)
{
    switch (column) {
        case 0: return {'B', 0, 'B'};
        case LATITUDE_LETTER_COLUMN: return letterColumn(latitudeLetter(0), latitudeLetter(FLAG_SOUTH));
        case LONGITUDE_LETTER_COLUMN: return letterColumn(longitudeLetter(0), longitudeLetter(FLAG_WEST));
        case VALIDITY_LETTER_COLUMN: return letterColumn(validityLetter(0), validityLetter(FLAG_VALID));
        case EON_LETTER_COLUMN: return letterColumn(eonLetter(0), eonLetter(FLAG_EON));
        default: return {'0', 9, '0'};
    }
}

// A column that another load tests: every byte passes.
constexpr ColumnTest ANY_BYTE = {0, 0xFF, 0};

// The line is loaded as 16 bytes three times, and each column is tested in one of them.
// From column 0, which tests the record letter and the time (0 to 8); from column 9, which
// holds the latitude and longitude minutes, the longitude degrees and the latitude letter
// (9 to 22); and the tail: the longitude and validity letters, the altitudes and the
// extension value, and the EON letter (23 to the end), loaded from column 22 in the
// extended form, from column 16 in the older form.
constexpr int MINUTES_LOAD = 9;
constexpr int MINUTES_TESTED = 9;
constexpr int TAIL_TESTED = 23;
template <bool EXTENDED>
constexpr int TAIL_LOAD = EXTENDED ? 22 : 16;

using Bytes16 = std::array<uint8_t, 16>;

// The tests of the 16 columns of the load from `load` on, one member of each; the columns
// outside [first, end) pass whatever they hold.
constexpr Bytes16 columnBytes(int load, int first, int end, uint8_t ColumnTest::*member)
{
    Bytes16 bytes{};
    for (int i = 0; i < 16; ++i) {
        const int column = load + i;
        bytes[i] = (column >= first && column < end ? columnTest(column) : ANY_BYTE).*member;
    }
    return bytes;
}

// The columns a load tests: [FIRST, END) of the line, the load from LOAD on.
template <int LOAD, int FIRST, int END>
struct LoadTest {
    static constexpr Bytes16 FLIP = columnBytes(LOAD, FIRST, END, &ColumnTest::flip);
    static constexpr Bytes16 ABOVE = columnBytes(LOAD, FIRST, END, &ColumnTest::above);
    static constexpr Bytes16 OTHER = columnBytes(LOAD, FIRST, END, &ColumnTest::other);
    // Whether a column of it holds a letter: only then is `other` tested.
    static constexpr bool HAS_LETTERS = [] {
        for (int column = FIRST; column < END; ++column) {
            if (columnTest(column).above == 0 && columnTest(column).flip != columnTest(column).other) return true;
        }
        return false;
    }();
};

using HeadTest = LoadTest<0, 0, MINUTES_TESTED>;
using MinutesTest = LoadTest<MINUTES_LOAD, MINUTES_TESTED, TAIL_TESTED>;
template <bool EXTENDED>
using TailTest =
    LoadTest<TAIL_LOAD<EXTENDED>, TAIL_TESTED, EXTENDED ? EXTENDED_FIX_LINE_LENGTH : OLDER_FIX_LINE_LENGTH>;
static_assert(!HeadTest::HAS_LETTERS && MinutesTest::HAS_LETTERS && TailTest<false>::HAS_LETTERS);
static_assert(MINUTES_LOAD + 16 >= TAIL_TESTED && TAIL_LOAD<true> + 16 == EXTENDED_FIX_LINE_LENGTH &&
              TAIL_LOAD<false> + 16 == OLDER_FIX_LINE_LENGTH);

// A byte shuffle that puts, for each entry, the byte of that index of the source; -1 puts
// a zero (the high bit set).
using Shuffle = std::array<int8_t, 16>;

// Two five-digit fields, each into eight bytes as 0, 0, 0 and its five digits, from the
// columns given (counted in the load they are taken from); a field at -1 is left zero.
constexpr Shuffle fiveDigitPair(int first, int second)
{
    Shuffle s{};
    for (int i = 0; i < 3; ++i) s[i] = s[8 + i] = -1;
    for (int i = 0; i < 5; ++i) {
        s[3 + i] = static_cast<int8_t>(first < 0 ? -1 : first + i);
        s[11 + i] = static_cast<int8_t>(second < 0 ? -1 : second + i);
    }
    return s;
}

// Latitude minutes (9 to 13) and longitude minutes (18 to 22).
constexpr Shuffle MINUTES = fiveDigitPair(9 - MINUTES_LOAD, 18 - MINUTES_LOAD);

// The pressure altitude (25 to 29) and the GPS altitude (30 to 34; none in the older
// form), with the extension value's two digits (35 and 36; 30 and 31 in the older form)
// in the first two bytes.
constexpr Shuffle withExtension(Shuffle s, int extension)
{
    s[0] = static_cast<int8_t>(extension);
    s[1] = static_cast<int8_t>(extension + 1);
    return s;
}
template <bool EXTENDED>
constexpr Shuffle ALTITUDES = EXTENDED ? withExtension(fiveDigitPair(25 - TAIL_LOAD<true>, 30 - TAIL_LOAD<true>),
                                                       35 - TAIL_LOAD<true>)
                                       : withExtension(fiveDigitPair(25 - TAIL_LOAD<false>, -1), 30 - TAIL_LOAD<false>);

// The time and the latitude degrees (1 to 8) as four digit pairs from the first load,
// then 0 and the longitude degrees' three digits (15 to 17) from the minutes load.
constexpr Shuffle TIME = {1, 2, 3, 4, 5, 6, 7, 8, -1, -1, -1, -1, -1, -1, -1, -1};
constexpr Shuffle LONGITUDE_DEGREES = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, 15 - MINUTES_LOAD, 16 - MINUTES_LOAD, 17 - MINUTES_LOAD, -1, -1, -1, -1};

// The record's bytes from the packed fields (words: hours | minutes << 8, seconds |
// latitude degrees << 8, longitude degrees, 0, then latitude minutes, longitude minutes,
// pressure and GPS altitude), kind and flags left zero.
constexpr Shuffle RECORD_BYTES = {-1, -1, 0, 1, 2, -1, 3, 4, 8, 9, 10, 11, 12, 13, 14, 15};
static_assert(offsetof(FixRecord, hours) == 2 && offsetof(FixRecord, minutes) == 3 &&
              offsetof(FixRecord, seconds) == 4 && offsetof(FixRecord, flags) == 5 &&
              offsetof(FixRecord, latDegrees) == 6 && offsetof(FixRecord, lonDegrees) == 7 &&
              offsetof(FixRecord, latMinutes) == 8 && offsetof(FixRecord, lonMinutes) == 10 &&
              offsetof(FixRecord, pressureAltitude) == 12 && offsetof(FixRecord, gpsAltitude) == 14);

// The letters of the flags set and the extension value's digits gathered for the flags
// byte: the longitude, validity and EON letters (23, 24, 37) from the tail load's columns
// of the extended form into bytes 0, 1 and 4; the older form has no EON letter. The
// latitude letter (14) stays where the minutes load has it, byte 5. Bytes 0, 1, 4 and 5:
// two pairs, which two shifts and ORs bring together.
constexpr Shuffle tailLetterPlaces(bool extended)
{
    Shuffle s{};
    for (int i = 0; i < 16; ++i) s[i] = -1;
    const int tail = extended ? 22 : 16;
    s[0] = static_cast<int8_t>(LONGITUDE_LETTER_COLUMN - tail);
    s[1] = static_cast<int8_t>(VALIDITY_LETTER_COLUMN - tail);
    if (extended) s[4] = static_cast<int8_t>(EON_LETTER_COLUMN - tail);
    return s;
}
template <bool EXTENDED>
constexpr Shuffle TAIL_LETTER_PLACES = tailLetterPlaces(EXTENDED);
static_assert(LATITUDE_LETTER_COLUMN - MINUTES_LOAD == 5);
constexpr Bytes16 TAIL_LETTER_FLAGS = {FLAG_WEST, FLAG_VALID, 0, 0, FLAG_EON, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// A letter of its flag set XOR the letter of it clear is at least the flag's bit.
constexpr bool setLetterAtLeastItsFlag(char clear, char set, uint8_t flag)
{
    return (static_cast<uint8_t>(clear) ^ static_cast<uint8_t>(set)) >= flag;
}
static_assert(setLetterAtLeastItsFlag(latitudeLetter(0), latitudeLetter(FLAG_SOUTH), FLAG_SOUTH) &&
              setLetterAtLeastItsFlag(longitudeLetter(0), longitudeLetter(FLAG_WEST), FLAG_WEST) &&
              setLetterAtLeastItsFlag(validityLetter(0), validityLetter(FLAG_VALID), FLAG_VALID) &&
              setLetterAtLeastItsFlag(eonLetter(0), eonLetter(FLAG_EON), FLAG_EON));
constexpr Bytes16 MINUTES_LETTER_FLAGS = {0, 0, 0, 0, 0, FLAG_SOUTH, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The flags byte's place in the record, the byte of the bytes shifted by five.
constexpr Bytes16 FLAGS_BYTE = {0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// ---- the vector operations of each target ----------------------------------------------
//
// A vector holds LINES_PER_VECTOR lines, 16 bytes of each: with AVX2 two, the first in the
// low 128 bits and the second in the high; with WebAssembly SIMD128 one. Every operation
// works on the 16 bytes of each line alike, with the same 16 bytes of a constant for each,
// so that the reading below is written once for both.

#if FIX_LINE_AVX2

#define FIX_LINE_VECTOR_TARGET __attribute__((target("avx2")))
// GCC's flatten, which the loop's function has, inlines the reading of two lines too.
#define FIX_LINE_VECTOR_INLINE
using Vector = __m256i;
constexpr std::size_t LINES_PER_VECTOR = 2;

template <typename Byte>
struct Twice {
    alignas(32) std::array<Byte, 32> bytes;
};

template <typename Byte>
constexpr Twice<Byte> twiceOver(const std::array<Byte, 16>& half)
{
    Twice<Byte> both{};
    for (int i = 0; i < 32; ++i) both.bytes[i] = half[i % 16];
    return both;
}

// The constant for both halves, made once at compile time for each 16 bytes it is used with.
template <const auto& HALF>
constexpr auto TWICE = twiceOver(HALF);

template <const auto& HALF>
FIX_LINE_VECTOR_TARGET inline Vector constantOf()
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(TWICE<HALF>.bytes.data()));
}

// The lines from `first` on, `stride` bytes apart.
FIX_LINE_VECTOR_TARGET inline Vector loadLines(const char* first, std::size_t stride)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + stride)), 1);
}

FIX_LINE_VECTOR_TARGET inline void storeRecords(FlightRecord* records, Vector values)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(records->bytes.data()), values);
}

// `kind` in the first line's record, 0 in the others.
FIX_LINE_VECTOR_TARGET inline Vector kindOfFirst(uint16_t kind)
{
    return _mm256_zextsi128_si256(_mm_cvtsi32_si128(kind));
}

FIX_LINE_VECTOR_TARGET inline Vector wordsOf(short a, short b, short c, short d, short e, short f, short g, short h)
{
    return _mm256_setr_epi16(a, b, c, d, e, f, g, h, a, b, c, d, e, f, g, h);
}

FIX_LINE_VECTOR_TARGET inline Vector dwordsOf(int a, int b, int c, int d)
{
    return _mm256_setr_epi32(a, b, c, d, a, b, c, d);
}

FIX_LINE_VECTOR_TARGET inline Vector orOf(Vector a, Vector b) { return _mm256_or_si256(a, b); }
FIX_LINE_VECTOR_TARGET inline Vector xorOf(Vector a, Vector b) { return _mm256_xor_si256(a, b); }
// Each byte of a less that of b, unsigned, 0 where b is the greater.
FIX_LINE_VECTOR_TARGET inline Vector bytesLessAtLeastZero(Vector a, Vector b) { return _mm256_subs_epu8(a, b); }
FIX_LINE_VECTOR_TARGET inline Vector unsignedBytesMin(Vector a, Vector b) { return _mm256_min_epu8(a, b); }
FIX_LINE_VECTOR_TARGET inline Vector wordsPlus(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
FIX_LINE_VECTOR_TARGET inline Vector wordsGreater(Vector a, Vector b) { return _mm256_cmpgt_epi16(a, b); }
FIX_LINE_VECTOR_TARGET inline Vector dwordsGreater(Vector a, Vector b) { return _mm256_cmpgt_epi32(a, b); }

template <int BITS>
FIX_LINE_VECTOR_TARGET inline Vector wordsShiftedLeft(Vector a)
{
    return _mm256_slli_epi16(a, BITS);
}

// The bytes the shuffle names; an entry with its high bit set gives a zero.
template <const Shuffle& SHUFFLE>
FIX_LINE_VECTOR_TARGET inline Vector shuffled(Vector bytes)
{
    return _mm256_shuffle_epi8(bytes, constantOf<SHUFFLE>());
}

// Digit values in pairs of bytes to the numbers of the pairs in words, the first digit
// the tens.
FIX_LINE_VECTOR_TARGET inline Vector pairNumbers(Vector values)
{
    return _mm256_maddubs_epi16(values, _mm256_set1_epi16(0x010A));
}

// The words multiplied by the weights', each pair of products summed into a 32-bit word.
FIX_LINE_VECTOR_TARGET inline Vector weightedPairs(Vector words, Vector weights)
{
    return _mm256_madd_epi16(words, weights);
}

// The 32-bit words of a, then those of b, in 16 bits each, saturated: signed, unsigned.
FIX_LINE_VECTOR_TARGET inline Vector narrowedSigned(Vector a, Vector b) { return _mm256_packs_epi32(a, b); }
FIX_LINE_VECTOR_TARGET inline Vector narrowedUnsigned(Vector a, Vector b) { return _mm256_packus_epi32(a, b); }

// Of each eight bytes, of which bytes 0, 1, 4 and 5 share no bit and the others are zero
// (the flags of the letters, each in a byte of its own), their bits gathered in the low
// byte of their 64; the other bytes are not used. Here their sum, in the low 16 bits.
FIX_LINE_VECTOR_TARGET inline Vector gatheredFlagBits(Vector bytes)
{
    return _mm256_sad_epu8(bytes, _mm256_setzero_si256());
}

// Each line's byte 0 of `flags` at the record's flags byte, every other byte zero.
FIX_LINE_VECTOR_TARGET inline Vector flagsByteOf(Vector flags)
{
    return _mm256_and_si256(_mm256_bslli_epi128(flags, offsetof(FixRecord, flags)), constantOf<FLAGS_BYTE>());
}

// Whether any bit is set.
FIX_LINE_VECTOR_TARGET inline bool anyBitSet(Vector bytes) { return _mm256_testz_si256(bytes, bytes) == 0; }

#elif FIX_LINE_SIMD128

#define FIX_LINE_VECTOR_TARGET
#define FIX_LINE_VECTOR_INLINE FIX_LINE_INLINE
using Vector = v128_t;
constexpr std::size_t LINES_PER_VECTOR = 1;

// A load of a constant array, which the compiler makes an immediate vector.
template <const auto& HALF>
inline Vector constantOf()
{
    return wasm_v128_load(HALF.data());
}

inline Vector loadLines(const char* first, std::size_t) { return wasm_v128_load(first); }
inline void storeRecords(FlightRecord* records, Vector values) { wasm_v128_store(records->bytes.data(), values); }
inline Vector kindOfFirst(uint16_t kind) { return wasm_i32x4_make(kind, 0, 0, 0); }

inline Vector wordsOf(short a, short b, short c, short d, short e, short f, short g, short h)
{
    return wasm_i16x8_make(a, b, c, d, e, f, g, h);
}

inline Vector dwordsOf(int a, int b, int c, int d) { return wasm_i32x4_make(a, b, c, d); }
inline Vector orOf(Vector a, Vector b) { return wasm_v128_or(a, b); }
inline Vector xorOf(Vector a, Vector b) { return wasm_v128_xor(a, b); }
inline Vector bytesLessAtLeastZero(Vector a, Vector b) { return wasm_u8x16_sub_sat(a, b); }
inline Vector unsignedBytesMin(Vector a, Vector b) { return wasm_u8x16_min(a, b); }
inline Vector wordsPlus(Vector a, Vector b) { return wasm_i16x8_add(a, b); }
// The comparisons as they are written, one instruction each: of words it knows to be below
// 2^15 Clang makes an unsigned comparison (four of V8's instructions), and lanes compared
// with the largest value, which are never greater, it clears with masks and selections.
inline Vector wordsGreater(Vector a, Vector b)
{
    __asm__("" : "+r"(a));
    Vector greater = wasm_i16x8_gt(a, b);
    __asm__("" : "+r"(greater));
    return greater;
}
inline Vector dwordsGreater(Vector a, Vector b)
{
    Vector greater = wasm_i32x4_gt(a, b);
    __asm__("" : "+r"(greater));
    return greater;
}

template <int BITS>
inline Vector wordsShiftedLeft(Vector a)
{
    return wasm_i16x8_shl(a, BITS);
}

// An entry of 16 or more, as those with the high bit set, gives a zero.
template <const Shuffle& SHUFFLE>
inline Vector shuffled(Vector bytes)
{
    return wasm_i8x16_swizzle(bytes, constantOf<SHUFFLE>());
}

// Each word's low byte times 10 plus its high byte, as bits 8 to 15 of the word times
// 0x0A01. Exact where that number is below 256, as for digits' values, which are all that a
// line that is taken holds there; what other bytes give is never used.
inline Vector pairNumbers(Vector values) { return wasm_u16x8_shr(wasm_i16x8_mul(values, wasm_i16x8_splat(0x0A01)), 8); }

inline Vector weightedPairs(Vector words, Vector weights) { return wasm_i32x4_dot_i16x8(words, weights); }
inline Vector narrowedSigned(Vector a, Vector b) { return wasm_i16x8_narrow_i32x4(a, b); }
inline Vector narrowedUnsigned(Vector a, Vector b) { return wasm_u16x8_narrow_i32x4(a, b); }

// The OR of bytes 0, 1, 4 and 5: bytes 4 and 5 onto 0 and 1, then byte 1 onto 0, two
// shifts and ORs without the constants that a sum takes here.
inline Vector gatheredFlagBits(Vector bytes)
{
    const Vector pairs = wasm_v128_or(bytes, wasm_u64x2_shr(bytes, 32));
    return wasm_v128_or(pairs, wasm_u64x2_shr(pairs, 8));
}

// Within 64 bits instead of the line's 16 bytes: the same, as only byte 0 is kept.
inline Vector flagsByteOf(Vector flags)
{
    return wasm_v128_and(wasm_i64x2_shl(flags, 8 * offsetof(FixRecord, flags)), constantOf<FLAGS_BYTE>());
}

inline bool anyBitSet(Vector bytes) { return wasm_v128_any_true(bytes); }

#endif

// ---- reading with vector instructions ---------------------------------------------------

static_assert(sizeof(FlightRecord) * LINES_PER_VECTOR == sizeof(Vector));
static_assert(RECORD_FIX == 0);  // the kind of every record but the first, which kindOfFirst leaves zero

// The columns of one load tested: zero in each byte that passes, else not. `values` gets
// each byte XOR its column's flip byte: a digit's value, a letter's 0 when its flag is clear.
template <typename Test>
FIX_LINE_VECTOR_TARGET inline Vector columnsFailing(Vector bytes, Vector& values)
{
    values = xorOf(bytes, constantOf<Test::FLIP>());
    const Vector beyond = bytesLessAtLeastZero(values, constantOf<Test::ABOVE>());
    if constexpr (!Test::HAS_LETTERS) return beyond;
    return unsignedBytesMin(beyond, xorOf(bytes, constantOf<Test::OTHER>()));
}

// Pairs of five-digit fields as fiveDigitPair places them, in pairNumbers, to 32-bit
// words: each field's first digit and the number of its other four.
FIX_LINE_VECTOR_TARGET inline Vector firstAndFour(Vector pairs)
{
    return weightedPairs(pairs, wordsOf(0, 1, 100, 1, 0, 1, 100, 1));
}

// The two bytes after a line of `length` as one little-endian word, CR_LF_WORD for CR LF:
// one load and one compare instead of two of each and a branch between them.
constexpr uint16_t CR_LF_WORD = '\r' | ('\n' << 8);
FIX_LINE_VECTOR_TARGET inline uint16_t lineEndWord(const char* line, std::size_t length)
{
    return loadLe16(reinterpret_cast<const uint8_t*>(line + length));
}

// The records of the lines in one vector's loads, with the kinds of `kinds`, and `failing`
// zero in each byte of the lines that are taken, not zero in some byte of each other line.
// TESTED: false, with `records` unset, when any line is not taken; else the records are
// made all the same, for the caller to test `failing` (and keep them or not) when it has
// read more lines.
template <bool EXTENDED, bool TESTED>
FIX_LINE_VECTOR_TARGET inline bool recordsOfLines(Vector headBytes, Vector minutesBytes, Vector tailBytes, Vector kinds,
                                                  Vector& records, Vector& failing)
{
    Vector head, minutes, tailValues;
    const Vector columns =
        orOf(orOf(columnsFailing<HeadTest>(headBytes, head), columnsFailing<MinutesTest>(minutesBytes, minutes)),
             columnsFailing<TailTest<EXTENDED>>(tailBytes, tailValues));
    // The extension value in the first word, then the altitudes' digit pairs.
    const Vector altitudes = pairNumbers(shuffled<ALTITUDES<EXTENDED>>(tailValues));
    // Latitude and longitude minutes, pressure and GPS altitude as 32-bit words.
    const Vector fives =
        weightedPairs(narrowedSigned(firstAndFour(pairNumbers(shuffled<MINUTES>(minutes))), firstAndFour(altitudes)),
                      wordsOf(10000, 1, 10000, 1, 10000, 1, 10000, 1));
    // Hours | minutes << 8, seconds | latitude degrees << 8, longitude degrees, 0.
    const Vector small = weightedPairs(pairNumbers(orOf(shuffled<TIME>(head), shuffled<LONGITUDE_DEGREES>(minutes))),
                                       wordsOf(1, 256, 1, 256, 100, 1, 0, 0));
    const Vector wide = orOf(orOf(dwordsGreater(fives, dwordsOf(UINT16_MAX, UINT16_MAX, INT16_MAX, INT16_MAX)),
                                  dwordsGreater(small, dwordsOf(INT32_MAX, INT32_MAX, UINT8_MAX, INT32_MAX))),
                             wordsGreater(altitudes, wordsOf(15, INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX,
                                                             INT16_MAX, INT16_MAX)));
    failing = orOf(columns, wide);
    if (TESTED && anyBitSet(failing)) return false;

    // The flags: the set letters' flag bits gathered, and the extension value times 16. A
    // letter's value is 0 when its flag is clear, and at least its flag's bit when it is set.
    const Vector letterFlags =
        orOf(unsignedBytesMin(shuffled<TAIL_LETTER_PLACES<EXTENDED>>(tailValues), constantOf<TAIL_LETTER_FLAGS>()),
             unsignedBytesMin(minutes, constantOf<MINUTES_LETTER_FLAGS>()));
    const Vector flags = wordsPlus(gatheredFlagBits(letterFlags), wordsShiftedLeft<FLAG_EXTENSION_SHIFT>(altitudes));
    const Vector fields = shuffled<RECORD_BYTES>(narrowedUnsigned(small, fives));
    records = orOf(orOf(fields, flagsByteOf(flags)), kinds);
    return true;
}

// Reads two lines ended by CR LF, one vector's lines at a time; inline in the loop of
// readFixLinesInVectors only. Where a vector holds one line, both are read before the one
// test, so that the processor works on the two at once, as on the halves of a wider vector.
template <bool EXTENDED>
FIX_LINE_VECTOR_TARGET FIX_LINE_VECTOR_INLINE bool readTwoFixLinesInVectors(const char* p, uint16_t kind,
                                                                            FlightRecord* records)
{
    constexpr std::size_t length = EXTENDED ? EXTENDED_FIX_LINE_LENGTH : OLDER_FIX_LINE_LENGTH;
    constexpr std::size_t stride = length + 2;
    constexpr std::size_t vectors = 2 / LINES_PER_VECTOR;
    constexpr bool tested = vectors == 1;
    // Not zero when a line end is not CR LF; where the lines are tested at the end, that is
    // one test with theirs (the loads stay within the two lines and their line ends).
    const uint32_t otherEnds = (lineEndWord(p, length) ^ CR_LF_WORD) | (lineEndWord(p + stride, length) ^ CR_LF_WORD);
    if (tested && otherEnds != 0) return false;
    Vector read[vectors];  // not std::array: a template argument loses the vector type's attributes
    Vector failing[vectors];
    for (std::size_t i = 0; i < vectors; ++i) {
        const char* first = p + i * LINES_PER_VECTOR * stride;
        if (!recordsOfLines<EXTENDED, tested>(loadLines(first, stride), loadLines(first + MINUTES_LOAD, stride),
                                              loadLines(first + TAIL_LOAD<EXTENDED>, stride),
                                              kindOfFirst(i == 0 ? kind : RECORD_FIX), read[i], failing[i])) {
            return false;
        }
    }
    if constexpr (!tested) {
        Vector all = failing[0];
        for (std::size_t i = 1; i < vectors; ++i) all = orOf(all, failing[i]);
        if ((otherEnds != 0) | anyBitSet(all)) return false;
    }
    for (std::size_t i = 0; i < vectors; ++i) storeRecords(records + i * LINES_PER_VECTOR, read[i]);
    return true;
}

// Flattened: the loop and the lines' reading inline in this function of the vector
// instructions' target.
template <bool EXTENDED>
FIX_LINE_VECTOR_TARGET __attribute__((flatten)) std::size_t readFixLinesInVectors(std::span<const uint8_t> bytes,
                                                                                  FixRecord first,
                                                                                  std::span<FlightRecord> records,
                                                                                  std::size_t& used,
                                                                                  RunningFlightDigest* digest)
{
    return readFixLinesBy<EXTENDED, readTwoFixLinesInVectors<EXTENDED>>(bytes, first, records, used, digest);
}
#endif  // FIX_LINE_VECTORS

}  // namespace

bool readOneGoFixLine(std::string_view line, bool extended, FixRecord& fix)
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

namespace fix_line_detail {

bool hasVectorReading()
{
#if FIX_LINE_SIMD128
    // A module built for SIMD128 is compiled only by an engine that has it.
    return true;
#elif FIX_LINE_AVX2 && FIX_LINE_FEATURES_OF_THE_C_LIBRARY
    // The C library's record of the processor's features, made at the program's start.
    return CPU_FEATURE_ACTIVE(AVX2);
#elif FIX_LINE_AVX2
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

std::size_t readOneGoFixLinesBy(FixLineReading reading, std::span<const uint8_t> bytes, bool extended, FixRecord first,
                                std::span<FlightRecord> records, std::size_t& used, RunningFlightDigest* digest)
{
    used = 0;
    if constexpr (std::endian::native != std::endian::little) return 0;
#if FIX_LINE_VECTORS
    if (reading == FixLineReading::VECTORS) {
        return extended ? readFixLinesInVectors<true>(bytes, first, records, used, digest)
                        : readFixLinesInVectors<false>(bytes, first, records, used, digest);
    }
#else
    (void)reading;
#endif
    return extended ? readFixLinesInWords<true>(bytes, first, records, used, digest)
                    : readFixLinesInWords<false>(bytes, first, records, used, digest);
}

}  // namespace fix_line_detail

std::size_t readOneGoFixLines(std::span<const uint8_t> bytes, bool extended, FixRecord first,
                              std::span<FlightRecord> records, std::size_t& used, RunningFlightDigest* digest)
{
    using namespace fix_line_detail;
    const FixLineReading reading = hasVectorReading() ? FixLineReading::VECTORS : FixLineReading::WORDS;
    return readOneGoFixLinesBy(reading, bytes, extended, first, records, used, digest);
}

bool formatOneGoFixLine(char* out, const FixRecord& fix, bool extended, std::size_t& length)
{
    return extended ? formatFixLineOfForm<true>(out, fix, length) : formatFixLineOfForm<false>(out, fix, length);
}

std::size_t formatOneGoFixLines(std::span<const FlightRecord> records, bool extended, std::span<char> out,
                                std::size_t& length)
{
    return extended ? formatFixLinesOfForm<true>(records, out, length)
                    : formatFixLinesOfForm<false>(records, out, length);
}
