/*
 * Builds the help and version output from the language's texts and the program's own message
 * table. The exit code list reuses the fatal messages themselves, trimmed to one line each, so
 * help and errors share one wording.
 */
#include "usage.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "console_output.h"
#include "output_encoding.h"

namespace {

constexpr const char* EXIT_CODE_LINE = "%4d  %s\n";

// A fatal message as one line: without the empty line some begin with and the line end.
std::string messageLine(std::string_view message, std::string_view placeholder)
{
    while (!message.empty() && message.front() == '\n') message.remove_prefix(1);
    while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
    std::string line(message);
    const std::size_t at = line.find("%s");
    // Only the first "%s" is replaced: "\nCannot read %s\n" with the placeholder "FILE" becomes
    // "Cannot read FILE".
    if (at != std::string::npos) line.replace(at, 2, placeholder);
    return line;
}

}  // namespace

void printUsage(const ProgramTexts& program, const Texts& texts, const std::vector<std::string>& defaultPlaces)
{
    consoleWrite(stdout, program.usageDescription);
    consoleWrite(stdout, texts.usageOptions);
    consoleWrite(stdout, "\n");
    consoleWrite(stdout, texts.usageKeyFiles);
    for (const std::string& place : defaultPlaces) {
        // The text serves as the format, so it must take exactly one string argument.
        consolePrintf(stdout, texts.usageKeyPlace, escapeControlBytes(place).c_str());
    }
    consoleWrite(stdout, "\n");
    consoleWrite(stdout, texts.usageExitCodes);
    consolePrintf(stdout, EXIT_CODE_LINE, 0, program.usageSuccess);
    // Starts at 1 because code 0 has no fatal message and was printed above.
    for (int code = 1; code < MESSAGE_CODES; ++code) {
        if (program.messages[code] == nullptr) continue;
        consolePrintf(stdout, EXIT_CODE_LINE, code,
                      messageLine(program.messages[code], texts.usagePlaceholder).c_str());
        // One code can stand for two messages; the second gets its own row under the same number.
        if (code == program.secondMessageCode && program.secondMessage != nullptr) {
            consolePrintf(stdout, EXIT_CODE_LINE, code,
                          messageLine(program.secondMessage, texts.usagePlaceholder).c_str());
        }
    }
}

void printVersion(const char* versionLine) { consolePrintf(stdout, "%s\n", versionLine); }
