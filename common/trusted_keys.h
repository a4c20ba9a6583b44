#pragma once
// The trusted keys: the public keys the programs accept, read at start from the text
// file trusted-keys.txt in the folder that holds the running executable (so a copied
// pair of programs reads the file beside the copy). No key is built in; a missing file
// means that no key is trusted.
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
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "signature.h"

constexpr const char* TRUSTED_KEYS_FILE_NAME = "trusted-keys.txt";
constexpr std::size_t TRUSTED_KEY_MAX_BITS = 1280;

struct TrustedKey {
    NumberArea modulus;
    NumberArea exponent;
    std::string label;
};

// Results of parseTrustedKeyLine.
constexpr int KEY_LINE_OK = 0;
constexpr int KEY_LINE_BLANK = 1;  // empty, blanks only or a comment only
constexpr int KEY_LINE_MISSING_EXPONENT = -1;
constexpr int KEY_LINE_BAD_MODULUS = -2;        // not a hexadecimal number
constexpr int KEY_LINE_BAD_EXPONENT = -3;
constexpr int KEY_LINE_MODULUS_TOO_LONG = -4;   // more than 1280 bits
constexpr int KEY_LINE_EXPONENT_TOO_LONG = -5;

// Warnings, code page 437: file name, line number and one of the reasons below.
constexpr const char* KEY_LINE_WARNING = "Warnung: %s, Zeile %lu: %s - die Zeile wird ignoriert.\n";
constexpr const char* KEY_LINE_REASON_MISSING_EXPONENT = "Exponent fehlt";
constexpr const char* KEY_LINE_REASON_BAD_MODULUS = "Modulus ist keine Hexadezimalzahl";
constexpr const char* KEY_LINE_REASON_BAD_EXPONENT = "Exponent ist keine Hexadezimalzahl";
constexpr const char* KEY_LINE_REASON_MODULUS_TOO_LONG = "Modulus ist l\x84nger als 1280 Bit";
constexpr const char* KEY_LINE_REASON_EXPONENT_TOO_LONG = "Exponent ist l\x84nger als 1280 Bit";
// A file that exists but cannot be read: no key is trusted.
constexpr const char* KEY_FILE_UNREADABLE_WARNING =
    "Warnung: %s kann nicht gelesen werden - kein Schl\x81ssel gilt als vertrauensw\x81rdig.\n";
// No key file in any of the places (their list, keyPlacesText): no key is trusted.
constexpr const char* NO_KEY_FILE_WARNING =
    "Warnung: keine Schl\x81sseldatei gefunden (gesucht: %s) - kein Schl\x81ssel gilt als vertrauensw\x81rdig.\n";
// The key file read holds no line of the key form.
constexpr const char* NO_VALID_KEY_WARNING =
    "Warnung: %s enth\x84lt keinen g\x81ltigen Schl\x81ssel - kein Schl\x81ssel gilt als vertrauensw\x81rdig.\n";

// One line without its line end. On KEY_LINE_OK fills `key` (areas zeroed first).
int parseTrustedKeyLine(std::string_view line, TrustedKey& key);

// Parses a trusted-keys file's text; each malformed line is reported on `warnings` (may
// be nullptr) in German, naming fileName and the line number, and skipped.
std::vector<TrustedKey> parseTrustedKeys(std::string_view text, std::string_view fileName, std::FILE* warnings);

// Outcomes of reading a key file.
constexpr int KEY_FILE_READ = 0;
constexpr int KEY_FILE_MISSING = 1;     // nothing of that name (no warning)
constexpr int KEY_FILE_UNREADABLE = 2;  // there but not readable (warned; no keys)

struct KeyFile {
    int status = KEY_FILE_MISSING;
    std::vector<TrustedKey> keys;
};

// Reads and parses the file at `path`; warnings go to `warnings` (may be nullptr).
KeyFile readTrustedKeysFile(const std::string& path, std::FILE* warnings);

void setTrustedKeys(std::vector<TrustedKey> keys);  // replaces the program-wide set
const std::vector<TrustedKey>& trustedKeys();

// trusted-keys.txt in the folder of the running executable: /proc/self/exe on Linux,
// GetModuleFileNameA on Windows, else the folder part of argv0. Empty when no folder can
// be found (then no key is trusted).
std::string trustedKeysPath(const char* argv0);
// The system-wide file the build names (LOGTOOLS_SYSTEM_KEYS, <sysconfdir>/logtools/
// trusted-keys.txt of the install prefix); empty on Windows and in builds without one.
std::string systemTrustedKeysPath();
// Where the key file is sought, in order: beside the executable, then the system-wide
// file. Places that cannot be named are left out.
std::vector<std::string> trustedKeysPlaces(const char* argv0);
// The places as the console names them: "A, dann B".
std::string keyPlacesText(const std::vector<std::string>& places);
// Reads the first key file that is there into the program-wide set: the file beside the
// executable wins, the system-wide one is read only when there is none beside it. Warnings
// go to stderr, also when no file is there at all or the file read holds no key.
void loadTrustedKeys(const char* argv0);

// True when the key's modulus and exponent are, as numbers, equal to those of one trusted
// key. The bit-count field is not compared. Allocates nothing.
bool isTrustedKey(const PublicKey& key);
