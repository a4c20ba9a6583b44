// The bundled sample in examples/: it still converts under its own trusted key, and its
// containers are exactly what make-dsf makes from its description.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "process_runner.h"
#include "scratch_dir.h"

namespace {

// Both tests run the built programs inside a fresh scratch directory and then judge exit code,
// output and written files, while the samples under EXAMPLES are only read.
const std::filesystem::path EXAMPLES = std::filesystem::path(TEST_SOURCE_DIR) / "examples";

TEST(SampleData, ConvertsWithBothChecksPassed)
{
    ScratchDir dir;
    for (const char* name : {"91JD0011.dsf", "91JD0011.dfo", "trusted-keys.txt"}) {
        std::filesystem::copy_file(EXAMPLES / name, dir / name);
    }
    std::filesystem::path program = installProgram(LOGTRANS_EXE, dir.path());
    RunResult run = runProgram(program, {"91JD0011.dsf"}, {.workDir = dir.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // \x84 is the letter ä in the DOS code pages; the escape ends before the n, which is no hex
    // digit.
    EXPECT_NE(run.out.find("\nOK! Die Flugaufgabe wurde nicht ge\x84ndert!\n"), std::string::npos);
    EXPECT_NE(run.out.find("\nOK! Die Flugdaten wurden nicht ge\x84ndert!\n"), std::string::npos);
    std::string igc = readFileText(dir / "91JD0011.igc");
    // Searching backwards from position 0 can match only at the front, so this is a prefix test.
    EXPECT_EQ(igc.rfind("ADRV00001Dravinko Variometer GmbH\r\nHFDTE190199\r\n", 0), 0u);
    EXPECT_NE(igc.find("\r\nGPN2:"), std::string::npos);
}

TEST(SampleData, MakeDsfReproducesTheCommittedContainers)
{
    ScratchDir dir;
    RunResult run = runProgram(MAKE_DSF_EXE, {(EXAMPLES / "91JD0011.txt").string(), (dir / "out.dsf").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFileBytes(dir / "out.dsf"), readFileBytes(EXAMPLES / "91JD0011.dsf"));
    // Only out.dsf was named in the call; the .dfo is expected beside it under the same base name.
    EXPECT_EQ(readFileBytes(dir / "out.dfo"), readFileBytes(EXAMPLES / "91JD0011.dfo"));
}

}  // namespace
