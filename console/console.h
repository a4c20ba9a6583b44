#pragma once
// Console conventions shared by both programs: where the text goes, the banner box, the
// progress spinner and the fatal message. All text is code page 437; the programs' console
// converts it where it writes UTF-8 (console_output.h).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "texts.h"

constexpr int BANNER_WIDTH = 79;

// The two streams a program writes its console text to.
enum class ConsoleStream : uint8_t { OUT = 1, ERR = 2 };

// Where a run's console text goes, as it is produced: a program's standard streams, or a
// buffer of a caller that collects it. Bytes are code page 437, exactly as the program
// prints them.
class ConsoleSink {
public:
    virtual void write(ConsoleStream stream, std::string_view bytes) = 0;
    // The spinner's character must be seen now: a program flushes standard output.
    virtual void showProgress() {}

protected:
    ~ConsoleSink() = default;
};

// Collects both streams in strings.
class CollectedConsole final : public ConsoleSink {
public:
    void write(ConsoleStream stream, std::string_view bytes) override
    {
        (stream == ConsoleStream::OUT ? out : err).append(bytes);
    }
    std::string out;
    std::string err;
};

// Takes nothing, for runs whose text nobody reads.
class DiscardedConsole final : public ConsoleSink {
public:
    void write(ConsoleStream, std::string_view) override {}
};

// Text on one stream, with "%s" replaced by `text` (the first only).
void writeFormatted(ConsoleSink& console, ConsoleStream stream, std::string_view format, std::string_view text);

// A box of asterisks 79 characters wide with one inner row per text, then an empty line.
void writeBanner(ConsoleSink& console, std::initializer_list<std::string_view> rows);

// One character of "-\|/-\|/" and a backspace, once every 128 records or B lines.
// Standard output is flushed for the first character and then at most every
// SPINNER_FLUSH_INTERVAL_US: a display cannot be followed any faster, and a flush per
// character costs a write each, more than reading the lines between them.
constexpr int64_t SPINNER_FLUSH_INTERVAL_US = 50000;
struct ProgressSpinner {
    ConsoleSink* console = nullptr;  // none: nothing is shown
    uint8_t counter = 0;
    bool flushed = false;
    int64_t lastFlushUs = 0;  // steady clock
};
// Moves the count by `steps`, writing the character of each step that shows one; the
// flush is considered once, after them.
void countSpinnerSteps(ProgressSpinner& spinner, uint32_t steps);
inline void countSpinnerStep(ProgressSpinner& spinner) { countSpinnerSteps(spinner, 1); }
// The spinner's count moves at every fourth index; the test for it is inline, as the
// call comes once a record.
inline void advanceSpinner(ProgressSpinner& spinner, uint32_t index)
{
    if (spinner.console != nullptr && index % 4 == 0) countSpinnerStep(spinner);
}
// advanceSpinner for each of the `count` indices from `first` on, in one count.
inline void advanceSpinnerOver(ProgressSpinner& spinner, uint32_t first, uint32_t count)
{
    if (spinner.console == nullptr || count == 0) return;
    // The multiples of 4 from `first` to `first + count - 1`.
    const uint64_t end = uint64_t{first} + count;
    const auto steps = static_cast<uint32_t>((end + 3) / 4 - (uint64_t{first} + 3) / 4);
    if (steps != 0) countSpinnerSteps(spinner, steps);
}

// BEL and the code's message (its "%s" replaced by the file name `text`, control bytes
// escaped), as a fatal exit writes it; only BEL for a code without a message.
std::string fatalMessageText(const MessageTable& messages, int code, std::string_view text);
// The same for a message given as it is (nullptr: none).
std::string fatalMessageText(const char* message, std::string_view text);

// BEL and the code's message (its "%s" replaced by `text`) on standard error, then
// `detail` as a line of its own when there is one; returns the code.
int writeFatalMessage(ConsoleSink& console, const MessageTable& messages, int code, std::string_view text,
                      std::string_view detail = {});
// The same with the message given (nullptr: none), for a code whose message depends on
// what failed.
int writeFatalMessageText(ConsoleSink& console, int code, const char* message, std::string_view text,
                          std::string_view detail = {});
