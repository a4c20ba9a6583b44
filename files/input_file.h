#pragma once
// Opening and reading a file named on the command line. Only a regular file is an input:
// a folder opens for reading on some systems and fails every read; a FIFO without a writer
// blocks the open or the first read for good; a device such as /dev/zero never ends.
// Each is refused before anything of it is read. Inputs are opened without blocking, so a
// FIFO is found out rather than waited on.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

enum class InputStatus : uint8_t {
    OK = 0,
    CANNOT_OPEN = 1,  // not there, not permitted, ...: errno tells why
    NOT_REGULAR = 2,  // a folder, a FIFO, a device, a socket
    READ_ERROR = 3,   // a read failed (EIO and the like), which is not the end of the file
    TOO_LARGE = 4,    // more than the bound the caller gives
};

// A whole file's bytes. The buffer is not cleared before it is read into: most of an
// input's cost is reading it, and zeroing it first would add a pass over every byte.
struct InputBuffer {
    std::unique_ptr<uint8_t[]> data;
    std::size_t size = 0;
    std::span<const uint8_t> bytes() const { return {data.get(), size}; }
};

// The whole file at `path` into `buffer` (replaced), read up to its end. TOO_LARGE without
// reading on once more than `maxBytes` are there. `buffer` is empty unless OK.
[[nodiscard]] InputStatus readWholeFile(const char* path, std::size_t maxBytes, InputBuffer& buffer);

// The regular file at `path` opened for binary reading, or nullptr when it cannot be
// opened or is not a regular file (errno then EISDIR for a folder, EINVAL for anything
// else that is not a regular file).
std::FILE* openInputFile(const char* path);
