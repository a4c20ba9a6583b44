/*
 * Builds its text as a string first and hands it to the ConsoleSink in one write, so a sink
 * receives finished messages. The spinner alone keeps state between calls: its 8-bit count decides
 * when a character is due, and the time of the last flush decides when the sink must show it. The
 * functions that take an exit code look up its message, treat a code outside the table as one
 * without a message, and end in the overload that takes the message itself.
 */
#include "console.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "console_output.h"

namespace {

constexpr char SPINNER_CHARS[] = "-\\|/-\\|/";

}  // namespace

void writeFormatted(ConsoleSink& console, ConsoleStream stream, std::string_view format, std::string_view text)
{
    // Cut and joined by hand, not through printf, so a '%' in the text or later in the format
    // stays as it is.
    const std::size_t at = format.find("%s");
    if (at == std::string_view::npos) {
        console.write(stream, format);
        return;
    }
    std::string written(format.substr(0, at));
    written.append(text).append(format.substr(at + 2));
    console.write(stream, written);
}

void writeBanner(ConsoleSink& console, std::initializer_list<std::string_view> rows)
{
    // The frame takes two characters on either side. A row longer than 75 characters is cut, a
    // shorter one padded, which keeps the right edge straight.
    constexpr std::size_t inner = BANNER_WIDTH - 4;
    const std::string rule = std::string(BANNER_WIDTH, '*') + "\n";
    std::string text = rule;
    for (std::string_view row : rows) {
        std::string cell(row.substr(0, inner));
        cell.resize(inner, ' ');
        text.append("* ").append(cell).append(" *\n");
    }
    text.append(rule).append("\n");
    console.write(ConsoleStream::OUT, text);
}

void countSpinnerSteps(ProgressSpinner& spinner, uint32_t steps)
{
    // A character for each step that leaves a count of a multiple of 32 behind; the steps
    // between them only count.
    bool shown = false;
    while (steps > 0) {
        const uint8_t old = spinner.counter;
        // From a count of 30, two steps pass silently and the third, which leaves 32 behind, shows
        // the character at 32 / 32 = 1.
        const uint32_t before = (32 - old % 32) % 32;  // steps up to the next character
        if (before >= steps) {
            spinner.counter = static_cast<uint8_t>(old + steps);
            break;
        }
        // Wrapping at 256 fits the 8 characters of 32 counts each: index 0 follows index 7.
        spinner.counter = static_cast<uint8_t>(old + before + 1);
        steps -= before + 1;
        const char character[2] = {SPINNER_CHARS[static_cast<uint8_t>(old + before) / 32], '\b'};
        spinner.console->write(ConsoleStream::OUT, std::string_view(character, 2));
        shown = true;
    }
    if (!shown) return;
    // A progress display must be seen while the file is read.
    const int64_t now =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // Until the first flush lastFlushUs holds no time, hence the flag.
    if (spinner.flushed && now - spinner.lastFlushUs < SPINNER_FLUSH_INTERVAL_US) return;
    spinner.console->showProgress();
    spinner.flushed = true;
    spinner.lastFlushUs = now;
}

std::string fatalMessageText(const char* message, std::string_view text)
{
    std::string written = "\a";
    if (message == nullptr) return written;
    std::string_view format(message);
    const std::size_t at = format.find("%s");
    if (at == std::string_view::npos) return written.append(format);
    // Escapes the inserted text alone; the message's own line feeds must survive.
    return written.append(format.substr(0, at)).append(escapeControlBytes(text)).append(format.substr(at + 2));
}

std::string fatalMessageText(const MessageTable& messages, int code, std::string_view text)
{
    return fatalMessageText((code >= 0 && code < MESSAGE_CODES) ? messages[code] : nullptr, text);
}

int writeFatalMessageText(ConsoleSink& console, int code, const char* message, std::string_view text,
                          std::string_view detail)
{
    std::string written = fatalMessageText(message, text);
    if (!detail.empty()) written.append(detail).append("\n");
    console.write(ConsoleStream::ERR, written);
    return code;
}

int writeFatalMessage(ConsoleSink& console, const MessageTable& messages, int code, std::string_view text,
                      std::string_view detail)
{
    return writeFatalMessageText(console, code, (code >= 0 && code < MESSAGE_CODES) ? messages[code] : nullptr, text,
                                 detail);
}
