#pragma once
// Where the trusted keys are read from: trusted-keys.txt in the folder that holds the
// running executable (so a copied pair of programs reads the file beside the copy), else
// the system-wide file the build names. No key is built in; without a file no key is
// trusted, and the programs say where they looked.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "trusted_keys.h"

// A file that exists but cannot be read: no key is trusted.
constexpr const char* KEY_FILE_UNREADABLE_WARNING =
    "Warnung: %s kann nicht gelesen werden - kein Schl\x81ssel gilt als vertrauensw\x81rdig.\n";
// A key file longer than KEY_FILE_MAX_BYTES: no key is trusted.
constexpr const char* KEY_FILE_TOO_LARGE_WARNING =
    "Warnung: %s ist gr\x94\xE1" "er als 4 MiB - kein Schl\x81ssel gilt als vertrauensw\x81rdig.\n";
// No key file in any of the places (their list, keyPlacesText): no key is trusted.
constexpr const char* NO_KEY_FILE_WARNING =
    "Warnung: keine Schl\x81sseldatei gefunden (gesucht: %s) - kein Schl\x81ssel gilt als vertrauensw\x81rdig.\n";
// The key file read holds no line of the key form.
constexpr const char* NO_VALID_KEY_WARNING =
    "Warnung: %s enth\x84lt keinen g\x81ltigen Schl\x81ssel - kein Schl\x81ssel gilt als vertrauensw\x81rdig.\n";

// A key line is at most a few hundred characters, so a file of thousands of keys stays far
// below this; a longer one is not read (a device such as /dev/zero is refused before).
constexpr std::size_t KEY_FILE_MAX_BYTES = 4u << 20;

// Outcomes of reading a key file.
enum class KeyFileStatus : uint8_t {
    READ = 0,
    MISSING = 1,     // nothing of that name (no warning)
    UNREADABLE = 2,  // there but not readable, not a regular file or too long (warned; no keys)
};

struct KeyFile {
    KeyFileStatus status = KeyFileStatus::MISSING;
    std::vector<TrustedKey> keys;
};

// Reads and parses the file at `path`; warnings go to `warnings` (may be nullptr).
KeyFile readTrustedKeysFile(const std::string& path, std::FILE* warnings);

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
// The keys of the first of the places whose file is there; its warnings, and the warning
// that no file is there at all or that the file read holds no key, go to `warnings`.
std::vector<TrustedKey> loadTrustedKeysFrom(const std::vector<std::string>& places, std::FILE* warnings);
// The keys of the first key file that is there: the file beside the executable wins, the
// system-wide one is read only when there is none beside it. Warnings go to stderr, also
// when no file is there at all or the file read holds no key.
std::vector<TrustedKey> loadTrustedKeys(const char* argv0);

