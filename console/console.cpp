#include "console.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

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

void printRule() { std::printf("%s\n", std::string(BANNER_WIDTH, '*').c_str()); }

}  // namespace

void printBanner(std::initializer_list<std::string_view> rows)
{
    constexpr std::size_t inner = BANNER_WIDTH - 4;
    printRule();
    for (std::string_view row : rows) {
        std::string text(row.substr(0, inner));
        text.resize(inner, ' ');
        std::printf("* %s *\n", text.c_str());
    }
    printRule();
    std::printf("\n");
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

std::string fatalMessageText(const MessageTable& messages, int code, std::string_view text)
{
    std::string written = "\a";
    const char* message = (code >= 0 && code < MESSAGE_CODES) ? messages[code] : nullptr;
    if (message == nullptr) return written;
    std::string_view format(message);
    const std::size_t at = format.find("%s");
    if (at == std::string_view::npos) return written.append(format);
    return written.append(format.substr(0, at)).append(text).append(format.substr(at + 2));
}

void fatalExitWith(const MessageTable& messages, int code, std::string_view text, std::string_view detail)
{
    std::fflush(stdout);
    const std::string written = fatalMessageText(messages, code, text);
    std::fwrite(written.data(), 1, written.size(), stderr);
    if (!detail.empty()) {
        std::fwrite(detail.data(), 1, detail.size(), stderr);
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
    std::exit(code);
}
