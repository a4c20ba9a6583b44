// The console in its other forms, byte for byte: both programs in English (--lang=en or
// LOGTOOLS_LANG=en), and in UTF-8 where standard output or standard error is a terminal
// of a UTF-8 locale or LOGTOOLS_ENCODING asks for it. Files and pipes keep the code page
// 437 bytes.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "samples.h"

namespace fs = std::filesystem;

namespace {

const std::string STARS = std::string(79, '*') + "\n";

// Pads the text to 75 columns, so with the borders the line is 2 + 75 + 2 = 79 wide like the
// stars; the 29 characters of the logtrans title get 46 spaces. A text over 75 would make the
// unsigned difference wrap to a huge count and the string constructor throw.
std::string row(const std::string& text) { return "* " + text + std::string(75 - text.size(), ' ') + " *\n"; }

// The task is reported before the flight, the reverse of the verifier's order below. The backspace
// after the dash lets OK cover it on a terminal; in captured output both bytes remain, so they are
// part of the text.
const std::string ENGLISH_CONVERSION = STARS + row("LOGTRANS v1.9 English Version") + row("DSF->IGC file converter") +
                                       STARS +
                                       "\n"
                                       "\n"
                                       "\"Date: 17 July x1, Maker: Dravinko Variometer, SN: 4711, Flight no.: 1\"\n"
                                       "\n"
                                       "Opening task 17HD3MV1.dfo: \n"
                                       "OK! The task has not been changed!\n"
                                       "\n"
                                       "Opening flight data 17HD3MV1.dsf: OK\n"
                                       "Allocating memory: OK\n"
                                       "Reading 17HD3MV1.dsf: OK\n"
                                       "Decrypting signature: Status 0 -> OK\n"
                                       "Digesting 5 flight records for the signature: OK\n"
                                       "\n"
                                       "OK! The flight data have not been changed!\n"
                                       "\n"
                                       "Converting the flight data: -\bOK\n";

// Two signatures are reported, the flight's and then the task's, because the sample IGC file
// carries a task; the date line comes before either check.
const std::string ENGLISH_VERIFICATION = STARS + row("LOGVERIF v1.9 English Version") + STARS +
                                         "\n"
                                         "Opening 17HD3MV1.igc: OK\n"
                                         "\n"
                                         "\"Date: 17 July x1, Maker: Dravinko Variometer, SN: 4711, Flight no.: 1\"\n"
                                         "\n"
                                         "Reading 17HD3MV1.igc: -\bOK\n"
                                         "Decrypting signature: Status 0 -> OK\n"
                                         "\n"
                                         "OK! The flight data have not been changed!\n"
                                         "\n"
                                         "Reading task: OK\n"
                                         "Decrypting signature: Status 0 -> OK\n"
                                         "\n"
                                         "OK! The task has not been changed!\n"
                                         "\n";

// The German run of logverif on the sample, in UTF-8 (this file is UTF-8).
const std::string UTF8_VERIFICATION = STARS + row("LOGVERIF v1.9 Deutsche Version") + STARS +
                                      "\n"
                                      "Öffne 17HD3MV1.igc: OK\n"
                                      "\n"
                                      "\"Datum: 17. Juli x1, Herst.: Dravinko Variometer, SN: 4711, Flug-Nr.: 1\"\n"
                                      "\n"
                                      "Lese 17HD3MV1.igc: -\bOK\n"
                                      "Entschlüssele Signatur: Status 0 -> OK\n"
                                      "\n"
                                      "OK! Die Flugdaten wurden nicht geändert!\n"
                                      "\n"
                                      "Lese Aufgabe: OK\n"
                                      "Entschlüssele Signatur: Status 0 -> OK\n"
                                      "\n"
                                      "OK! Die Flugaufgabe wurde nicht geändert!\n"
                                      "\n";

// The sample converted, and a copy whose first fix line is not the one written for it.
struct Sample : Installed {
    Sample()
    {
        writeFileBytes(*this / FLIGHT_NAME, sampleFlight());
        writeFileBytes(*this / TASK_NAME, sampleTask());
        writeFileText(*this / OUTPUT_NAME, sampleIgcWithTask());
        std::string altered = sampleIgcWithTask();
        // Searching with the newline finds a B only at the start of a line; adding 1 moves from
        // the newline to the B.
        const std::size_t fix = altered.find("\nB") + 1;
        // Swaps one digit for another, never for itself: 9 becomes 8, any other 9. Here the 0 at
        // offset 8 of B1000005045123N turns the line into B1000005945123N, still of the form of a
        // fix, so the run ends in a changed flight and not in a format error.
        altered[fix + 8] = altered[fix + 8] == '9' ? '8' : '9';
        writeFileText(*this / "17HD3MV2.igc", altered);
    }
    // Takes the options by value and sets the folder in its own copy, so one RunOptions can serve
    // several runs and the bare file names in the arguments refer to the sample's folder.
    RunResult run(const std::filesystem::path& program, const std::vector<std::string>& args,
                  RunOptions options = {}) const
    {
        options.workDir = dir.path();
        return runProgram(program, args, options);
    }
};

TEST(ConsoleForms, BothProgramsInEnglish)
{
    Sample sample;
    RunResult convert = sample.run(sample.logtrans, {"--lang=en", FLIGHT_NAME});
    EXPECT_EQ(convert.exitCode, EXIT_OK) << convert.err;
    EXPECT_EQ(convert.out, ENGLISH_CONVERSION);
    EXPECT_EQ(convert.err, "");
    EXPECT_EQ(readFileText(sample / OUTPUT_NAME), sampleIgcWithTask()) << "the IGC file is the same in every language";
    RunResult verify = sample.run(sample.logverif, {OUTPUT_NAME, "--lang", "en"});
    EXPECT_EQ(verify.exitCode, EXIT_OK) << verify.err;
    EXPECT_EQ(verify.out, ENGLISH_VERIFICATION);
    EXPECT_EQ(verify.err, "");

    // LOGTOOLS_LANG says the same; --lang wins over it.
    const RunOptions english{.environment = {"LOGTOOLS_LANG=en"}};
    EXPECT_EQ(sample.run(sample.logverif, {OUTPUT_NAME}, english).out, ENGLISH_VERIFICATION);
    // The expected text comes from a run with no language given, so this also pins German as the
    // default.
    EXPECT_EQ(sample.run(sample.logverif, {"--lang=de", OUTPUT_NAME}, english).out,
              sample.run(sample.logverif, {OUTPUT_NAME}).out);
    EXPECT_EQ(sample.run(sample.logverif, {"--version"}, english).out, "LOGVERIF v1.9 English Version\n");

    // Each case is compared by exit code and by the whole of standard error, bell characters
    // included; standard output is not compared.
    struct Case {
        const char* what;
        const std::filesystem::path& program;
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    } cases[] = {
        {"a changed flight",
         sample.logverif,
         {"17HD3MV2.igc"},
         EXIT_FLIGHT_CHANGED,
         "\a\nWARNING! The flight data have been changed!\n"
         "Line 20 differs, expected: B1000005045123N00605678EA004200043303Y\n"},
        {"no file", sample.logverif, {}, EXIT_USAGE, "\aError! Usage: logverif <igcfilename>\nHelp: logverif --help\n"},
        {"an unknown language",
         sample.logtrans,
         {"--lang=fr", FLIGHT_NAME},
         EXIT_USAGE,
         "\aError! Usage: logtrans <dsffilename>\nHelp: logtrans --help\n"},
        {"a name of neither form",
         sample.logverif,
         {"17HD3MV.igc"},
         EXIT_BAD_NAME,
         "\aError! Invalid file name 17HD3MV.igc.\n"
         "Expected: short as in 91JD0011.igc or long as in 2019-01-19-DRV-00001-01.igc.\n"},
        {"a long name for logtrans",
         sample.logtrans,
         {"2001-07-17-DRV-04711-01.dsf"},
         EXIT_BAD_NAME,
         "\aError! Invalid file name 2001-07-17-DRV-04711-01.dsf.\n"
         "Expected: a short IGC file name such as 91JD0011.dsf (a long one only in logverif).\n"},
        {"a file that is not there",
         sample.logtrans,
         {"17HD3MV3.dsf"},
         EXIT_CANNOT_OPEN,
         "\aError! File 17HD3MV3.dsf cannot be opened.\n"},
        {"a key file that is not there",
         sample.logverif,
         {"--keys", "none.txt", OUTPUT_NAME},
         EXIT_CANNOT_DECRYPT,
         "Warning: no key file found (looked for: none.txt) - no key is trusted.\n"
         "\aError! The signature cannot be decrypted.\n"},
    };
    for (const Case& c : cases) {
        // The option goes first in every case. The one with --lang=fr therefore carries two, and
        // the unknown language is refused though a known one came before, with the message still
        // in English; the case without arguments shows that the option alone does not count as a
        // file name.
        std::vector<std::string> args = {"--lang=en"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult run = sample.run(c.program, args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        EXPECT_EQ(run.err, c.err) << c.what;
    }

    RunResult help = sample.run(sample.logtrans, {"--help", "--lang=en"});
    EXPECT_EQ(help.exitCode, EXIT_OK);
    // Pieces that must occur somewhere in the help, which may hold more. A leading newline ties a
    // piece to the start of a line; code 9 is listed twice since a changed flight and a changed
    // task share it.
    for (const char* line : {"Usage: logtrans [--lang=de|en] [--keys FILE] <dsffilename>...\n",
                             "Key file: --keys FILE, else LOGTOOLS_KEYS, else the first that exists of:\n",
                             "Exit codes:\n   0  The flight data were converted.\n",
                             "\n   9  WARNING! The flight data have been changed!\n"
                             "   9  WARNING! The task has been changed!\n",
                             "\n  13  Error! The output file would overwrite the flight data <file>.\n"}) {
        EXPECT_NE(help.out.find(line), std::string::npos) << line << "\n" << help.out;
    }
}

// Tells whether the C.UTF-8 locale can be set by setting it and then putting the earlier one back,
// so that the rest of the test process keeps its own.
bool haveUtf8Locale()
{
    // A null locale only asks for the current name. It is copied because the returned pointer may
    // not outlast the next setlocale call.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    const bool found = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    std::setlocale(LC_CTYPE, before.c_str());
    return found;
}

// The German console on a UTF-8 terminal, and where it stays code page 437.
TEST(ConsoleForms, Utf8WhereATerminalOrTheSettingAsksForIt)
{
    // The runs below name this locale in their environment; where the system lacks it, they could
    // not turn to UTF-8 on a terminal.
    if (!haveUtf8Locale()) GTEST_SKIP() << "no C.UTF-8 locale on this system";
    Sample sample;
    const std::string changed =
        "\a\nACHTUNG! Die Flugdaten wurden geändert!\n"
        "Zeile 20 weicht ab, erwartet: B1000005045123N00605678EA004200043303Y\n";
    // These two runs into pipes give the code page 437 text that the cases below compare with.
    const RunResult cp437 = sample.run(sample.logverif, {OUTPUT_NAME});
    const RunResult cp437Changed = sample.run(sample.logverif, {"17HD3MV2.igc"});
    // In code page 437, 0x99 is Ö and 0x84 is ä. Without these checks a program that wrote UTF-8
    // everywhere would be compared with its own output. The literal is split because a hex escape
    // takes in every hex digit after it and would swallow the two f of ffne.
    ASSERT_NE(cp437.out.find("\x99"
                             "ffne"),
              std::string::npos);
    ASSERT_NE(cp437Changed.err.find("ge\x84ndert"), std::string::npos);

    const std::string utf8Locale = "LC_ALL=C.UTF-8";
    // The two streams are decided separately, as the case with only standard error on a terminal
    // shows. LOGTOOLS_ENCODING overrides the terminal both ways: cp437 holds on a UTF-8 terminal,
    // utf-8 holds in pipes; an unknown value acts as if none were set.
    struct Case {
        const char* what;
        RunOptions options;
        bool utf8Output;
        bool utf8Error;
    } cases[] = {
        {"both on a UTF-8 terminal",
         {.environment = {utf8Locale}, .outputOnTerminal = true, .errorOnTerminal = true},
         true,
         true},
        {"LANG alone names the locale",
         {.environment = {"LANG=C.UTF-8"}, .outputOnTerminal = true, .errorOnTerminal = true},
         true,
         true},
        {"only standard error on the terminal", {.environment = {utf8Locale}, .errorOnTerminal = true}, false, true},
        {"pipes of a UTF-8 locale", {.environment = {utf8Locale}}, false, false},
        {"a terminal of the C locale",
         {.environment = {"LC_ALL=C"}, .outputOnTerminal = true, .errorOnTerminal = true},
         false,
         false},
        {"LOGTOOLS_ENCODING=cp437 on a UTF-8 terminal",
         {.environment = {utf8Locale, "LOGTOOLS_ENCODING=cp437"}, .outputOnTerminal = true, .errorOnTerminal = true},
         false,
         false},
        {"LOGTOOLS_ENCODING=utf-8 into pipes", {.environment = {"LOGTOOLS_ENCODING=utf-8"}}, true, true},
        {"LOGTOOLS_ENCODING=UTF8 into pipes", {.environment = {"LOGTOOLS_ENCODING=UTF8"}}, true, true},
        {"another LOGTOOLS_ENCODING is passed over", {.environment = {"LOGTOOLS_ENCODING=latin1"}}, false, false},
    };
    for (const Case& c : cases) {
        // Each case takes two runs: the intact file fills standard output, the altered one
        // standard error with its warning.
        RunResult run = sample.run(sample.logverif, {OUTPUT_NAME}, c.options);
        EXPECT_EQ(run.exitCode, EXIT_OK) << c.what;
        EXPECT_EQ(run.out, c.utf8Output ? UTF8_VERIFICATION : cp437.out) << c.what;
        RunResult failed = sample.run(sample.logverif, {"17HD3MV2.igc"}, c.options);
        EXPECT_EQ(failed.exitCode, EXIT_FLIGHT_CHANGED) << c.what;
        EXPECT_EQ(failed.err, c.utf8Error ? changed : cp437Changed.err) << c.what;
    }

    // The file itself keeps its bytes; a name that is UTF-8 already is shown as it is, its
    // control bytes escaped still.
    const RunOptions terminal{.environment = {utf8Locale}, .outputOnTerminal = true, .errorOnTerminal = true};
    RunResult convert = sample.run(sample.logtrans, {FLIGHT_NAME}, terminal);
    EXPECT_EQ(convert.exitCode, EXIT_OK) << convert.err;
    EXPECT_NE(convert.out.find("Öffne Flugdaten 17HD3MV1.dsf: OK\n"), std::string::npos) << convert.out;
    EXPECT_EQ(readFileText(sample / OUTPUT_NAME), sampleIgcWithTask());
    // The odd bytes go into the folder, since the file name itself must keep a form logverif
    // accepts. The ü passes through as its two UTF-8 bytes, while the escape byte 0x1B is shown as
    // the four characters \x1B and does not reach the terminal as a control.
    fs::create_directory(sample / "Flüge\x1b");
    fs::copy_file(sample / OUTPUT_NAME, sample / "Flüge\x1b" / OUTPUT_NAME);
    RunResult folder = sample.run(sample.logverif, {"Flüge\x1b/17HD3MV1.igc"}, terminal);
    EXPECT_EQ(folder.exitCode, EXIT_OK) << folder.err;
    EXPECT_NE(folder.out.find("Öffne Flüge\\x1B/17HD3MV1.igc: OK\n"), std::string::npos) << folder.out;
}

}  // namespace
