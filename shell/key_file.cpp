#include "key_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "input_file.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <unistd.h>
#endif

namespace {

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

KeyFile readTrustedKeysFile(const std::string& path, std::FILE* warnings)
{
    if (path.empty()) {
        return {};
    }
    InputBuffer bytes;
    const InputStatus status = readWholeFile(path.c_str(), KEY_FILE_MAX_BYTES, bytes);
    if (status == InputStatus::CANNOT_OPEN && (errno == ENOENT || errno == ENOTDIR)) {
        return {};
    }
    if (status != InputStatus::OK) {
        // Part of a file is not the setting: trust nothing rather than what happened to arrive.
        if (warnings != nullptr) {
            const bool tooLarge = status == InputStatus::TOO_LARGE;
            std::fprintf(warnings, tooLarge ? KEY_FILE_TOO_LARGE_WARNING : KEY_FILE_UNREADABLE_WARNING, path.c_str());
        }
        return {KeyFileStatus::UNREADABLE, {}};
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data.get()), bytes.size);
    std::string lineWarnings;
    std::vector<TrustedKey> keys = parseTrustedKeys(text, path, &lineWarnings);
    if (warnings != nullptr) std::fputs(lineWarnings.c_str(), warnings);
    return {KeyFileStatus::READ, std::move(keys)};
}

std::string trustedKeysPath(const char* argv0)
{
    std::string folder = folderOf(runningExecutable());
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

std::vector<TrustedKey> loadTrustedKeysFrom(const std::vector<std::string>& places, std::FILE* warnings)
{
    // Only a file that is not there falls back to the next place; one that exists but
    // cannot be read, or holds no key, still wins.
    for (const std::string& place : places) {
        KeyFile file = readTrustedKeysFile(place, warnings);
        if (file.status == KeyFileStatus::MISSING) {
            continue;
        }
        if (file.status == KeyFileStatus::READ && file.keys.empty()) {
            std::fprintf(warnings, NO_VALID_KEY_WARNING, place.c_str());
        }
        return std::move(file.keys);
    }
    std::fprintf(warnings, NO_KEY_FILE_WARNING, keyPlacesText(places).c_str());
    return {};
}

std::vector<TrustedKey> loadTrustedKeys(const char* argv0)
{
    return loadTrustedKeysFrom(trustedKeysPlaces(argv0), stderr);
}
