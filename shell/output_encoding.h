#pragma once
// Which encoding each standard stream is written in. UTF-8 when the stream is a terminal
// whose character set is UTF-8 (the locale's, nl_langinfo(CODESET) after
// setlocale(LC_CTYPE, ""); on Windows the console's output code page); otherwise code page
// 437, the bytes the programs have always written, so files and pipes get them unchanged.
// LOGTOOLS_ENCODING=cp437 or utf-8 forces either for both streams. The choice is the
// program's, made once at its start; the library only hands text to the program's console.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

enum class ConsoleEncoding : uint8_t { CP437 = 0, UTF8 = 1 };

constexpr const char* ENCODING_VARIABLE = "LOGTOOLS_ENCODING";

// "cp437", "utf-8" or "utf8", in any case; nothing for anything else (nullptr included).
std::optional<ConsoleEncoding> encodingNamed(const char* name);

// The choice for one stream: the forced encoding when there is one, else UTF-8 for a
// terminal of a UTF-8 character set, else code page 437.
ConsoleEncoding chooseEncoding(std::optional<ConsoleEncoding> forced, bool terminal, bool utf8CharacterSet);

bool isTerminal(std::FILE* stream);
// The character set of the user's locale (or console) is UTF-8. The program's own locale
// stays "C" afterwards: its conversions of names and numbers never depend on the user's.
bool characterSetIsUtf8();

// Decides for standard output and standard error from this process's environment and
// streams, and sets the console output to it. Until then both are written in CP437.
void useStreamEncodings();

// Writes code page 437 text to standard output or standard error in the stream's
// encoding; any other stream gets the bytes as they are.
void consoleWrite(std::FILE* stream, std::string_view text);
// consoleWrite of the text a printf format makes of its arguments.
__attribute__((format(printf, 2, 3))) void consolePrintf(std::FILE* stream, const char* format, ...);
