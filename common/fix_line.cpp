#include "fix_line.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "fixed_fields.h"

namespace {

using fixed_fields_detail::DIGIT_PAIRS;

// ---- writing ------------------------------------------------------------------------

// "%02u" of a value below 100.
char* two(char* out, unsigned value)
{
    std::memcpy(out, DIGIT_PAIRS + 2 * value, 2);
    return out + 2;
}

// "%05u" of a value below 10^5. value / 10^4 is taken as a 32.32 fixed-point number (the
// multiplier is 2^32 / 10^4 rounded up): its integer part is the first digit, and each
// multiplication of the fraction by 100 brings the next two digits up. The rounding adds
// less than 0.7 to the last pair below 10^5, so every digit is exact.
char* five(char* out, uint32_t value)
{
    constexpr uint64_t TEN_THOUSANDTH = 429497;
    constexpr uint64_t FRACTION = 0xFFFFFFFF;
    uint64_t scaled = value * TEN_THOUSANDTH;
    *out = static_cast<char>('0' + (scaled >> 32));
    scaled = (scaled & FRACTION) * 100;
    out = two(out + 1, static_cast<unsigned>(scaled >> 32));
    scaled = (scaled & FRACTION) * 100;
    return two(out, static_cast<unsigned>(scaled >> 32));
}

// ---- reading ------------------------------------------------------------------------

constexpr uint64_t ALL_ZERO_DIGITS = 0x3030303030303030;

uint64_t load64(const char* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The word with the bytes that `letters` marks set to the digit 0.
uint64_t lettersAsZero(uint64_t word, uint64_t letters) { return (word & ~letters) | (ALL_ZERO_DIGITS & letters); }

// Zero when every byte of the word is a decimal digit: each byte's high half is 3, and
// adding 6 to it does not carry into that half.
uint64_t notAllDigits(uint64_t word)
{
    constexpr uint64_t HIGH_HALVES = 0xF0F0F0F0F0F0F0F0;
    constexpr uint64_t SIXES = 0x0606060606060606;
    return ((word & HIGH_HALVES) ^ ALL_ZERO_DIGITS) | (((word + SIXES) & HIGH_HALVES) ^ ALL_ZERO_DIGITS);
}

// Eight digits as their values, paired: byte 2k holds the number of digits 2k and 2k + 1
// (0 to 99), the odd bytes are 0. The bytes are taken in memory order, so this needs a
// little-endian word.
uint64_t digitPairs(uint64_t digits)
{
    const uint64_t values = digits - ALL_ZERO_DIGITS;
    return (values * 10 + (values >> 8)) & 0x00FF00FF00FF00FF;
}

unsigned pairAt(uint64_t pairs, int k) { return static_cast<unsigned>(pairs >> (16 * k)) & 0xFF; }
unsigned digitAt(const char* p, std::size_t at) { return static_cast<unsigned>(p[at] - '0'); }

constexpr uint64_t byteMask(int first, int count) { return ((1ull << (8 * count)) - 1) << (8 * first); }

// The values of the number columns, before their bounds are checked.
struct FixColumns {
    unsigned hours, minutes, seconds, latDegrees, latMinutes, lonDegrees, lonMinutes;
    unsigned pressureAltitude, gpsAltitude, extension;
};

// Offsets 1 to 25, common to both forms: digits but at the letters' offsets 14, 23 and
// 24; offset 25 is the first digit of the pressure altitude. False when a digit column
// holds anything else.
bool readPositionColumns(const char* p, FixColumns& c)
{
    const uint64_t time = load64(p + 1);                                          // 1 to 8
    const uint64_t latitude = lettersAsZero(load64(p + 10), byteMask(4, 1));      // 10 to 17, letter at 14
    const uint64_t longitude = lettersAsZero(load64(p + 18), byteMask(5, 2));     // 18 to 25, letters at 23, 24
    if ((notAllDigits(time) | notAllDigits(lettersAsZero(load64(p + 9), byteMask(5, 1))) |  // 9 to 16
         notAllDigits(lettersAsZero(load64(p + 17), byteMask(6, 2))) | notAllDigits(longitude)) != 0) {  // 17 to 24
        return false;
    }
    const uint64_t t = digitPairs(time);
    const uint64_t lat = digitPairs(latitude);   // (10,11) (12,13) (-,15) (16,17)
    const uint64_t lon = digitPairs(longitude);  // (18,19) (20,21) (22,-) (-,25)
    c.hours = pairAt(t, 0);
    c.minutes = pairAt(t, 1);
    c.seconds = pairAt(t, 2);
    c.latDegrees = pairAt(t, 3);
    c.latMinutes = digitAt(p, 9) * 10000 + pairAt(lat, 0) * 100 + pairAt(lat, 1);
    c.lonDegrees = pairAt(lat, 2) * 100 + pairAt(lat, 3);
    c.lonMinutes = pairAt(lon, 0) * 1000 + pairAt(lon, 1) * 10 + digitAt(p, 22);
    c.pressureAltitude = pairAt(lon, 3) * 10000;
    return true;
}

// Offsets 26 to 37 of the extended form: the rest of the pressure altitude, the GPS
// altitude and the extension value.
bool readExtendedAltitudes(const char* p, FixColumns& c)
{
    const uint64_t altitudes = load64(p + 26);  // (26,27) (28,29) (30,31) (32,33)
    if ((notAllDigits(altitudes) | notAllDigits(load64(p + 29))) != 0) return false;  // 26 to 36
    const uint64_t alt = digitPairs(altitudes);
    c.pressureAltitude += pairAt(alt, 0) * 100 + pairAt(alt, 1);
    c.gpsAltitude = pairAt(alt, 2) * 1000 + pairAt(alt, 3) * 10 + digitAt(p, 34);
    c.extension = digitAt(p, 35) * 10 + digitAt(p, 36);
    return true;
}

// Offsets 26 to 31 of the older form: the rest of the pressure altitude and the extension
// value.
bool readOlderAltitude(const char* p, FixColumns& c)
{
    const uint64_t rest = lettersAsZero(load64(p + 24), byteMask(0, 1));  // (-,25) (26,27) (28,29) (30,31)
    if (notAllDigits(rest) != 0) return false;
    const uint64_t pairs = digitPairs(rest);
    c.pressureAltitude += pairAt(pairs, 1) * 100 + pairAt(pairs, 2);
    c.gpsAltitude = 0;
    c.extension = pairAt(pairs, 3);
    return true;
}

// The values the writer formats without a wider column: below 2^16 for the minutes, 256
// for the longitude degrees, 2^15 for the altitudes and 16 for the extension value.
bool withinFields(const FixColumns& c)
{
    return c.latMinutes <= 0xFFFF && c.lonDegrees <= 0xFF && c.lonMinutes <= 0xFFFF && c.pressureAltitude <= 0x7FFF &&
           c.gpsAltitude <= 0x7FFF && c.extension <= 15;
}

bool isOneOf(char c, char first, char second) { return c == first || c == second; }

}  // namespace

bool formatFixLine(char* out, const FixRecord& f, bool extended, std::size_t& length)
{
    if (f.hours > 99 || f.minutes > 99 || f.seconds > 99 || f.latDegrees > 99 || f.pressureAltitude < 0 ||
        (extended && f.gpsAltitude < 0)) {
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
    *p++ = static_cast<char>('0' + f.lonDegrees / 100);
    p = two(p, f.lonDegrees % 100u);
    p = five(p, f.lonMinutes);
    *p++ = longitudeLetter(f.flags);
    *p++ = validityLetter(f.flags);
    p = five(p, static_cast<uint32_t>(f.pressureAltitude));
    if (extended) p = five(p, static_cast<uint32_t>(f.gpsAltitude));
    p = two(p, static_cast<unsigned>(extensionValue(f.flags)));
    if (extended) *p++ = eonLetter(f.flags);
    *p++ = '\r';
    *p++ = '\n';
    length = static_cast<std::size_t>(p - out);
    return true;
}

bool readFormattedFixLine(std::string_view line, bool extended, FixRecord& fix)
{
    // The digit pairs are read from words in memory order.
    if constexpr (std::endian::native != std::endian::little) return false;
    if (line.size() != (extended ? EXTENDED_FIX_LINE_LENGTH : OLDER_FIX_LINE_LENGTH) || line[0] != 'B') return false;
    const char* p = line.data();
    FixColumns c{};
    if (!readPositionColumns(p, c) || !(extended ? readExtendedAltitudes(p, c) : readOlderAltitude(p, c))) return false;
    const char eon = extended ? p[37] : 'N';
    if (!withinFields(c) || !isOneOf(p[14], 'N', 'S') || !isOneOf(p[23], 'E', 'W') || !isOneOf(p[24], 'A', 'V') ||
        !isOneOf(eon, 'Y', 'N')) {
        return false;
    }
    fix.hours = static_cast<uint8_t>(c.hours);
    fix.minutes = static_cast<uint8_t>(c.minutes);
    fix.seconds = static_cast<uint8_t>(c.seconds);
    fix.latDegrees = static_cast<uint8_t>(c.latDegrees);
    fix.latMinutes = static_cast<uint16_t>(c.latMinutes);
    fix.lonDegrees = static_cast<uint8_t>(c.lonDegrees);
    fix.lonMinutes = static_cast<uint16_t>(c.lonMinutes);
    fix.pressureAltitude = static_cast<int16_t>(c.pressureAltitude);
    fix.gpsAltitude = static_cast<int16_t>(c.gpsAltitude);
    fix.flags = flagsFromLetters(p[14], p[23], p[24], eon, static_cast<int>(c.extension));
    return true;
}
