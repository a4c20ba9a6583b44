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

// The seam between the writer and the output: `write` takes the bytes of one line and
// returns false when they could not all be written. After the first failure the sink
// stays failed and writes nothing more.
struct IgcSink {
    void* context = nullptr;
    bool (*write)(void* context, const char* bytes, std::size_t length) = nullptr;
    bool failed = false;
};

void sinkWrite(IgcSink& sink, std::string_view bytes);

// Collects the bytes in a string (tests).
IgcSink stringSink(std::string& text);

// The stream's buffer: the file goes out in writes of this size rather than of the C
// library's default (the disk block, often 4 KiB), a tenth of the system calls for the
// largest flight.
constexpr std::size_t OUTPUT_BUFFER_SIZE = 65536;

struct OutputFile {
    std::string targetPath;
    std::string temporaryPath;
    std::FILE* file = nullptr;
    std::array<char, OUTPUT_BUFFER_SIZE> buffer;
};

// Creates the temporary file beside `targetPath`. False when it cannot be created.
bool openOutputFile(OutputFile& output, const std::string& targetPath);
IgcSink outputFileSink(OutputFile& output);
// Flushes, syncs and closes the temporary file and renames it over the target. False when
// any of that fails; the temporary file is then removed and the target left as it was.
bool commitOutputFile(OutputFile& output);
// Closes and removes the temporary file; the target is left as it was.
void discardOutputFile(OutputFile& output);
