// The converter's entry: banner, command line, short name and derived file names.
#include <gtest/gtest.h>

#include <string>

#include "file_names.h"
#include "process_runner.h"
#include "scratch_dir.h"

namespace {

const std::string STAR_ROW = std::string(79, '*') + "\n";
const std::string BANNER = STAR_ROW + "* LOGTRANS v1.9 Deutsche Version" + std::string(45, ' ') + " *\n" +
                           "* DSF->IGC-Datei-Konverter" + std::string(51, ' ') + " *\n" + STAR_ROW + "\n";

TEST(ConverterEntry, BannerRowsAreSeventyNineWide)
{
    std::size_t start = 0;
    for (int row = 0; row < 4; ++row) {
        std::size_t end = BANNER.find('\n', start);
        EXPECT_EQ(end - start, 79u) << row;
        start = end + 1;
    }
}

TEST(ConverterEntry, WrongArgumentCountEndsWithCodeThree)
{
    const std::vector<std::vector<std::string>> argumentLists = {{}, {"91JD0011.dsf", "second"}};
    for (const auto& args : argumentLists) {
        RunResult run = runProgram(LOGTRANS_EXE, args);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.out, BANNER);
        EXPECT_EQ(run.err, "\aFehler! Aufruf: logtrans <dsffilename>\n");
    }
}

TEST(ConverterEntry, InvalidShortNameEndsWithCodeFive)
{
    ScratchDir dir;
    RunResult run = runProgram(LOGTRANS_EXE, {"flights/90JD0011.dsf"}, {.workDir = dir.path()});
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.out, BANNER);
    EXPECT_EQ(run.err, "\aFehler! Ung\x81ltiger Dateiname flights/90JD0011.dsf.\n");
}

TEST(ConverterEntry, DerivesTaskAndOutputNamesBesideTheArgument)
{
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
