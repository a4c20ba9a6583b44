#pragma once
// Opening a file named on the command line for binary reading. A folder is not a file
// that can be opened: some systems open a folder for reading and fail every read, which
// would make it look like an empty container or IGC file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The open file, or nullptr when the path cannot be opened or names a folder.
std::FILE* openInputFile(const char* path);

// Outcomes of reading a whole input file.
enum class InputStatus : uint8_t {
    OK = 0,
    CANNOT_OPEN = 1,  // not there, no permission
    NOT_REGULAR = 2,  // a folder, a device, a pipe
    READ_ERROR = 3,   // the system failed a read
    TOO_LARGE = 4,    // more than the bound the caller gave
};

// Every byte of the file at `path` into `bytes`, at most `maxBytes` of them.
[[nodiscard]] InputStatus readWholeFile(const char* path, std::size_t maxBytes, std::vector<uint8_t>& bytes);
