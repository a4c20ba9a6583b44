/*
 * Converts code page 437 text to UTF-8, escapes control bytes and makes strings from printf
 * formats. The conversion goes from left to right: a run of ASCII is copied, a complete UTF-8
 * character is copied whole, and a high byte that starts none is looked up in CP437_HIGH_HALF.
 * UTF-8 is tested before the table, so that a UTF-8 file name survives inside a code page 437
 * message. formatText only collects its arguments for formatTextOf, which does the work.
 */
#include "console_output.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace {

// The characters of the bytes 0x80 to 0xFF of code page 437.
constexpr std::array<uint16_t, 128> CP437_HIGH_HALF = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// Three bytes are the most needed here, as the largest value in CP437_HIGH_HALF is 0x25A0. For
// example, 0x00FC becomes 0xC3 0xBC.
void appendUtf8(std::string& text, uint32_t character)
{
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xC0 | (character >> 6));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (character >> 12));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
}

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 character of U+00A0 or above that starts at `at`, or 0 when
// none does there (an overlong form, a surrogate, beyond U+10FFFF, a C1 control).
std::size_t utf8CharacterAt(std::string_view text, std::size_t at)
{
    // Needs an index inside the text; the loop in cp437ToUtf8 sees to that.
    const auto lead = static_cast<uint8_t>(text[at]);
    std::size_t length = 0;
    uint32_t character = 0;
    // 0xC0 and 0xC1 could start only overlong forms, and a lead above 0xF4 lies beyond U+10FFFF,
    // so the ranges leave them out.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end when a character is cut
    // off.
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<uint8_t>(text[at + i]);
        if (!isContinuation(byte)) return 0;
        character = (character << 6) | (byte & 0x3F);
    }
    // Indexed by length, so the first two entries are fillers. The 0xA0 for two bytes keeps C1
    // controls out: 0xC2 0x85 gives 0x85, is refused, and comes out as two code page 437
    // characters.
    constexpr uint32_t smallest[] = {0, 0, 0xA0, 0x800, 0x10000};
    if (character < smallest[length] || character > 0x10FFFF) return 0;
    // Three-byte forms can reach the surrogates: 0xED 0xA0 0x80 gives 0xD800.
    if (character >= 0xD800 && character <= 0xDFFF) return 0;
    return length;
}

}  // namespace

std::string cp437ToUtf8(std::string_view text)
{
    std::string converted;
    converted.reserve(text.size() + text.size() / 8);
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<uint8_t>(text[at]);
        if (byte < 0x80) {
            // ASCII as it is, a run at a time.
            const auto runEnd = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
                                             [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
            const auto runLength = static_cast<std::size_t>(runEnd - text.begin()) - at;
            converted.append(text.substr(at, runLength));
            at += runLength;
        } else if (const std::size_t length = utf8CharacterAt(text, at)) {
            converted.append(text.substr(at, length));
            at += length;
        } else {
            // A lone 0x81 cannot start a UTF-8 character, so it lands here and entry 1 gives
            // U+00FC.
            appendUtf8(converted, CP437_HIGH_HALF[byte - 0x80]);
            ++at;
        }
    }
    return converted;
}

std::string escapeControlBytes(std::string_view name)
{
    std::string escaped;
    escaped.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<uint8_t>(c);
        // Bytes from 0x80 up pass, since umlauts and UTF-8 names consist of them.
        if (byte >= 0x20 && byte != 0x7F) {
            escaped += c;
            continue;
        }
        escaped += "\\x";
        escaped += HEX_DIGITS[byte >> 4];
        escaped += HEX_DIGITS[byte & 0x0F];
    }
    return escaped;
}

std::string formatText(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::string text = formatTextOf(format, arguments);
    va_end(arguments);
    return text;
}

std::string formatTextOf(const char* format, std::va_list arguments)
{
    // One pass into a buffer that holds every text of the tables with its fields; a longer
    // one is formatted again at its length.
    char buffer[512];
    std::va_list again;
    // vsnprintf uses up the list it is given, so the copy for a second pass must be taken before
    // the first.
    va_copy(again, arguments);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    std::string text;
    // The length excludes the closing zero: 511 fits the buffer, 512 needs the second pass. An
    // error or an empty result leaves the text empty.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
        text.assign(buffer, static_cast<std::size_t>(length));
    } else if (length > 0) {
        // One byte more for the zero that vsnprintf writes; the last resize drops it.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}
