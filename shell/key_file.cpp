/*
 * Turns the option, the environment, the executable's folder and the build setting into an ordered
 * list of paths, and reads keys from the first one that exists. keyPlaceSources gathers these
 * inputs from the process; the list is then built from that struct alone. findTrustedKeysFile
 * walks the list and loadTrustedKeys turns its outcome into keys and warning text. Failures come
 * back as a status or as warnings, and nothing is kept between calls.
 */
#include "key_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "console_output.h"
#include "input_file.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
constexpr const char* USER_KEYS_FOLDER = "\\logtools\\";
#else
constexpr const char* USER_KEYS_FOLDER = "/logtools/";
#endif

// Keeps the trailing separator so that a file name can be appended directly: "/opt/bin/logverif"
// gives "/opt/bin/", while a bare "logverif" gives an empty string.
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
        // On truncation GetModuleFileNameA returns the full buffer size, so only a shorter length
        // proves the path is whole; otherwise the buffer is doubled and the call repeated.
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
        // readlink cuts a long path without an error and adds no terminator. A result of exactly
        // 256 bytes may therefore be incomplete and is read again with 512; resize then drops the
        // unused zeros.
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

std::string programFolder(const char* argv0)
{
    std::string folder = folderOf(runningExecutable());
    // An argv0 without a separator, as when the shell found the program through PATH, leaves the
    // folder empty; the place is then left out instead of becoming the current directory.
    if (folder.empty() && argv0 != nullptr) {
        folder = folderOf(argv0);
    }
    return folder;
}

// Unset and empty give the same result, so an empty LOGTOOLS_KEYS does not count as naming a file.
std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool isSet(const char* value) { return value != nullptr && value[0] != '\0'; }

std::string warningAbout(const char* format, const std::string& path)
{
    return formatText(format, escapeControlBytes(path).c_str());
}

// The warning for a key file that is there but not read.
std::string refusalWarning(KeyFileStatus status, const std::string& path, const Texts& texts)
{
    // Every status but TOO_LARGE gets the unreadable text, so MISSING and READ must be handled
    // before this call.
    return warningAbout(status == KeyFileStatus::TOO_LARGE ? texts.keyFileTooLarge : texts.keyFileUnreadable, path);
}

}  // namespace

std::string userTrustedKeysPath(const char* configHome, const char* home, const char* appData)
{
#if defined(_WIN32)
    (void)configHome;
    (void)home;
    if (!isSet(appData)) return {};
    return std::string(appData) + USER_KEYS_FOLDER + TRUSTED_KEYS_FILE_NAME;
#else
    (void)appData;
    // A relative XDG_CONFIG_HOME is to be ignored: it would name another file in each folder.
    if (isSet(configHome) && configHome[0] == '/') {
        return std::string(configHome) + USER_KEYS_FOLDER + TRUSTED_KEYS_FILE_NAME;
    }
    if (!isSet(home)) return {};
    return std::string(home) + "/.config" + USER_KEYS_FOLDER + TRUSTED_KEYS_FILE_NAME;
#endif
}

KeyPlaceSources keyPlaceSources(const char* argv0, std::string_view keysOption)
{
    KeyPlaceSources sources;
    sources.keysOption = std::string(keysOption);
    sources.keysVariable = environmentValue(KEYS_VARIABLE);
#if !defined(__EMSCRIPTEN__)
    // The WebAssembly module has no user of its own: only the key file it is handed.
    sources.userFile = userTrustedKeysPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), std::getenv("APPDATA"));
#endif
    sources.programFolder = programFolder(argv0);
    sources.systemFile = systemTrustedKeysPath();
    return sources;
}

std::string trustedKeysPath(const char* argv0)
{
    const std::string folder = programFolder(argv0);
    return folder.empty() ? std::string() : folder + TRUSTED_KEYS_FILE_NAME;
}

std::string systemTrustedKeysPath()
{
#if defined(LOGTOOLS_SYSTEM_KEYS) && !defined(_WIN32)
    return LOGTOOLS_SYSTEM_KEYS;
#else
    return {};
#endif
}

std::vector<std::string> defaultKeyPlaces(const KeyPlaceSources& sources)
{
    const std::string besideProgram =
        sources.programFolder.empty() ? std::string() : sources.programFolder + TRUSTED_KEYS_FILE_NAME;
    std::vector<std::string> places;
    // The order of this list is the order of precedence, since the search stops at the first place
    // that exists.
    for (const std::string& place : {sources.userFile, besideProgram, sources.systemFile}) {
        if (!place.empty()) places.push_back(place);
    }
    return places;
}

std::vector<std::string> trustedKeysPlaces(const KeyPlaceSources& sources)
{
    if (!sources.keysOption.empty()) return {sources.keysOption};
    if (!sources.keysVariable.empty()) return {sources.keysVariable};
    return defaultKeyPlaces(sources);
}

std::string keyPlacesText(const std::vector<std::string>& places, Language language)
{
    if (places.empty()) {
        return TRUSTED_KEYS_FILE_NAME;
    }
    // The first place is written outside the loop so that separators stand only between places;
    // the check above keeps front() valid.
    std::string text = escapeControlBytes(places.front());
    for (std::size_t i = 1; i < places.size(); ++i) {
        text += textsFor(language).placesSeparator + escapeControlBytes(places[i]);
    }
    return text;
}

KeyFileStatus readKeyFileText(const std::string& path, std::string& text)
{
    // Cleared first, so every outcome but READ leaves the caller with an empty text.
    text.clear();
    if (path.empty()) return KeyFileStatus::MISSING;
    InputBuffer bytes;
    // A stale ENOENT from an earlier call could make an open failure look like MISSING, and the
    // search would wrongly move on to the next place.
    errno = 0;
    switch (readWholeFile(path.c_str(), KEY_FILE_MAX_BYTES, bytes)) {
        case InputStatus::OK: break;
        case InputStatus::CANNOT_OPEN:
            // ENOTDIR means a parent in the path is not a folder, so no file can be there. Other
            // errors, such as EACCES, give UNREADABLE, which ends the search.
            return errno == ENOENT || errno == ENOTDIR ? KeyFileStatus::MISSING : KeyFileStatus::UNREADABLE;
        case InputStatus::TOO_LARGE: return KeyFileStatus::TOO_LARGE;
        // Part of a file is not the setting: trust nothing rather than what happened to arrive.
        case InputStatus::NOT_REGULAR:
        case InputStatus::READ_ERROR: return KeyFileStatus::UNREADABLE;
    }
    text.assign(reinterpret_cast<const char*>(bytes.data.get()), bytes.size);
    return KeyFileStatus::READ;
}

KeyFileSearch findTrustedKeysFile(const KeyPlaceSources& sources)
{
    KeyFileSearch search;
    for (const std::string& place : trustedKeysPlaces(sources)) {
        search.looked.push_back(place);
        search.status = readKeyFileText(place, search.text);
        // When every place is missing, the loop runs out with status MISSING and an empty file; an
        // empty list keeps the same values from the struct's defaults.
        if (search.status != KeyFileStatus::MISSING) {
            search.file = place;
            return search;
        }
    }
    return search;
}

KeyFile readTrustedKeysFile(const std::string& path, std::string* warnings, Language language)
{
    std::string text;
    const KeyFileStatus status = readKeyFileText(path, text);
    // A missing file adds no warning here; the caller learns of it only from the status.
    if (status == KeyFileStatus::MISSING) return {};
    if (status != KeyFileStatus::READ) {
        if (warnings != nullptr) *warnings += refusalWarning(status, path, textsFor(language));
        return {status, {}};
    }
    return {KeyFileStatus::READ, parseTrustedKeys(text, path, warnings, language)};
}

LoadedKeys loadTrustedKeys(const KeyPlaceSources& sources, Language language)
{
    const Texts& texts = textsFor(language);
    const KeyFileSearch search = findTrustedKeysFile(sources);
    LoadedKeys loaded;
    loaded.file = search.file;
    switch (search.status) {
        case KeyFileStatus::MISSING:
            loaded.warnings = formatText(texts.noKeyFile, keyPlacesText(search.looked, language).c_str());
            break;
        case KeyFileStatus::UNREADABLE:
        case KeyFileStatus::TOO_LARGE: loaded.warnings = refusalWarning(search.status, search.file, texts); break;
        case KeyFileStatus::READ:
            loaded.keys = parseTrustedKeys(search.text, search.file, &loaded.warnings, language);
            // Appended, because parseTrustedKeys may already have put warnings about single lines
            // there.
            if (loaded.keys.empty()) loaded.warnings += warningAbout(texts.noValidKey, search.file);
            break;
    }
    return loaded;
}
