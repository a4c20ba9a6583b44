#pragma once
// Where the IGC text goes. The writer formats into an IgcSink; the file behind it is a
// temporary file beside the target (a fresh name that never replaces an existing file),
// renamed over the target only once it is complete, flushed and closed without error. An
// interrupted or failed run thus never leaves a half-written file in place of a good one.
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "convert.h"
#include "igc_sink.h"
#include "igc_writer.h"

// The lines are gathered in a buffer of the program's own and the file goes out in writes
// of this size, rather than through the C library's buffer of the disk block (often
// 4 KiB) with a call for every line.
constexpr std::size_t OUTPUT_BUFFER_SIZE = 65536;

struct OutputFile {
    std::string targetPath;
    std::string temporaryPath;
    std::FILE* file = nullptr;  // unbuffered: every write of the stream is one of `buffer`
    std::array<char, OUTPUT_BUFFER_SIZE> buffer;
    std::size_t buffered = 0;  // bytes of `buffer` not yet written
};

// Creates the temporary file beside `targetPath`. False when it cannot be created.
bool openOutputFile(OutputFile& output, const std::string& targetPath);
IgcSink outputFileSink(OutputFile& output);
// Flushes and closes the temporary file and renames it over the target. False when
// any of that fails; the temporary file is then removed and the target left as it was.
bool commitOutputFile(OutputFile& output);
// Closes and removes the temporary file; the target is left as it was.
void discardOutputFile(OutputFile& output);

// The complete IGC file at `outputPath`: written into a temporary file beside it, which
// replaces `outputPath` only when every line was written and the file closed without
// error. Returns WriteStatus::WRITTEN, WriteStatus::CANNOT_WRITE (the target is left as it was) or
// WriteStatus::UNKNOWN_RECORD (no file is left either).
[[nodiscard]] WriteStatus writeIgcFile(const std::string& outputPath, const IgcContent& content);

// The IGC file at its path as the conversion's destination: the temporary file is
// created when the conversion opens the destination, before any line is written, the
// lines go through its buffer, and it takes the target's place when the conversion
// commits it. A destination that was opened but not committed removes its temporary file
// when it goes.
class IgcFileDestination final : public IgcDestination {
public:
    explicit IgcFileDestination(std::string path) : path_(std::move(path)) {}
    ~IgcFileDestination();
    IgcFileDestination(const IgcFileDestination&) = delete;
    IgcFileDestination& operator=(const IgcFileDestination&) = delete;

    bool open() override;
    IgcSink& sink() override { return sink_; }
    bool commit() override;

private:
    std::string path_;
    OutputFile output_;
    IgcSink sink_ = outputFileSink(output_);
    bool opened_ = false;
};
