#pragma once
// The IGC short file name: eight base-36 characters for the year digit, month, day,
// manufacturer, a three-character serial number and the flight number of the day.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "texts.h"

// Room for the longest explanation (77 characters) and its terminator.
constexpr std::size_t SHORT_NAME_TEXT_SIZE = 78;
constexpr std::size_t SHORT_NAME_LENGTH = 8;

// Results of the name checks: OK, else the first check of a short name that failed (the
// numbers are those of the checks in their order), or for a long name that it is none.
enum class NameResult : uint8_t {
    OK = 0,
    BAD_DAY = 1,
    BAD_MONTH = 2,
    BAD_YEAR = 3,
    BAD_MAKER = 4,
    BAD_SERIAL = 5,
    BAD_FLIGHT = 6,
    NOT_A_LONG_NAME = 7,
};

// Manufacturer names, indexed by the base-36 value of the manufacturer character: names,
// the same in every language (the month names are in the text table, texts.h).
extern const char* const MAKER_NAMES[36];

// The value of at most `length` characters of `text` from `start`, read the way
// strtoll reads them in the given base; characters beyond the text count as absent.
int64_t pieceValue(std::string_view text, std::size_t start, std::size_t length, int base);

// The manufacturer character of the recorders whose flights the programs read.
constexpr char RECORDER_MAKER_LETTER = 'D';

// What a flight file name says of its flight.
struct FlightFileName {
    int64_t day = 0;
    int64_t month = 0;
    int64_t year = 0;  // the whole year, or only its last digit
    bool wholeYear = false;
    int64_t serialNumber = 0;
    int64_t flightOfDay = 0;
    // The manufacturer as the name gives it, in upper case: the short name's character or
    // the long name's three-letter code.
    char maker[4] = {};
};

// Checks the name part of `path`: its first eight characters must form a short name, and
// whatever follows them is not read. On success writes the explanation in the language
// given (code page 437, no line end) into `explanation` and returns 0, otherwise returns
// 1 to 6 and leaves `explanation` unwritten. On success `fields`, where given, receives
// what the name says.
[[nodiscard]] NameResult decodeShortName(std::string_view path, std::span<char, SHORT_NAME_TEXT_SIZE> explanation,
                                         FlightFileName* fields = nullptr, Language language = Language::GERMAN);

// The explanation of a flight file name, in either form: "Datum: 19. Januar x9, Herst.:
// Dravinko Variometer, SN: 1, Flug-Nr.: 1", the year as the name gives it ("x9" or
// "2019"). Cut to the buffer, always terminated.
void writeNameExplanation(std::span<char> explanation, int64_t day, int64_t month, const char* year, const char* maker,
                          int64_t serial, int64_t flight, Language language = Language::GERMAN);
