/*
 * Turns key-file text into a list of keys. The text is cut into lines, each line into fields, and
 * the hexadecimal fields are written into number areas. String views are consumed from the front,
 * so fields must be taken in file order. A malformed line yields a status instead of a key, and
 * parsing goes on with the next line.
 */
#include "trusted_keys.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "console_output.h"
#include "hex_digits.h"

namespace {

constexpr std::size_t MAX_HEX_DIGITS = TRUSTED_KEY_MAX_BITS / 4;
constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Counting '\r' as a blank is what makes CR LF line ends work, because lines are cut at '\n' only.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Takes the next blank-separated field off the front of `text`.
std::string_view nextField(std::string_view& text)
{
    text = trimmed(text);
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end])) {
        ++end;
    }
    // Empty when nothing is left, which is how parseTrustedKeyLine notices a missing exponent.
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end);
    return field;
}

constexpr int NUMBER_OK = 0;
constexpr int NUMBER_BAD = 1;
constexpr int NUMBER_TOO_LONG = 2;

// Hexadecimal, most significant digit first, into a zeroed area.
int parseHexNumber(std::string_view field, NumberArea& area)
{
    // The digits are ORed in below, and the bytes above a short number must be zero.
    area = NumberArea{};
    if (field.size() >= 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
        field.remove_prefix(2);
    }
    if (field.empty()) {
        return NUMBER_BAD;
    }
    for (char c : field) {
        if (hexDigitValue(c) < 0) {
            return NUMBER_BAD;
        }
    }
    // Leading zeros go before the length test, so padding cannot make a number too long. One digit
    // stays, so "000" becomes "0".
    while (field.size() > 1 && field.front() == '0') {
        field.remove_prefix(1);
    }
    // 1280 / 4 = 320 digits fill the 160 bytes exactly; one more would be written past the area.
    if (field.size() > MAX_HEX_DIGITS) {
        return NUMBER_TOO_LONG;
    }
    uint8_t* bytes = areaBytes(area);
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Digits are taken from the right, two to a byte, low half first: "1A3" gives byte 0 = 03,
        // then A3, and byte 1 = 01.
        const auto digit = static_cast<uint8_t>(hexDigitValue(field[field.size() - 1 - i]));
        bytes[i / 2] = static_cast<uint8_t>(bytes[i / 2] | (digit << (4 * (i % 2))));
    }
    return NUMBER_OK;
}

// The reasons stand in the text table in the order of the statuses -1, -2, ...
const char* reasonText(KeyLineStatus status, const Texts& texts)
{
    static_assert(static_cast<int>(KeyLineStatus::EXPONENT_TOO_LONG) == -static_cast<int>(KEY_LINE_REASONS));
    // Status -1 gives index 0 and -5 gives index 4. OK and BLANK have no entry, so callers must
    // pass a negative status.
    return texts.keyLineReasons[static_cast<std::size_t>(-static_cast<int>(status) - 1)];
}

}  // namespace

KeyLineStatus parseTrustedKeyLine(std::string_view line, TrustedKey& key)
{
    const std::size_t comment = line.find('#');
    if (comment != std::string_view::npos) {
        line = line.substr(0, comment);
    }
    std::string_view rest = trimmed(line);
    if (rest.empty()) {
        return KeyLineStatus::BLANK;
    }
    const std::string_view modulusField = nextField(rest);
    const std::string_view exponentField = nextField(rest);

    // Filled apart from `key`, which stays as it was when the line is rejected.
    TrustedKey parsed{};
    const int modulus = parseHexNumber(modulusField, parsed.modulus);
    if (modulus != NUMBER_OK) {
        return modulus == NUMBER_TOO_LONG ? KeyLineStatus::MODULUS_TOO_LONG : KeyLineStatus::BAD_MODULUS;
    }
    if (exponentField.empty()) {
        return KeyLineStatus::MISSING_EXPONENT;
    }
    const int exponent = parseHexNumber(exponentField, parsed.exponent);
    if (exponent != NUMBER_OK) {
        return exponent == NUMBER_TOO_LONG ? KeyLineStatus::EXPONENT_TOO_LONG : KeyLineStatus::BAD_EXPONENT;
    }
    parsed.label = std::string(trimmed(rest));
    key = std::move(parsed);
    return KeyLineStatus::OK;
}

std::vector<TrustedKey> parseTrustedKeys(std::string_view text, std::string_view fileName, std::string* warnings,
                                         Language language)
{
    if (text.starts_with(UTF8_BYTE_ORDER_MARK)) text.remove_prefix(UTF8_BYTE_ORDER_MARK.size());
    const Texts& texts = textsFor(language);
    std::vector<TrustedKey> keys;
    const std::string name = escapeControlBytes(fileName);
    unsigned long lineNumber = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so the number matches the line in the file.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without '\n' takes all the remaining text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        TrustedKey key;
        const KeyLineStatus status = parseTrustedKeyLine(line, key);
        if (status == KeyLineStatus::OK) {
            keys.push_back(std::move(key));
        } else if (status != KeyLineStatus::BLANK && warnings != nullptr) {
            *warnings += formatText(texts.keyLineWarning, name.c_str(), lineNumber, reasonText(status, texts));
        }
    }
    return keys;
}
