// The converter's entry: banner, command line, short name and derived file names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "file_names.h"
#include "process_runner.h"
#include "scratch_dir.h"
#include "texts.h"

namespace {

// Second line of the error text for exit code 5, after the line that names the refused argument.
const std::string NAME_HINT = "Erwartet: ein kurzer IGC-Dateiname wie 91JD0011.dsf (ein langer nur bei logverif).\n";

const std::string STAR_ROW = std::string(79, '*') + "\n";
// The blanks are counted so that each row is 79 wide: 32 characters of text + 45 blanks + " *" in
// the second row, 26 + 51 + 2 in the third. The final "\n" adds an empty line, which the program's
// output must have too.
const std::string BANNER = STAR_ROW + "* LOGTRANS v1.9 Deutsche Version" + std::string(45, ' ') + " *\n" +
                           "* DSF->IGC-Datei-Konverter" + std::string(51, ' ') + " *\n" + STAR_ROW + "\n";

TEST(ConverterEntry, BannerRowsAreSeventyNineWide)
{
    // Measures the constant itself, so a miscounted run of blanks shows here and not as a puzzling
    // mismatch in the tests that compare output with it. The empty row at the end is left out.
    std::size_t start = 0;
    for (int row = 0; row < 4; ++row) {
        std::size_t end = BANNER.find('\n', start);
        EXPECT_EQ(end - start, 79u) << row;
        start = end + 1;
    }
}

// No file, --help beside a file, or a form of logverif's verdicts.
TEST(ConverterEntry, ACommandLineAmissEndsWithCodeThree)
{
    const std::vector<std::vector<std::string>> argumentLists = {
        {}, {"91JD0011.dsf", "--help"}, {"--json", "91JD0011.dsf"}, {"91JD0011.dsf", "-q"}};
    for (const auto& args : argumentLists) {
        RunResult run = runProgram(LOGTRANS_EXE, args);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.out, BANNER);
        EXPECT_EQ(run.err, "\aFehler! Aufruf: logtrans <dsffilename>\nHilfe: logtrans --help\n");
    }
}

// The converter keeps the short form its containers come with: the IGC long name is no
// argument of it either.
TEST(ConverterEntry, InvalidShortNameEndsWithCodeFive)
{
    ScratchDir dir;
    // The scratch folder is empty, so the name is refused without any such file being there. The
    // first argument also shows that the message repeats the folder as it was typed.
    for (std::string argument : {"flights/90JD0011.dsf", "2019-01-19-DRV-00001-01.dsf"}) {
        RunResult run = runProgram(LOGTRANS_EXE, {argument}, {.workDir = dir.path()});
        EXPECT_EQ(run.exitCode, 5) << argument;
        EXPECT_EQ(run.out, BANNER) << argument;
        EXPECT_EQ(run.err, "\aFehler! Ung\x81ltiger Dateiname " + argument + ".\n" + NAME_HINT);
    }
}

// "--help" and "-h" print the banner and the usage, "--version" the banner's first row;
// each ends with code 0 and opens nothing. Any other command line is as before.
TEST(ConverterEntry, HelpAndVersion)
{
    ScratchDir dir;
    std::filesystem::path program = installProgram(LOGTRANS_EXE, dir.path());
    RunResult help = runProgram(program, {"--help"}, {.workDir = dir.path()});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    const Texts& german = textsFor(Language::GERMAN);
    // substr clamps to the output's length, so a help text that is too short fails the comparison
    // and does not throw.
    EXPECT_EQ(help.out.substr(0, BANNER.size() + std::strlen(german.converter.usageDescription)),
              BANNER + german.converter.usageDescription);
    // canonical resolves links in the scratch path, and the help must print the resolved form. The
    // program's folder and the working folder are the same here, so the check does not tell which
    // of them the path comes from.
    const std::string keyFile = (std::filesystem::canonical(dir.path()) / "trusted-keys.txt").string();
    EXPECT_NE(help.out.find(std::string(german.usageKeyFiles) + "  " + keyFile + "\n"), std::string::npos) << help.out;
    // Each text starts and ends with a line feed, so a whole line must match, with the code's
    // alignment. The last literal is split after \x81 because the b that follows is a hexadecimal
    // digit and would be read into the escape.
    for (const char* line : {"\n   0  Die Flugdaten wurden konvertiert.\n",
                             "\n   7  Fehler! Entschl\x81sselung der Signatur nicht m\x94glich.\n",
                             "\n   9  ACHTUNG! Die Flugdaten wurden ge\x84ndert!\n"
                             "   9  ACHTUNG! Die Flugaufgabe wurde ge\x84ndert!\n",
                             "\n  13  Fehler! Die Ausgabedatei w\x81rde die Flugdaten <Datei> \x81"
                             "berschreiben.\n"}) {
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(runProgram(program, {"-h"}, {.workDir = dir.path()}).out, help.out);

    RunResult version = runProgram(program, {"--version"}, {.workDir = dir.path()});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "LOGTRANS v1.9 Deutsche Version\n");
    EXPECT_EQ(version.err, "");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"logtrans"}) << "nothing is written";

    EXPECT_EQ(runProgram(program, {"-h", "91JD0011.dsf"}, {.workDir = dir.path()}).exitCode, 3);
    // Near misses of the options: a single argument that is not exactly an option is taken as a
    // file name and gets code 5, not the usage error 3.
    for (const char* other : {"--HELP", "-help", "--versions", "-"}) {
        RunResult run = runProgram(program, {other}, {.workDir = dir.path()});
        EXPECT_EQ(run.exitCode, 5) << other;
        EXPECT_EQ(run.err, "\aFehler! Ung\x81ltiger Dateiname " + std::string(other) + ".\n" + NAME_HINT) << other;
    }
}

TEST(ConverterEntry, DerivesTaskAndOutputNamesBesideTheArgument)
{
    // The second case guards the search for the extension: its only dot is in the folder's name,
    // and cutting there would give "/var/flights.dfo". The first has backslashes and an extension
    // other than dsf, which is replaced all the same.
    struct Case {
        const char* argument;
        const char* task;
        const char* output;
    } cases[] = {
        {"C:\\FLUG\\91JD0011.XYZ", "C:\\FLUG\\91JD0011.dfo", "C:\\FLUG\\91JD0011.igc"},
        {"/var/flights.d/91JD0011", "/var/flights.d/91JD0011.dfo", "/var/flights.d/91JD0011.igc"},
        {"91JD0011.dsf", "91JD0011.dfo", "91JD0011.igc"},
    };
    for (const Case& c : cases) {
        ConverterFileNames names = deriveFileNames(c.argument);
        EXPECT_EQ(names.taskFile, c.task);
        EXPECT_EQ(names.outputFile, c.output);
    }
}

}  // namespace
