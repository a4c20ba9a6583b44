#pragma once
// Opening a file named on the command line for binary reading. A folder is not a file
// that can be opened: some systems open a folder for reading and fail every read, which
// would make it look like an empty container or IGC file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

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

// A whole file's bytes. The buffer is not cleared before it is read into: most of an
// input's cost is reading it, and zeroing it first would add a pass over every byte.
struct InputBuffer {
    std::unique_ptr<uint8_t[]> data;
    std::size_t size = 0;
    std::span<const uint8_t> bytes() const { return {data.get(), size}; }
};

// Every byte of the file at `path` into `buffer`, at most `maxBytes` of them; on any
// other status the buffer is empty.
[[nodiscard]] InputStatus readWholeFile(const char* path, std::size_t maxBytes, InputBuffer& buffer);
