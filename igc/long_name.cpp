/*
 * Recognises a flight file name of the long form and turns it into the explanation text and, on
 * request, a FlightFileName. The name is first matched character by character against a pattern;
 * only then are its fields cut out at fixed offsets and converted, so the conversion has no
 * failure path. The combined check tries the short form first and reports the short form's result
 * when both fail.
 */
#include "long_name.h"

#include <string>

#include "path_parts.h"

namespace {

// Where the separators stand, and the fields between them.
constexpr const char LONG_NAME_PATTERN[] = "9999-99-99-AAA-99999-99";
static_assert(sizeof LONG_NAME_PATTERN - 1 == LONG_NAME_LENGTH);

constexpr std::size_t YEAR_AT = 0;
constexpr std::size_t MONTH_AT = 5;
constexpr std::size_t DAY_AT = 8;
constexpr std::size_t MAKER_AT = 11;
constexpr std::size_t SERIAL_AT = 15;
constexpr std::size_t FLIGHT_AT = 21;
constexpr std::size_t MAKER_CODE_LENGTH = 3;
constexpr int RECORDER_MAKER = 13;  // the short name's manufacturer character D

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// In the pattern 9 stands for any digit and A for any letter; the dashes stand for themselves. The
// length test keeps the loop inside the name.
bool hasLongForm(std::string_view name)
{
    if (name.size() < LONG_NAME_LENGTH) return false;
    for (std::size_t i = 0; i < LONG_NAME_LENGTH; ++i) {
        const char expected = LONG_NAME_PATTERN[i];
        const char c = name[i];
        if (expected == '9' ? !isDigit(c) : expected == 'A' ? !isLetter(c) : c != expected) return false;
    }
    return true;
}

// Needs hasLongForm to have passed, since the characters are not tested here: "019" runs through
// 0, 1, 19.
int64_t decimal(std::string_view name, std::size_t at, std::size_t length)
{
    int64_t value = 0;
    for (char c : name.substr(at, length)) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

NameResult decodeLongName(std::string_view path, std::span<char, FILE_NAME_TEXT_SIZE> explanation,
                          FlightFileName* fields, Language language)
{
    const std::string name = splitPath(path).name;
    if (!hasLongForm(name)) return NameResult::NOT_A_LONG_NAME;
    const int64_t month = decimal(name, MONTH_AT, 2);
    const int64_t day = decimal(name, DAY_AT, 2);
    const int64_t flight = decimal(name, FLIGHT_AT, 2);
    // The day is not held against the month, so 31 passes in month 2. Two digits cannot exceed 99,
    // so the flight needs only its lower bound.
    if (month < 1 || month > 12 || day < 1 || day > 31 || flight < 1) return NameResult::NOT_A_LONG_NAME;

    std::string code(name.substr(MAKER_AT, MAKER_CODE_LENGTH));
    for (char& c : code) c = upper(c);
    // May point into `code`, which must stay unchanged until the explanation is written.
    const char* maker = code == RECORDER_MAKER_CODE ? MAKER_NAMES[RECORDER_MAKER] : code.c_str();
    const std::string year = name.substr(YEAR_AT, 4);
    const int64_t serial = decimal(name, SERIAL_AT, 5);
    writeNameExplanation(explanation, day, month, year.c_str(), maker, serial, flight, language);
    if (fields != nullptr) {
        *fields = FlightFileName{day, month, decimal(name, YEAR_AT, 4), true, serial, flight};
        // copy adds no terminator; the fourth character of `maker` is still zero from the
        // initialiser.
        code.copy(fields->maker, MAKER_CODE_LENGTH);
    }
    return NameResult::OK;
}

NameResult decodeFlightFileName(std::string_view path, std::span<char, FILE_NAME_TEXT_SIZE> explanation,
                                FlightFileName* fields, Language language)
{
    const NameResult shortResult = decodeShortName(path, explanation.first<SHORT_NAME_TEXT_SIZE>(), fields, language);
    if (shortResult == NameResult::OK) return NameResult::OK;
    return decodeLongName(path, explanation, fields, language) == NameResult::OK ? NameResult::OK : shortResult;
}
