#pragma once
// The IGC long file name, as portals and flight computers store flights:
// "YYYY-MM-DD-MMM-SSSSS-FF", the date, the manufacturer's three-letter code, the
// recorder's serial number (five decimal digits, as the A record carries it) and the
// flight of the day (two decimal digits). Its explanation has the short name's form, with
// the whole year.
#include <cstddef>
#include <span>
#include <string_view>

#include "short_name.h"

constexpr std::size_t LONG_NAME_LENGTH = 23;
// Room for the longest explanation of either form (79 characters) and its terminator.
constexpr std::size_t FILE_NAME_TEXT_SIZE = 80;
static_assert(FILE_NAME_TEXT_SIZE >= SHORT_NAME_TEXT_SIZE);

// The code of the recorders whose short names carry the manufacturer character D.
constexpr std::string_view RECORDER_MAKER_CODE = "DRV";

// Checks the name part of `path`: its first 23 characters must form a long name, and
// whatever follows them is not read. Digits are decimal; the code is three letters of
// either case; month 1 to 12, day 1 to 31, flight 1 to 99. On success writes the
// explanation (the maker's name for the recorder maker's code, else the code in upper
// case) and returns 0; otherwise returns NameResult::NOT_A_LONG_NAME and leaves `explanation` unwritten.
[[nodiscard]] NameResult decodeLongName(std::string_view path, std::span<char, FILE_NAME_TEXT_SIZE> explanation,
                                        FlightFileName* fields = nullptr, Language language = Language::GERMAN);

// A name of either form, the short one tried first: 0 on success, else the short name's
// result (1 to 6) and `explanation` unwritten. On success `fields`, where given, receives
// what the name says.
[[nodiscard]] NameResult decodeFlightFileName(std::string_view path, std::span<char, FILE_NAME_TEXT_SIZE> explanation,
                                              FlightFileName* fields = nullptr, Language language = Language::GERMAN);
