#pragma once
// The trusted keys' text form: the file the public keys the programs accept are read from
// (key_file.h says where that file is).
//
// File form, one key per line:
//     <modulus> <exponent> [label ...]
// Both numbers are hexadecimal, most significant digit first (as `openssl rsa -noout
// -modulus` prints a modulus, without its "Modulus=" prefix), with an optional 0x, digits
// of either case, leading zeros allowed, at most 1280 bits each. Fields are separated by
// blanks or tabs; the label is the rest of the line. '#' starts a comment that runs to
// the end of the line; blank lines are ignored; CR LF line ends are accepted, and so is a
// UTF-8 byte-order mark at the start of the file (Windows editors write one). A line that
// does not have this form is reported on standard error, with the file's name and the
// line number, and skipped: it never makes any key trusted.
#include <string>
#include <string_view>
#include <vector>

#include "signature.h"
#include "texts.h"

constexpr const char* TRUSTED_KEYS_FILE_NAME = "trusted-keys.txt";
constexpr std::size_t TRUSTED_KEY_MAX_BITS = 1280;

// Results of parseTrustedKeyLine.
enum class KeyLineStatus : int8_t {
    OK = 0,
    BLANK = 1,  // empty, blanks only or a comment only
    MISSING_EXPONENT = -1,
    BAD_MODULUS = -2,  // not a hexadecimal number
    BAD_EXPONENT = -3,
    MODULUS_TOO_LONG = -4,  // more than 1280 bits
    EXPONENT_TOO_LONG = -5,
};

// One line without its line end. On KeyLineStatus::OK fills `key` (areas zeroed first).
[[nodiscard]] KeyLineStatus parseTrustedKeyLine(std::string_view line, TrustedKey& key);

// Parses a trusted-keys file's text; each malformed line is skipped and reported as a line
// appended to `warnings` (may be nullptr) in the language given, naming fileName (control
// bytes escaped) and the line number.
std::vector<TrustedKey> parseTrustedKeys(std::string_view text, std::string_view fileName, std::string* warnings,
                                         Language language = Language::GERMAN);
