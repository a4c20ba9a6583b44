#pragma once
// Where the programs' console text leaves them. The text is code page 437, as the programs
// have always written it; a stream that goes to a UTF-8 terminal gets it converted to
// UTF-8 on its way out (the shell decides which, output_encoding.h). File names echoed in
// the text have their control bytes escaped first, so that no name can move the cursor,
// clear a line or hide what follows on a terminal.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

enum class ConsoleEncoding : uint8_t { CP437 = 0, UTF8 = 1 };

// The text in UTF-8: bytes below 0x80 as they are; a run of bytes that already is one
// UTF-8 character of U+00A0 or above (as the bytes of a file name from a UTF-8 system
// are) as it is; every other byte as the code page 437 character it stands for. No text
// of the programs' tables holds such a run, so their texts are converted whole; C1
// control characters never come out.
std::string cp437ToUtf8(std::string_view text);

// `name` with each byte below 0x20 and 0x7F written as "\xNN" (two upper-case hex digits).
std::string escapeControlBytes(std::string_view name);

// The encoding each standard stream is written in from now on; both start as CP437.
void useConsoleEncodings(ConsoleEncoding standardOutput, ConsoleEncoding standardError);
ConsoleEncoding consoleEncodingOf(std::FILE* stream);

// Writes code page 437 text to standard output or standard error in the stream's
// encoding; any other stream gets the bytes as they are.
void consoleWrite(std::FILE* stream, std::string_view text);
// consoleWrite of the text a printf format makes of its arguments.
__attribute__((format(printf, 2, 3))) void consolePrintf(std::FILE* stream, const char* format, ...);
// The text a printf format makes of its arguments.
__attribute__((format(printf, 1, 2))) std::string formatText(const char* format, ...);
