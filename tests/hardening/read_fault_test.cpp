// Reads that fail, as a disk or a network file system fails them: each read of each file
// the programs read is made to fail with EIO in turn (strace). A failed read is never
// taken for the end of the file: an input says "kann nicht gelesen werden" with its name
// (code 15), never "geändert" or an unknown record; a key file that cannot be read trusts
// no key and says so. No output file is touched.
#include <gtest/gtest.h>

#include <filesystem>

#include "key_file.h"
#include "samples.h"
#include "system_call_faults.h"

namespace fs = std::filesystem;

namespace {

struct ReadCase {
    bool converter;    // logtrans on the flight container, else logverif on the IGC file
    std::string file;  // the file whose reads fail
    int exitCode;
    bool keyFile;  // the key file: its warning, then the message of code 7
};

std::string expectedError(const ReadCase& c, const fs::path& dir)
{
    if (c.keyFile) {
        std::string warning = KEY_FILE_UNREADABLE_WARNING;
        warning.replace(warning.find("%s"), 2, (dir / c.file).string());
        return warning + (c.converter ? converterMessage(c.exitCode) : verifierMessage(c.exitCode));
    }
    return c.converter ? converterMessage(c.exitCode, c.file) : verifierMessage(c.exitCode, c.file);
}

TEST(ReadFaults, AFailedReadOfAnyInputIsReportedAsARead)
{
    std::string why;
    const std::optional<fs::path> strace = usableStrace(why);
    if (!strace) GTEST_SKIP() << why;
    Installed programs;
    writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
    writeFileBytes(programs / TASK_NAME, sampleTask());
    writeFileText(programs / OUTPUT_NAME, sampleIgcWithTask());
    const fs::path dir = fs::canonical(programs.dir.path());
    const std::vector<std::string> files = folderListing(dir);

    const std::vector<ReadCase> cases = {
        {true, TRUSTED_KEYS_FILE_NAME, EXIT_CANNOT_DECRYPT, true},
        {true, TASK_NAME, EXIT_CANNOT_READ, false},
        {true, FLIGHT_NAME, EXIT_CANNOT_READ, false},
        {false, TRUSTED_KEYS_FILE_NAME, EXIT_CANNOT_DECRYPT, true},
        {false, OUTPUT_NAME, EXIT_CANNOT_READ, false},
    };
    for (const ReadCase& c : cases) {
        const fs::path program = c.converter ? programs.logtrans : programs.logverif;
        const std::vector<std::string> args = {c.converter ? FLIGHT_NAME : OUTPUT_NAME};
        const RunOptions options{.workDir = dir};
        // Each file is read up to the read that finds its end, which must fail as well.
        const std::size_t reads = countCallsOnPath(*strace, "read", dir / c.file, program, args, options);
        ASSERT_GE(reads, 2u) << c.file;
        for (std::size_t when = 1; when <= reads + 1; ++when) {
            const RunResult run =
                runUnderStrace(*strace, failingCallOnPath("read", dir / c.file, when), program, args, options);
            const std::string where = c.file + ", read " + std::to_string(when) + " of " + std::to_string(reads);
            if (when > reads) {
                EXPECT_EQ(run.exitCode, EXIT_OK) << where << "\n" << run.err;
            } else {
                EXPECT_EQ(run.exitCode, c.exitCode) << where << "\n" << run.err;
                EXPECT_EQ(run.err, expectedError(c, dir)) << where;
            }
            EXPECT_EQ(readFileText(dir / OUTPUT_NAME), sampleIgcWithTask()) << where;
            EXPECT_EQ(folderListing(dir), files) << where;
        }
    }
}

}  // namespace
