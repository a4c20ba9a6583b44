/*
 * Turns code page 437 text into the bytes each standard stream is to receive. useStreamEncodings
 * settles the encodings from the environment, the terminal test and the character set, and stores
 * them in two file-wide variables; consoleWrite looks them up on each call and converts only for
 * UTF-8. useStreamEncodings has to run before the first output, as text written earlier goes out
 * in code page 437.
 */
#include "output_encoding.h"

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <string>

#include "console_output.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <langinfo.h>
#include <unistd.h>
#endif

namespace {

ConsoleEncoding outputEncoding = ConsoleEncoding::CP437;
ConsoleEncoding errorEncoding = ConsoleEncoding::CP437;

// Folds A to Z in `text` only, so `lowerCase` must already be lower case: "UTF-8" matches "utf-8".
// The folding is done by hand and so does not depend on the locale.
bool sameLetters(std::string_view text, std::string_view lowerCase)
{
    if (text.size() != lowerCase.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerCase[i]) return false;
    }
    return true;
}

#ifdef _WIN32
// A Windows console is handed characters, through WriteConsoleW: bytes written to it are
// decoded in pieces as the C library passes them on, which splits the characters of UTF-8.
// False when the stream is no console (a file or a pipe gets the UTF-8 bytes).
bool writeToConsole(std::FILE* stream, std::string_view utf8)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode fails for files and pipes, which makes it the test for a console.
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return false;
    // The first call only measures; as the size is passed explicitly, no closing zero is counted.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    // Empties the stream's own buffer first, or text written earlier could appear after this one.
    std::fflush(stream);
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
}
#endif

void useConsoleEncodings(ConsoleEncoding standardOutput, ConsoleEncoding standardError)
{
    outputEncoding = standardOutput;
    errorEncoding = standardError;
}

ConsoleEncoding consoleEncodingOf(std::FILE* stream)
{
    if (stream == stdout) return outputEncoding;
    if (stream == stderr) return errorEncoding;
    return ConsoleEncoding::CP437;
}

}  // namespace

std::optional<ConsoleEncoding> encodingNamed(const char* name)
{
    // getenv gives nullptr for an unset variable, and a string_view must not be made from that.
    if (name == nullptr) return std::nullopt;
    if (sameLetters(name, "cp437")) return ConsoleEncoding::CP437;
    if (sameLetters(name, "utf-8") || sameLetters(name, "utf8")) return ConsoleEncoding::UTF8;
    return std::nullopt;
}

ConsoleEncoding chooseEncoding(std::optional<ConsoleEncoding> forced, bool terminal, bool utf8CharacterSet)
{
    if (forced) return *forced;
    return terminal && utf8CharacterSet ? ConsoleEncoding::UTF8 : ConsoleEncoding::CP437;
}

bool isTerminal(std::FILE* stream)
{
#if defined(__EMSCRIPTEN__)
    // The module's streams are collected by its caller (web/verify.js), never a terminal.
    (void)stream;
    return false;
#elif defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

bool characterSetIsUtf8()
{
#if defined(_WIN32)
    return GetConsoleOutputCP() == CP_UTF8;
#else
    if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
    // The text nl_langinfo returns may be overwritten by a later setlocale, so it is compared
    // before the locale goes back to "C".
    const std::string_view codeset = nl_langinfo(CODESET);
    const bool utf8 = sameLetters(codeset, "utf-8") || sameLetters(codeset, "utf8");
    std::setlocale(LC_CTYPE, "C");
    return utf8;
#endif
}

void useStreamEncodings()
{
    const std::optional<ConsoleEncoding> forced = encodingNamed(std::getenv(ENCODING_VARIABLE));
    const bool outputTerminal = isTerminal(stdout);
    const bool errorTerminal = isTerminal(stderr);
    // The locale is asked only for a terminal: a run into files and pipes never reads it.
    const bool utf8 = !forced && (outputTerminal || errorTerminal) && characterSetIsUtf8();
    // One answer about the character set serves both streams, yet each is judged by its own
    // terminal: with nothing forced, output piped and errors on a UTF-8 terminal, output stays
    // code page 437 and errors get UTF-8.
    useConsoleEncodings(chooseEncoding(forced, outputTerminal, utf8), chooseEncoding(forced, errorTerminal, utf8));
}

void consoleWrite(std::FILE* stream, std::string_view text)
{
    if (consoleEncodingOf(stream) == ConsoleEncoding::UTF8) {
        const std::string converted = cp437ToUtf8(text);
#ifdef _WIN32
        if (writeToConsole(stream, converted)) return;
#endif
        // Reached on Windows too, when the stream is no console or WriteConsoleW failed.
        std::fwrite(converted.data(), 1, converted.size(), stream);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stream);
}

void consolePrintf(std::FILE* stream, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const std::string text = formatTextOf(format, arguments);
    va_end(arguments);
    consoleWrite(stream, text);
}
