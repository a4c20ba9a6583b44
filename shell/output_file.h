#pragma once
// Where the IGC text goes: a file that takes the target's place in one step, and only once
// it is complete, flushed and closed without error. An interrupted or failed run thus
// never leaves a half-written file in place of a good one, nor a file of its own beside it:
//
// - On Linux the file is written without a name (O_TMPFILE) where the file system allows
//   it, and linked in at the end: even a killed process leaves nothing behind. Elsewhere,
//   and where the file system does not allow it, it is written under a fresh temporary name
//   beside the target (one that never replaces an existing file), no longer than the file
//   system allows a name, and renamed over the target.
// - SIGINT, SIGTERM and SIGHUP while the file is written remove a temporary name and end
//   the process by the same signal (exit status 128 + its number in a shell); a file size
//   limit (SIGXFSZ) is a write that fails, as on a full disk.
// - A file that replaces another keeps that one's permission bits and, where the program
//   may set them, its owner and group.
#include <cstddef>
#include <span>
#include <string>

#include <memory>

#include "convert.h"
#include "igc_sink.h"
#include "igc_writer.h"

// The lines are gathered in a buffer of the program's own and the file goes out in writes
// of this size, rather than through the C library's buffer of the disk block (often
// 4 KiB) with a call for every line.
constexpr std::size_t OUTPUT_BUFFER_SIZE = 65536;

// The complete IGC file at `outputPath`. Returns WriteStatus::WRITTEN,
// WriteStatus::CANNOT_WRITE (the target is left as it was) or WriteStatus::UNKNOWN_RECORD
// (the target is left as it was, and no file is left either).
[[nodiscard]] WriteStatus writeIgcFile(const std::string& outputPath, const IgcContent& content);

// `bytes` as the whole file at `path`, in the same way: WriteStatus::WRITTEN, or
// WriteStatus::CANNOT_WRITE with the target left as it was.
[[nodiscard]] WriteStatus replaceFileWith(const std::string& path, std::span<const char> bytes);

// The IGC file at its path as the conversion's destination, written in the same way: the
// file is created when the conversion opens the destination, before any line is written,
// the lines go through its buffer, and it takes the target's place when the conversion
// commits it. A destination that was opened but not committed leaves nothing behind when
// it goes.
class IgcFileDestination final : public IgcDestination {
public:
    explicit IgcFileDestination(std::string path);
    ~IgcFileDestination();
    IgcFileDestination(const IgcFileDestination&) = delete;
    IgcFileDestination& operator=(const IgcFileDestination&) = delete;

    bool open() override;
    IgcSink& sink() override;
    bool commit() override;

private:
    struct Writing;  // the open file and the signals' guard while it is written
    std::string path_;
    std::unique_ptr<Writing> writing_;
};
