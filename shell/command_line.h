#pragma once
// The command line of both programs: the file arguments and the options around them.
//   --help, -h, --version  alone on the command line (options below aside): ask about the
//                          program instead of naming a file
//   --lang=de|en, --lang de|en   the language of every text (else LOGTOOLS_LANG, else German)
//   --keys=FILE, --keys FILE     the key file (key_file.h)
//   --json, --csv, -q, --quiet   logverif: how each file's verdict is shown (OutputForm);
//                                at most one of them
//   --                     every argument after it is a file
// Anything else is a file argument, as it always was; there may be any number of them. None
// of the options is a flight file name of either form (the second character of a short
// name is its month, never "-"), so no file can be mistaken for one.
#include <cstdint>
#include <string>
#include <vector>

#include "texts.h"

constexpr const char* LANGUAGE_VARIABLE = "LOGTOOLS_LANG";

enum class InfoOption : uint8_t { NONE, USAGE, VERSION };

enum class CommandLineStatus : uint8_t {
    OK = 0,
    MISSING_VALUE = 1,     // --keys or --lang at the end, or with an empty value
    UNKNOWN_LANGUAGE = 2,  // --lang with another language than de or en
    TWO_OUTPUT_FORMS = 3,  // two different ones of --json, --csv and -q
    INFO_NOT_ALONE = 4,    // --help, -h or --version among other file arguments
};

// How logverif shows each file's verdict: the console transcript it has always printed,
// one line of verdict (-q), a JSON object a line (--json) or a CSV row (--csv).
enum class OutputForm : uint8_t { TRANSCRIPT, QUIET, JSON, CSV };

struct CommandLine {
    CommandLineStatus status = CommandLineStatus::OK;
    InfoOption info = InfoOption::NONE;
    Language language = Language::GERMAN;
    std::string keysFile;  // empty when --keys was not given
    OutputForm output = OutputForm::TRANSCRIPT;
    std::vector<std::string> files;  // in their order
};

// argv[1] to argv[argc - 1]; `languageVariable` is LOGTOOLS_LANG's value (nullptr when not
// set; a value other than de or en is passed over). The language is set also when the
// status is not OK, as far as it could be read.
CommandLine parseCommandLine(int argc, const char* const* argv, const char* languageVariable);
