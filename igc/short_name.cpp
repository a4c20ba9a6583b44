/*
 * Decodes the short flight file name one base-36 character or group at a time and writes the
 * explanation that both name forms share. Each field is range-checked before use, and outputs are
 * written only after the last check has passed.
 */
#include "short_name.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "path_parts.h"

const char* const MAKER_NAMES[36] = {
    "",          "Collins",     "Honeywell", "King",   "Garmin",     "Trimble",   "Motorola",
    "Magellan",  "Rockwell",    "",          "",       "Borgelt",    "Cambridge", "Dravinko Variometer",
    "EW",        "Filser",      "",          "",       "Ilec",       "",          "",
    "",          "Metron",      "",          "",       "",           "",          "",
    "Sky Force", "PathTracker", "",          "Varcom", "Westerboer", "",          "",
    "Zander",
};

// The piece is copied so that strtoll stops at its end. In base 36 "C" gives 12; a piece without a
// leading digit gives 0, which the day, month and flight checks refuse.
int64_t pieceValue(std::string_view text, std::size_t start, std::size_t length, int base)
{
    if (start >= text.size()) return 0;
    std::string piece(text.substr(start, length));
    return std::strtoll(piece.c_str(), nullptr, base);
}

NameResult decodeShortName(std::string_view path, std::span<char, SHORT_NAME_TEXT_SIZE> explanation,
                           FlightFileName* fields, Language language)
{
    std::string name = splitPath(path).name.substr(0, SHORT_NAME_LENGTH);

    int64_t day = pieceValue(name, 2, 1, 36);
    if (day < 1 || day > 31) return NameResult::BAD_DAY;
    int64_t month = pieceValue(name, 1, 1, 36);
    if (month < 1 || month > 12) return NameResult::BAD_MONTH;
    int64_t yearDigit = pieceValue(name, 0, 1, 36);
    if (yearDigit < 0 || yearDigit > 9) return NameResult::BAD_YEAR;
    int64_t maker = pieceValue(name, 3, 1, 36);
    // This range also keeps the index inside MAKER_NAMES.
    if (maker < 0 || maker > 35) return NameResult::BAD_MAKER;
    int64_t serial = static_cast<int32_t>(pieceValue(name, 4, 3, 36));
    // "01A" is 0 * 1296 + 1 * 36 + 10 = 46 and "ZZZ" is 46655, so only a minus sign can lead out
    // of the range.
    if (serial < 0 || serial > 46655) return NameResult::BAD_SERIAL;
    int64_t flight = pieceValue(name, 7, 1, 36);
    if (flight < 1 || flight > 35) return NameResult::BAD_FLIGHT;

    const char year[] = {'x', static_cast<char>('0' + yearDigit), '\0'};
    writeNameExplanation(explanation, day, month, year, MAKER_NAMES[maker], serial, flight, language);
    if (fields != nullptr) {
        *fields = FlightFileName{day, month, yearDigit, false, serial, flight};
        // A flight of at least 1 was read from position 7, so position 3 exists.
        const char letter = name[3];
        fields->maker[0] = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
    return NameResult::OK;
}

// `month` indexes the month names unchecked, so callers must have checked it. The casts fix the
// argument types that the language's format string has to match.
void writeNameExplanation(std::span<char> explanation, int64_t day, int64_t month, const char* year, const char* maker,
                          int64_t serial, int64_t flight, Language language)
{
    const Texts& texts = textsFor(language);
    std::snprintf(explanation.data(), explanation.size(), texts.nameExplanation, static_cast<int>(day),
                  texts.monthNames[month], year, maker, static_cast<long long>(serial), static_cast<int>(flight));
}
