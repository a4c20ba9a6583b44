/*
 * Keeps the program's list of accepted public keys and tells whether a given key is on it. Loading
 * tries the candidate paths in order, parses the first file found line by line and replaces the
 * whole list with the result; lookups then scan that list. It starts out empty, so no key matches
 * before it is set. A bad line is reported and skipped, while a read error discards the whole
 * file.
 */
#include "trusted_keys.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "hex_digits.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <unistd.h>
#endif

namespace {

// Shared by setTrustedKeys, trustedKeys and isTrustedKey without a lock, so it has to be set
// before other threads read it.
std::vector<TrustedKey> programKeys;

// One hexadecimal digit carries four bits.
constexpr std::size_t MAX_HEX_DIGITS = TRUSTED_KEY_MAX_BITS / 4;
constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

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
    // At the end of the text this gives an empty field, which parseTrustedKeyLine relies on to
    // notice a missing exponent.
    text = trimmed(text);
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end])) {
        ++end;
    }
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
    // The bytes above the number must be zero, because sameNumber compares whole areas and digits
    // are ORed in below.
    area = NumberArea{};
    if (field.size() >= 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
        field.remove_prefix(2);
    }
    if (field.empty()) {
        return NUMBER_BAD;
    }
    // Checked before the length, so an overlong field with a wrong character is reported as bad,
    // not as too long.
    for (char c : field) {
        if (hexDigitValue(c) < 0) {
            return NUMBER_BAD;
        }
    }
    // Leading zeros do not count towards the limit. The last digit stays, so 000 is read as 0.
    while (field.size() > 1 && field.front() == '0') {
        field.remove_prefix(1);
    }
    if (field.size() > MAX_HEX_DIGITS) {
        return NUMBER_TOO_LONG;
    }
    uint8_t* bytes = areaBytes(area);
    // Goes from the last digit to the first and puts two in each byte, the lower half first: 1A3
    // is stored as the bytes A3, 01.
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto digit = static_cast<uint8_t>(hexDigitValue(field[field.size() - 1 - i]));
        bytes[i / 2] = static_cast<uint8_t>(bytes[i / 2] | (digit << (4 * (i % 2))));
    }
    return NUMBER_OK;
}

const char* reasonText(int status)
{
    switch (status) {
    case KEY_LINE_MISSING_EXPONENT: return KEY_LINE_REASON_MISSING_EXPONENT;
    case KEY_LINE_BAD_MODULUS: return KEY_LINE_REASON_BAD_MODULUS;
    case KEY_LINE_BAD_EXPONENT: return KEY_LINE_REASON_BAD_EXPONENT;
    case KEY_LINE_MODULUS_TOO_LONG: return KEY_LINE_REASON_MODULUS_TOO_LONG;
    default: return KEY_LINE_REASON_EXPONENT_TOO_LONG;
    }
}

bool sameNumber(const NumberArea& a, const NumberArea& b)
{
    return std::memcmp(a.units, b.units, sizeof a.units) == 0;
}

// The separator stays at the end so that a file name can be appended directly: /opt/x/tool gives
// /opt/x/. A bare name gives an empty string.
std::string folderOf(const std::string& path)
{
#if defined(_WIN32)
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.rfind('/');
#endif
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string runningExecutable()
{
#if defined(_WIN32)
    std::string buffer(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A path that was cut off returns the full buffer size, so only a smaller length proves
        // that it is complete.
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
#elif defined(__linux__)
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length <= 0) {
            return {};
        }
        // readlink cuts silently and adds no terminator. A completely filled buffer may therefore
        // hold only part of the path and is doubled for another try.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
#else
    return {};
#endif
}

}  // namespace

// The key is written only when KEY_LINE_OK is returned, since all fields are first parsed into a
// local one. The modulus is judged before the exponent, so a line with a single malformed field
// reports the bad modulus.
int parseTrustedKeyLine(std::string_view line, TrustedKey& key)
{
    // The cut is made at the first # anywhere in the line, so a label cannot contain one.
    const std::size_t comment = line.find('#');
    if (comment != std::string_view::npos) {
        line = line.substr(0, comment);
    }
    std::string_view rest = trimmed(line);
    if (rest.empty()) {
        return KEY_LINE_BLANK;
    }
    const std::string_view modulusField = nextField(rest);
    const std::string_view exponentField = nextField(rest);

    TrustedKey parsed{};
    const int modulus = parseHexNumber(modulusField, parsed.modulus);
    if (modulus != NUMBER_OK) {
        return modulus == NUMBER_TOO_LONG ? KEY_LINE_MODULUS_TOO_LONG : KEY_LINE_BAD_MODULUS;
    }
    if (exponentField.empty()) {
        return KEY_LINE_MISSING_EXPONENT;
    }
    const int exponent = parseHexNumber(exponentField, parsed.exponent);
    if (exponent != NUMBER_OK) {
        return exponent == NUMBER_TOO_LONG ? KEY_LINE_EXPONENT_TOO_LONG : KEY_LINE_BAD_EXPONENT;
    }
    // Whatever follows the two numbers is the label, with its inner blanks kept; it may be empty.
    parsed.label = std::string(trimmed(rest));
    key = std::move(parsed);
    return KEY_LINE_OK;
}

std::vector<TrustedKey> parseTrustedKeys(std::string_view text, std::string_view fileName, std::FILE* warnings)
{
    // Left in place, the mark would become part of the first field and spoil that line.
    if (text.starts_with(UTF8_BYTE_ORDER_MARK)) text.remove_prefix(UTF8_BYTE_ORDER_MARK.size());
    std::vector<TrustedKey> keys;
    const std::string name(fileName);
    unsigned long lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a newline takes all the remaining text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        TrustedKey key;
        const int status = parseTrustedKeyLine(line, key);
        if (status == KEY_LINE_OK) {
            keys.push_back(std::move(key));
        } else if (status != KEY_LINE_BLANK && warnings != nullptr) {
            std::fprintf(warnings, KEY_LINE_WARNING, name.c_str(), lineNumber, reasonText(status));
        }
    }
    return keys;
}

KeyFile readTrustedKeysFile(const std::string& path, std::FILE* warnings)
{
    if (path.empty()) {
        return {};
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        // ENOTDIR means that a parent in the path is no directory, so the file cannot exist
        // either. Other errors, such as denied access, are reported as unreadable.
        if (errno == ENOENT || errno == ENOTDIR) {
            return {};
        }
        if (warnings != nullptr) {
            std::fprintf(warnings, KEY_FILE_UNREADABLE_WARNING, path.c_str());
        }
        return {KEY_FILE_UNREADABLE, {}};
    }
    std::string text;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
    }
    // fread returns 0 both at the end and on an error; only the stream can tell them apart, so it
    // is asked before being closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        // Part of a file is not the setting: trust nothing rather than what happened to arrive.
        if (warnings != nullptr) {
            std::fprintf(warnings, KEY_FILE_UNREADABLE_WARNING, path.c_str());
        }
        return {KEY_FILE_UNREADABLE, {}};
    }
    return {KEY_FILE_READ, parseTrustedKeys(text, path, warnings)};
}

void setTrustedKeys(std::vector<TrustedKey> keys) { programKeys = std::move(keys); }

const std::vector<TrustedKey>& trustedKeys() { return programKeys; }

std::string trustedKeysPath(const char* argv0)
{
    std::string folder = folderOf(runningExecutable());
    // argv0 helps only if it contains a folder; a command found through the search path usually
    // does not.
    if (folder.empty() && argv0 != nullptr) {
        folder = folderOf(argv0);
    }
    if (folder.empty()) {
        return {};
    }
    return folder + TRUSTED_KEYS_FILE_NAME;
}

std::string systemTrustedKeysPath()
{
#if defined(LOGTOOLS_SYSTEM_KEYS) && !defined(_WIN32)
    return LOGTOOLS_SYSTEM_KEYS;
#else
    return {};
#endif
}

std::vector<std::string> trustedKeysPlaces(const char* argv0)
{
    std::vector<std::string> places;
    // The order is the priority: the folder of the program comes before the system-wide place.
    for (std::string place : {trustedKeysPath(argv0), systemTrustedKeysPath()}) {
        if (!place.empty()) places.push_back(std::move(place));
    }
    return places;
}

std::string keyPlacesText(const std::vector<std::string>& places)
{
    if (places.empty()) {
        return TRUSTED_KEYS_FILE_NAME;
    }
    std::string text = places.front();
    for (std::size_t i = 1; i < places.size(); ++i) {
        text += ", dann " + places[i];
    }
    return text;
}

void loadTrustedKeys(const char* argv0)
{
    // Only a file that is not there falls back to the next place; one that exists but
    // cannot be read, or holds no key, still wins.
    const std::vector<std::string> places = trustedKeysPlaces(argv0);
    for (const std::string& place : places) {
        KeyFile file = readTrustedKeysFile(place, stderr);
        if (file.status == KEY_FILE_MISSING) {
            continue;
        }
        // The warning does not stop the loading: the empty list is still installed and later
        // places are not tried.
        if (file.status == KEY_FILE_READ && file.keys.empty()) {
            std::fprintf(stderr, NO_VALID_KEY_WARNING, place.c_str());
        }
        // For an unreadable file the keys are empty, so any earlier list is cleared.
        setTrustedKeys(std::move(file.keys));
        return;
    }
    // Reached when no place had a file, or when there was no place to look in.
    std::fprintf(stderr, NO_KEY_FILE_WARNING, keyPlacesText(places).c_str());
    setTrustedKeys({});
}

bool isTrustedKey(const PublicKey& key)
{
    for (const TrustedKey& trusted : programKeys) {
        // Modulus and exponent must both match; the label plays no part.
        if (sameNumber(trusted.modulus, key.modulus) && sameNumber(trusted.exponent, key.exponent)) {
            return true;
        }
    }
    return false;
}
