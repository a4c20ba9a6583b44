#pragma once
// The console text as text. It is code page 437, as the programs have always written it;
// where it goes to a UTF-8 terminal (the shell decides, output_encoding.h) or to a caller
// that wants UTF-8, it is converted. File names echoed in the text have their control
// bytes escaped first, so that no name can move the cursor, clear a line or hide what
// follows on a terminal. Nothing here writes or keeps state.
#include <cstdarg>
#include <string>
#include <string_view>

// The text in UTF-8: bytes below 0x80 as they are; a run of bytes that already is one
// UTF-8 character of U+00A0 or above (as the bytes of a file name from a UTF-8 system
// are) as it is; every other byte as the code page 437 character it stands for. No text
// of the programs' tables holds such a run, so their texts are converted whole; C1
// control characters never come out.
std::string cp437ToUtf8(std::string_view text);

// `name` with each byte below 0x20 and 0x7F written as "\xNN" (two upper-case hex digits).
std::string escapeControlBytes(std::string_view name);

// The text a printf format makes of its arguments.
__attribute__((format(printf, 1, 2))) std::string formatText(const char* format, ...);
__attribute__((format(printf, 1, 0))) std::string formatTextOf(const char* format, std::va_list arguments);
