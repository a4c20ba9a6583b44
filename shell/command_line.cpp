#include "command_line.h"

#include <optional>
#include <string_view>

namespace {

constexpr std::string_view LANGUAGE_OPTION = "--lang";
constexpr std::string_view KEYS_OPTION = "--keys";
constexpr std::string_view END_OF_OPTIONS = "--";

InfoOption infoOptionOf(std::string_view argument)
{
    if (argument == "--help" || argument == "-h") return InfoOption::USAGE;
    if (argument == "--version") return InfoOption::VERSION;
    return InfoOption::NONE;
}

// The value of an option given as "--name=value" or "--name value" (then `next` moves on);
// nothing when `argument` is not that option.
std::optional<std::string_view> optionValue(std::string_view argument, std::string_view name, int argc,
                                            const char* const* argv, int& next)
{
    if (argument == name) {
        if (next >= argc) return std::string_view();
        return std::string_view(argv[next++]);
    }
    if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=') {
        return argument.substr(name.size() + 1);
    }
    return std::nullopt;
}

void fail(CommandLine& line, CommandLineStatus status)
{
    if (line.status == CommandLineStatus::OK) line.status = status;
}

std::optional<OutputForm> outputFormOf(std::string_view argument)
{
    if (argument == "--json") return OutputForm::JSON;
    if (argument == "--csv") return OutputForm::CSV;
    if (argument == "-q" || argument == "--quiet") return OutputForm::QUIET;
    return std::nullopt;
}

void setOutputForm(CommandLine& line, OutputForm form)
{
    if (line.output != OutputForm::TRANSCRIPT && line.output != form) fail(line, CommandLineStatus::TWO_OUTPUT_FORMS);
    line.output = form;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, const char* languageVariable)
{
    CommandLine line;
    if (languageVariable != nullptr) line.language = languageNamed(languageVariable).value_or(Language::GERMAN);
    bool optionsEnded = false;
    InfoOption info = InfoOption::NONE;  // what the first file argument asks, when given before "--"
    bool infoAmongFiles = false;         // a later file argument before "--" asks about the program
    for (int next = 1; next < argc;) {
        const std::string_view argument = argv[next++];
        if (optionsEnded) {
            line.files.emplace_back(argument);
        } else if (argument == END_OF_OPTIONS) {
            optionsEnded = true;
        } else if (const auto language = optionValue(argument, LANGUAGE_OPTION, argc, argv, next)) {
            const std::optional<Language> named = languageNamed(*language);
            if (!named) {
                fail(line, language->empty() ? CommandLineStatus::MISSING_VALUE : CommandLineStatus::UNKNOWN_LANGUAGE);
            }
            line.language = named.value_or(line.language);
        } else if (const auto keys = optionValue(argument, KEYS_OPTION, argc, argv, next)) {
            if (keys->empty()) fail(line, CommandLineStatus::MISSING_VALUE);
            line.keysFile = std::string(*keys);
        } else if (const auto form = outputFormOf(argument)) {
            setOutputForm(line, *form);
        } else {
            if (line.files.empty()) {
                info = infoOptionOf(argument);
            } else if (infoOptionOf(argument) != InfoOption::NONE) {
                infoAmongFiles = true;
            }
            line.files.emplace_back(argument);
        }
    }
    // Asked about the program only when that is the one argument, as it always was; among
    // other files it is a mistake of the command line, as it was when a second argument
    // was one.
    if (line.files.size() == 1 && info != InfoOption::NONE) {
        line.info = info;
        line.files.clear();
    } else if (info != InfoOption::NONE || infoAmongFiles) {
        fail(line, CommandLineStatus::INFO_NOT_ALONE);
    }
    return line;
}
