#pragma once
// Converting a flight as a call: the task container's check, the flight container's
// check, then the IGC file, on bytes the caller read, with the keys the caller trusts.
// The console text goes to the caller's sink as it is produced, byte for byte what
// logtrans prints; the IGC file's bytes go to the caller's destination once both checks
// have passed and every line is written. Nothing here prints, exits or keeps state
// between calls: calls on different inputs may run at the same time.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "igc_sink.h"
#include "input_file.h"
#include "signature.h"
#include "warnings.h"

// The largest flight or task container read: far above the largest a recorder writes
// (10000 records of 16 bytes, a signature and a key), so that any container that can
// hold a flight fits, and a file of any other size cannot exhaust the memory.
constexpr std::size_t MAX_CONTAINER_BYTES = 64u << 20;

// A file as the caller read it; its bytes are used only when status is OK.
struct InputBytes {
    InputStatus status = InputStatus::CANNOT_OPEN;
    std::span<const uint8_t> bytes{};
};

// Where the IGC file goes: `open` is called once both checks have passed, before any
// line is written; the lines then go into `sink()`, and `commit` keeps the file once all
// are written. `open` and `commit` return false when the file cannot be kept (the run
// then ends with the "cannot write" code); a file opened but not committed is dropped.
class IgcDestination {
public:
    virtual bool open() { return true; }
    virtual IgcSink& sink() = 0;
    virtual bool commit() = 0;

protected:
    ~IgcDestination() = default;
};

// Keeps the file in a string; the writer formats the fix lines at its end.
class IgcInMemory final : public IgcDestination {
public:
    IgcSink& sink() override { return sink_; }
    bool commit() override
    {
        stored = !sink_.failed();
        return stored;
    }
    std::string bytes;
    bool stored = false;

private:
    StringSink sink_{bytes};
};

struct ConversionRequest {
    std::string_view argument;  // the flight container's name as given; the other names follow from it
    InputBytes flight;
    InputBytes task;            // CANNOT_OPEN: no task container beside the flight's
    std::string_view taskName;  // the name the task container was read under; empty: the derived name
    std::span<const TrustedKey> keys;
    Language language = Language::GERMAN;  // of the console text
};

struct ConversionResult {
    int exitCode = 0;
    std::string outputName;  // the IGC file's name beside the flight container
    // Why a run that passed both checks ends with another code than 0 (the IGC file not
    // written, or written but not to be checked, or without its task): lines in the
    // request's language (code page 437) without the last line end; empty otherwise.
    std::string detail;
    std::vector<Warning> warnings;
};

// The banner logtrans starts with.
void writeConverterBanner(ConsoleSink& console, Language language = Language::GERMAN);

// The argument's checks before any file is read: a short name (else the "invalid name"
// code, and a line saying what a name looks like), and not an IGC file itself (else the
// "output would replace the input" code); on success the name's explanation. Returns the exit code, EXIT_OK to go on.
[[nodiscard]] int checkConverterArgument(ConsoleSink& console, std::string_view argument,
                                         Language language = Language::GERMAN);

// The conversion after the argument's checks, on the files the caller read.
ConversionResult runConversion(ConsoleSink& console, const ConversionRequest& request, IgcDestination& destination);

// The whole of logtrans for one argument: banner, checks, conversion.
ConversionResult convertFlight(ConsoleSink& console, const ConversionRequest& request, IgcDestination& destination);
