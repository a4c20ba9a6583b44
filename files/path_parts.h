#pragma once
// Splitting a path into drive, directory, name and extension, and joining them again.
// Both "/" and "\" end a directory, and a leading letter with ":" is a drive, so DOS
// paths split the same way on every platform. Splitting loses nothing: joining the
// four parts gives the path back.
#include <string>
#include <string_view>

struct PathParts {
    std::string drive;      // "C:" or empty
    std::string directory;  // up to and including the last separator, or empty
    std::string name;       // the file name without its extension
    std::string extension;  // from the last "." of the file name on, or empty
};

PathParts splitPath(std::string_view path);
std::string joinPath(const PathParts& parts);

// The path with its extension replaced (the new extension includes its ".").
std::string withExtension(std::string_view path, std::string_view extension);
