#include "output_encoding.h"

#include <clocale>
#include <cstdlib>
#include <string_view>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <langinfo.h>
#include <unistd.h>
#endif

namespace {

bool sameLetters(std::string_view text, std::string_view lowerCase)
{
    if (text.size() != lowerCase.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerCase[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<ConsoleEncoding> encodingNamed(const char* name)
{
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
    useConsoleEncodings(chooseEncoding(forced, outputTerminal, utf8), chooseEncoding(forced, errorTerminal, utf8));
}
