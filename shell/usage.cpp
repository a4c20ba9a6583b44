#include "usage.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "key_file.h"

namespace {

// Code page 437: 0x81 = u umlaut.
constexpr const char* KEY_FILE_LINE = "Schl\x81sseldatei: %s\n";
constexpr const char* EXIT_CODES_HEADING = "R\x81" "ckgabewerte:\n";
constexpr const char* EXIT_CODE_LINE = "%4d  %s\n";
constexpr std::string_view TEXT_PLACEHOLDER = "<Datei>";

// A fatal message as one line: without the empty line some begin with and the line end.
std::string messageLine(std::string_view message)
{
    while (!message.empty() && message.front() == '\n') message.remove_prefix(1);
    while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
    std::string line(message);
    const std::size_t at = line.find("%s");
    if (at != std::string::npos) line.replace(at, 2, TEXT_PLACEHOLDER);
    return line;
}

}  // namespace

InfoOption infoOption(int argc, char** argv)
{
    if (argc != 2) return InfoOption::NONE;
    const std::string_view argument = argv[1];
    if (argument == "--help" || argument == "-h") return InfoOption::USAGE;
    if (argument == "--version") return InfoOption::VERSION;
    return InfoOption::NONE;
}

void printUsage(const UsageText& text, const MessageTable& messages, const char* argv0)
{
    std::fputs(text.description, stdout);
    std::printf("\n");
    std::printf(KEY_FILE_LINE, keyPlacesText(trustedKeysPlaces(argv0)).c_str());
    std::printf("\n");
    std::fputs(EXIT_CODES_HEADING, stdout);
    std::printf(EXIT_CODE_LINE, 0, text.success);
    for (int code = 1; code < MESSAGE_CODES; ++code) {
        if (messages[code] == nullptr || (text.unusedCodes & (1u << code)) != 0) continue;
        std::printf(EXIT_CODE_LINE, code, messageLine(messages[code]).c_str());
    }
}

void printVersion(const char* versionLine) { std::printf("%s\n", versionLine); }
