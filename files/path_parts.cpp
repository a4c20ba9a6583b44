/*
 * Cuts a path from the front, drive then directory, and splits the rest at its last dot; joining
 * concatenates the parts unchanged.
 */
#include "path_parts.h"

namespace {

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

PathParts splitPath(std::string_view path)
{
    PathParts parts;
    if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':') {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    std::size_t separator = path.find_last_of("/\\");
    if (separator != std::string_view::npos) {
        parts.directory = path.substr(0, separator + 1);
        path.remove_prefix(separator + 1);
    }
    // With the directory already cut off, "a.b/c" has no extension, while ".rc" is all extension
    // with an empty name.
    std::size_t dot = path.find_last_of('.');
    if (dot != std::string_view::npos) {
        parts.extension = path.substr(dot);
        path = path.substr(0, dot);
    }
    parts.name = path;
    return parts;
}

std::string joinPath(const PathParts& parts) { return parts.drive + parts.directory + parts.name + parts.extension; }

std::string withExtension(std::string_view path, std::string_view extension)
{
    PathParts parts = splitPath(path);
    // A path without an extension gains this one; an empty one drops the old.
    parts.extension = extension;
    return joinPath(parts);
}
