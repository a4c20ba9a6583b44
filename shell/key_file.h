#pragma once
// Where the trusted keys are read from. The places, in order:
//   1. the file named with --keys FILE, else
//   2. the file named by the environment variable LOGTOOLS_KEYS; a file named either way is
//      the only place looked at, so a typing error never brings in other keys;
//   3. otherwise the first of these that exists: the user's own file
//      ($XDG_CONFIG_HOME/logtools/trusted-keys.txt, else ~/.config/logtools/
//      trusted-keys.txt; %APPDATA%\logtools\trusted-keys.txt on Windows), trusted-keys.txt
//      in the folder that holds the running executable (so a copied pair of programs reads
//      the file beside the copy), the system-wide file the build names.
// No key is built in; without a file no key is trusted, and the programs say where they
// looked.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "texts.h"
#include "trusted_keys.h"

constexpr const char* KEYS_VARIABLE = "LOGTOOLS_KEYS";

// A key line is at most a few hundred characters, so a file of thousands of keys stays far
// below this; a longer one is not read (a device such as /dev/zero is refused before).
constexpr std::size_t KEY_FILE_MAX_BYTES = 4u << 20;

// Outcomes of reading a key file.
enum class KeyFileStatus : uint8_t {
    READ = 0,
    MISSING = 1,     // nothing of that name
    UNREADABLE = 2,  // there but not readable or not a regular file (no keys)
    TOO_LARGE = 3,   // longer than KEY_FILE_MAX_BYTES (no keys)
};

// What the places are made of: the command line, the environment, the running program.
struct KeyPlaceSources {
    std::string keysOption;     // --keys; empty when not given
    std::string keysVariable;   // LOGTOOLS_KEYS; empty when not set
    std::string userFile;       // the user's own file; empty when there is no folder for it
    std::string programFolder;  // the running executable's folder with its separator; empty when unknown
    std::string systemFile;     // the build's system-wide file; empty for none
};

// The sources of this process: `keysOption` as the command line gave it, the environment,
// the running executable (argv0 where it cannot be found otherwise), the build.
KeyPlaceSources keyPlaceSources(const char* argv0, std::string_view keysOption);

// The user's own file for the given environment values (nullptr: not set): on Windows
// under APPDATA, elsewhere under XDG_CONFIG_HOME when it is an absolute path, else under
// HOME's .config. Empty when neither gives a folder.
std::string userTrustedKeysPath(const char* configHome, const char* home, const char* appData);
// trusted-keys.txt in the folder of the running executable: /proc/self/exe on Linux,
// GetModuleFileNameA on Windows, else the folder part of argv0. Empty when no folder can
// be found.
std::string trustedKeysPath(const char* argv0);
// The system-wide file the build names (LOGTOOLS_SYSTEM_KEYS, <sysconfdir>/logtools/
// trusted-keys.txt of the install prefix); empty on Windows and in builds without one.
std::string systemTrustedKeysPath();

// The places that are looked at when no file is named: the user's file, the file beside
// the program, the system-wide file; those that cannot be named are left out.
std::vector<std::string> defaultKeyPlaces(const KeyPlaceSources& sources);
// The places looked at, in order: the named file alone, else the default places.
std::vector<std::string> trustedKeysPlaces(const KeyPlaceSources& sources);
// The places as the console names them: "A, dann B", each with its control bytes escaped.
std::string keyPlacesText(const std::vector<std::string>& places, Language language = Language::GERMAN);

// Reads the whole file at `path` into `text`, a regular file within KEY_FILE_MAX_BYTES.
// MISSING only for a file that is not there.
[[nodiscard]] KeyFileStatus readKeyFileText(const std::string& path, std::string& text);

// The outcome of the search: every place looked at, and the one that was there.
struct KeyFileSearch {
    std::vector<std::string> looked;  // in order, up to and with the place found
    KeyFileStatus status = KeyFileStatus::MISSING;
    std::string file;  // the place found (READ, UNREADABLE or TOO_LARGE); empty when none was there
    std::string text;  // its text (READ)
};
// Only a file that is not there falls back to the next place; one that exists but cannot
// be read still ends the search.
KeyFileSearch findTrustedKeysFile(const KeyPlaceSources& sources);

// The trusted keys and what the programs say about them.
struct LoadedKeys {
    std::vector<TrustedKey> keys;
    std::string warnings;  // lines for standard error (code page 437), in the language asked
    std::string file;      // the key file read; empty when none
};
// Finds and reads the key file. Warned about: a file that cannot be read, each line that
// is not a key, a file without a key, no file in any place (naming every place looked at).
LoadedKeys loadTrustedKeys(const KeyPlaceSources& sources, Language language);

// A key file read from `path` alone, its warnings appended to `warnings` (may be nullptr).
struct KeyFile {
    KeyFileStatus status = KeyFileStatus::MISSING;
    std::vector<TrustedKey> keys;
};
KeyFile readTrustedKeysFile(const std::string& path, std::string* warnings, Language language = Language::GERMAN);
