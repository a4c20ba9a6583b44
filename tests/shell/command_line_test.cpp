// The command line of both programs: options before or after the file, --help and
// --version only alone, values of --lang and --keys in either form, and where the console
// writes UTF-8.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output_encoding.h"

namespace {

// Puts a program name in front, as argv has one, so the rows list just the real arguments. The
// language variable is passed as a parameter, which keeps the result independent of the
// environment the tests run in.
CommandLine parsed(std::vector<const char*> args, const char* languageVariable = nullptr)
{
    args.insert(args.begin(), "logverif");
    return parseCommandLine(static_cast<int>(args.size()), args.data(), languageVariable);
}

TEST(CommandLine, OptionsAndFiles)
{
    using Files = std::vector<std::string>;
    constexpr auto OK = CommandLineStatus::OK;
    constexpr auto NO_VALUE = CommandLineStatus::MISSING_VALUE;
    constexpr auto NONE = InfoOption::NONE;
    constexpr auto DE = Language::GERMAN;
    constexpr auto EN = Language::ENGLISH;
    // A row states the complete outcome, even for a mistake: files and options that were
    // understood are still reported next to the failing status. The --lang option wins over the
    // variable. An unknown language in the variable falls back to German with status OK, but in
    // the option it is an error, and the language stays the one the variable chose. Language names
    // may be in either case, while options may not: --HELP is taken as a file.
    struct Case {
        std::vector<const char*> args;
        const char* languageVariable;
        CommandLineStatus status;
        InfoOption info;
        Language language;
        std::string keys;
        Files files;
    } cases[] = {
        {{"91JD0011.igc"}, nullptr, OK, NONE, DE, "", {"91JD0011.igc"}},
        {{}, nullptr, OK, NONE, DE, "", {}},
        {{"--lang=en", "a.igc"}, nullptr, OK, NONE, EN, "", {"a.igc"}},
        {{"a.igc", "--lang", "EN"}, nullptr, OK, NONE, EN, "", {"a.igc"}},
        {{"a.igc"}, "en", OK, NONE, EN, "", {"a.igc"}},
        {{"--lang=de", "a.igc"}, "en", OK, NONE, DE, "", {"a.igc"}},
        {{"a.igc"}, "fr", OK, NONE, DE, "", {"a.igc"}},
        {{"--lang=fr", "a.igc"}, "en", CommandLineStatus::UNKNOWN_LANGUAGE, NONE, EN, "", {"a.igc"}},
        {{"a.igc", "--lang"}, nullptr, NO_VALUE, NONE, DE, "", {"a.igc"}},
        {{"--keys", "k.txt", "a.igc"}, nullptr, OK, NONE, DE, "k.txt", {"a.igc"}},
        {{"--keys=/x/k.txt", "a.igc"}, nullptr, OK, NONE, DE, "/x/k.txt", {"a.igc"}},
        {{"a.igc", "--keys"}, nullptr, NO_VALUE, NONE, DE, "", {"a.igc"}},
        {{"--keys=", "a.igc"}, nullptr, NO_VALUE, NONE, DE, "", {"a.igc"}},
        // The value of --keys is a name, whatever it looks like.
        {{"--keys", "--lang=en", "a.igc"}, nullptr, OK, NONE, DE, "--lang=en", {"a.igc"}},
        {{"--help"}, nullptr, OK, InfoOption::USAGE, DE, "", {}},
        {{"--lang=en", "-h"}, nullptr, OK, InfoOption::USAGE, EN, "", {}},
        {{"--version", "--keys", "k"}, nullptr, OK, InfoOption::VERSION, DE, "k", {}},
        // Not alone: a mistake, as it always was (it was two arguments); after "--" a file.
        {{"--help", "a.igc"}, nullptr, CommandLineStatus::INFO_NOT_ALONE, NONE, DE, "", {"--help", "a.igc"}},
        {{"a.igc", "-h"}, nullptr, CommandLineStatus::INFO_NOT_ALONE, NONE, DE, "", {"a.igc", "-h"}},
        {{"--", "--help"}, nullptr, OK, NONE, DE, "", {"--help"}},
        {{"a.igc", "--", "--version"}, nullptr, OK, NONE, DE, "", {"a.igc", "--version"}},
        // Any number of files, in their order.
        {{"b.igc", "--lang=en", "a.igc", "c.igc"}, nullptr, OK, NONE, EN, "", {"b.igc", "a.igc", "c.igc"}},
        {{"--", "--lang=en"}, nullptr, OK, NONE, DE, "", {"--lang=en"}},
        {{"-1JD0011.igc", "--HELP", "--lang:en"}, nullptr, OK, NONE, DE, "", {"-1JD0011.igc", "--HELP", "--lang:en"}},
    };
    for (const Case& c : cases) {
        std::string what;
        // Joins the arguments into one text, so that a failed check names its row.
        for (const char* arg : c.args) what += std::string(arg) + " ";
        const CommandLine line = parsed(c.args, c.languageVariable);
        EXPECT_EQ(line.status, c.status) << what;
        EXPECT_EQ(line.info, c.info) << what;
        EXPECT_EQ(line.language, c.language) << what;
        // A value taken by --keys does not count as a file, which is why --version with --keys k
        // is still alone.
        EXPECT_EQ(line.keysFile, c.keys) << what;
        EXPECT_EQ(line.files, c.files) << what;
    }
}

TEST(CommandLine, OutputForms)
{
    // Repeating one form is accepted, but two different ones are a mistake, whatever their order.
    // The output then holds the form given last: --json --csv leaves CSV. After "--" the same word
    // is a file name and the form stays the transcript.
    struct Case {
        std::vector<const char*> args;
        CommandLineStatus status;
        OutputForm output;
    } cases[] = {
        {{"a.igc"}, CommandLineStatus::OK, OutputForm::TRANSCRIPT},
        {{"--json", "a.igc", "b.igc"}, CommandLineStatus::OK, OutputForm::JSON},
        {{"a.igc", "--csv"}, CommandLineStatus::OK, OutputForm::CSV},
        {{"-q", "a.igc"}, CommandLineStatus::OK, OutputForm::QUIET},
        {{"--quiet", "a.igc", "--quiet"}, CommandLineStatus::OK, OutputForm::QUIET},
        {{"--json", "--csv", "a.igc"}, CommandLineStatus::TWO_OUTPUT_FORMS, OutputForm::CSV},
        {{"-q", "a.igc", "--json"}, CommandLineStatus::TWO_OUTPUT_FORMS, OutputForm::JSON},
        {{"--", "--json"}, CommandLineStatus::OK, OutputForm::TRANSCRIPT},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const char* arg : c.args) what += std::string(arg) + " ";
        const CommandLine line = parsed(c.args);
        EXPECT_EQ(line.status, c.status) << what;
        EXPECT_EQ(line.output, c.output) << what;
    }
    // An output form beside --help does not stop it from being alone; only a file does that in
    // these tables.
    EXPECT_EQ(parsed({"--json", "--help"}).info, InfoOption::USAGE);
    EXPECT_EQ(parsed({"--", "--json"}).files, std::vector<std::string>{"--json"});
}

TEST(OutputEncoding, TheChoiceOfAStream)
{
    // Names are matched without regard to case, and UTF-8 with or without its hyphen. Any other
    // name, or a null pointer, gives no choice, and the decision is left to chooseEncoding.
    EXPECT_EQ(encodingNamed("cp437"), ConsoleEncoding::CP437);
    EXPECT_EQ(encodingNamed("CP437"), ConsoleEncoding::CP437);
    EXPECT_EQ(encodingNamed("utf-8"), ConsoleEncoding::UTF8);
    EXPECT_EQ(encodingNamed("UTF8"), ConsoleEncoding::UTF8);
    for (const char* other : {"", "latin1", "utf-16", "437"}) EXPECT_EQ(encodingNamed(other), std::nullopt) << other;
    EXPECT_EQ(encodingNamed(nullptr), std::nullopt);

    // A named encoding wins over both flags, in either direction. Without one, UTF-8 needs both
    // flags to be true, and a single false one is enough for CP437.
    EXPECT_EQ(chooseEncoding(std::nullopt, true, true), ConsoleEncoding::UTF8);
    EXPECT_EQ(chooseEncoding(std::nullopt, true, false), ConsoleEncoding::CP437);
    EXPECT_EQ(chooseEncoding(std::nullopt, false, true), ConsoleEncoding::CP437);
    EXPECT_EQ(chooseEncoding(ConsoleEncoding::CP437, true, true), ConsoleEncoding::CP437);
    EXPECT_EQ(chooseEncoding(ConsoleEncoding::UTF8, false, false), ConsoleEncoding::UTF8);
}

}  // namespace
