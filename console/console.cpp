#include "console.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console_output.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr char SPINNER_CHARS[] = "-\\|/-\\|/";

#ifdef _WIN32
// The Windows C runtime writes "\n" as CR LF on a text-mode stream. Console output must
// be the same bytes on every platform, so both standard streams are put into binary
// mode before main runs.
[[maybe_unused]] const bool binaryConsole = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();
#endif

void printRule() { consolePrintf(stdout, "%s\n", std::string(BANNER_WIDTH, '*').c_str()); }

}  // namespace

void printBanner(std::initializer_list<std::string_view> rows)
{
    constexpr std::size_t inner = BANNER_WIDTH - 4;
    printRule();
    for (std::string_view row : rows) {
        std::string text(row.substr(0, inner));
        text.resize(inner, ' ');
        consolePrintf(stdout, "* %s *\n", text.c_str());
    }
    printRule();
    consoleWrite(stdout, "\n");
}

void countSpinnerStep(ProgressSpinner& spinner)
{
    uint8_t old = spinner.counter++;
    if (old % 32 != 0) return;
    std::printf("%c\b", SPINNER_CHARS[old / 32]);
    // A progress display must be seen while the file is read.
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
    if (spinner.flushed && now - spinner.lastFlushUs < SPINNER_FLUSH_INTERVAL_US) return;
    std::fflush(stdout);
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
    return written.append(format.substr(0, at)).append(escapeControlBytes(text)).append(format.substr(at + 2));
}

std::string fatalMessageText(const MessageTable& messages, int code, std::string_view text)
{
    return fatalMessageText((code >= 0 && code < MESSAGE_CODES) ? messages[code] : nullptr, text);
}

void fatalExitWithMessage(int code, const char* message, std::string_view text, std::string_view detail)
{
    std::fflush(stdout);
    consoleWrite(stderr, fatalMessageText(message, text));
    if (!detail.empty()) {
        consoleWrite(stderr, detail);
        consoleWrite(stderr, "\n");
    }
    std::fflush(stderr);
    std::exit(code);
}

void fatalExitWith(const MessageTable& messages, int code, std::string_view text, std::string_view detail)
{
    fatalExitWithMessage(code, (code >= 0 && code < MESSAGE_CODES) ? messages[code] : nullptr, text, detail);
}
