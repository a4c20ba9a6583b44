#pragma once
// Console conventions shared by both programs: the banner box, the progress spinner
// and the single message-and-exit routine. All text is code page 437.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

constexpr int BANNER_WIDTH = 79;

// A box of asterisks 79 characters wide with one inner row per text, then an empty line.
void printBanner(std::initializer_list<std::string_view> rows);

// One character of "-\|/-\|/" and a backspace, once every 128 records or B lines.
// Standard output is flushed for the first character and then at most every
// SPINNER_FLUSH_INTERVAL_US: a display cannot be followed any faster, and a flush per
// character costs a write each, more than reading the lines between them.
constexpr int64_t SPINNER_FLUSH_INTERVAL_US = 50000;
struct ProgressSpinner {
    uint8_t counter = 0;
    bool flushed = false;
    int64_t lastFlushUs = 0;  // steady clock
};
void countSpinnerStep(ProgressSpinner& spinner);
// The spinner's count moves at every fourth index; the test for it is inline, as the
// call comes once a record.
inline void advanceSpinner(ProgressSpinner& spinner, uint32_t index)
{
    if (index % 4 == 0) countSpinnerStep(spinner);
}
// advanceSpinner for each of the `count` indices from `first` on.
inline void advanceSpinnerOver(ProgressSpinner& spinner, uint32_t first, uint32_t count)
{
    for (uint32_t index = (first + 3) / 4 * 4; index - first < count; index += 4) countSpinnerStep(spinner);
}

// Messages by exit code; nullptr where a code has no message.
constexpr int MESSAGE_CODES = 19;
using MessageTable = const char* const[MESSAGE_CODES];

// BEL and the code's message (its "%s" replaced by `text`), as a fatal exit writes it; only
// BEL for a code without a message.
std::string fatalMessageText(const MessageTable& messages, int code, std::string_view text);

// Flushes standard output, writes BEL and the code's message (its "%s" replaced by
// `text`) to standard error, then `detail` as a line of its own when there is one, and
// ends the process with the code.
[[noreturn]] void fatalExitWith(const MessageTable& messages, int code, std::string_view text,
                                std::string_view detail = {});
