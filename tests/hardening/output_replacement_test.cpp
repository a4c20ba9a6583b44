// How the IGC file takes its place, as a user meets it: under a name of 243 characters,
// over a file whose mode (and owner) it keeps, and with a signal arriving while it is
// written. Both ways of creating it are tried: without a name (O_TMPFILE, where the file
// system allows it) and under a temporary name beside the target, as on a file system
// without O_TMPFILE, whose refusal strace makes up for the first way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "samples.h"
#include "system_call_faults.h"

namespace fs = std::filesystem;

namespace {

// The longest name a file may have is 255 bytes; the IGC file's is 243, the temporary name
// would be 13 longer.
const std::string LONG_STEM = "17HD3MV1" + std::string(231, 'x');
const std::string LONG_FLIGHT = LONG_STEM + ".dsf";
const std::string LONG_OUTPUT = LONG_STEM + ".igc";
const std::string PREVIOUS = "earlier output\r\n";

enum class Creation { UNNAMED, NAMED };

const char* nameOf(Creation creation) { return creation == Creation::UNNAMED ? "unnamed" : "named"; }

// The programs with the sample flight and task under the long name, no output yet.
struct LongNamedFlight {
    Installed programs;
    fs::path dir = fs::canonical(programs.dir.path());
    std::vector<std::string> options;  // the strace options of the creation
    bool unnamedOpens = false;         // the unnamed file can be made here

    LongNamedFlight(const fs::path& strace, Creation creation)
    {
        writeFileBytes(dir / LONG_FLIGHT, sampleFlight());
        writeFileBytes(dir / (LONG_STEM + ".dfo"), sampleTask());
        const std::string trace =
            traceOf(strace, {"-e", "trace=openat"}, programs.logtrans, {LONG_FLIGHT}, {.workDir = dir});
        fs::remove(dir / LONG_OUTPUT);
        const std::optional<std::size_t> unnamed = callNumber(trace, "openat", "O_TMPFILE");
        unnamedOpens = unnamed && callNumber(trace, "openat", "O_TMPFILE, 0666) = -1") != unnamed;
        if (creation == Creation::NAMED && unnamed) {
            options = {"-e", "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(*unnamed)};
        }
    }

    RunResult convert(const fs::path& strace, std::vector<std::string> more = {}) const
    {
        more.insert(more.begin(), options.begin(), options.end());
        return runUnderStrace(strace, more, programs.logtrans, {LONG_FLIGHT}, {.workDir = dir});
    }

    std::vector<std::string> listing() const { return folderListing(dir); }
    std::vector<std::string> expectedListing() const
    {
        std::vector<std::string> names = {LONG_STEM + ".dfo", LONG_FLIGHT, LONG_OUTPUT,
                                          "logtrans",         "logverif",  "trusted-keys.txt"};
        std::sort(names.begin(), names.end());
        return names;
    }
};

struct stat statusOf(const fs::path& file)
{
    struct stat status {};
    EXPECT_EQ(stat(file.c_str(), &status), 0) << file;
    return status;
}

TEST(OutputReplacement, ALongNameAndTheModeAndOwnerOfTheReplacedFileAreKept)
{
    std::string why;
    const std::optional<fs::path> strace = usableStrace(why);
    if (!strace) GTEST_SKIP() << why;
    // Root may hand the file to another owner; anyone else keeps its own.
    const bool root = geteuid() == 0;
    struct Earlier {
        bool present;
        mode_t mode;
        bool otherOwner;
    };
    for (const Creation creation : {Creation::UNNAMED, Creation::NAMED}) {
        for (const Earlier earlier :
             {Earlier{false, 0, false}, Earlier{true, 0600, false}, Earlier{true, 0640, root}}) {
            LongNamedFlight flight(*strace, creation);
            const fs::path output = flight.dir / LONG_OUTPUT;
            if (earlier.present) {
                writeFileText(output, PREVIOUS);
                ASSERT_EQ(chmod(output.c_str(), earlier.mode), 0);
                if (earlier.otherOwner) {
                    ASSERT_EQ(chown(output.c_str(), 65534, 65534), 0);
                }
            }
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(earlier.mode));
            const std::string what =
                std::string(nameOf(creation)) + ", earlier file " + (earlier.present ? mode : "none");
            const RunResult run = flight.convert(*strace);
            EXPECT_EQ(run.exitCode, EXIT_OK) << what << "\n" << run.err;
            EXPECT_EQ(readFileText(output), sampleIgcWithTask()) << what;
            EXPECT_EQ(flight.listing(), flight.expectedListing()) << what;
            if (!earlier.present) continue;
            const struct stat status = statusOf(output);
            EXPECT_EQ(status.st_mode & 07777, earlier.mode) << what;
            EXPECT_EQ(status.st_uid, earlier.otherOwner ? 65534u : geteuid()) << what;
            if (earlier.otherOwner) {
                EXPECT_EQ(status.st_gid, 65534u) << what;
            }
        }
    }
}

// SIGINT, SIGTERM and SIGHUP end the run by that signal (a shell shows 128 + its number).
// While the file is written (at the setting of its mode, when it has just been created), the
// earlier file stays and no file of the run is left; at the commit the signal waits for it:
// the complete file is in place, again with nothing else beside it.
TEST(OutputReplacement, ASignalDuringTheWriteLeavesNoFileOfItsOwn)
{
    std::string why;
    const std::optional<fs::path> strace = usableStrace(why);
    if (!strace) GTEST_SKIP() << why;
    for (const Creation creation : {Creation::UNNAMED, Creation::NAMED}) {
        for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
            for (const bool atCommit : {false, true}) {
                LongNamedFlight flight(*strace, creation);
                const fs::path output = flight.dir / LONG_OUTPUT;
                writeFileText(output, PREVIOUS);
                const std::string call = !atCommit ? "fchmod" : creation == Creation::UNNAMED ? "linkat" : "rename";
                const std::string what =
                    std::string(nameOf(creation)) + ", signal " + std::to_string(signalNumber) + " at " + call;
                const RunResult run = flight.convert(
                    *strace, {"-e", "inject=" + call + ":signal=" + std::to_string(signalNumber) + ":when=1"});
                EXPECT_EQ(run.signal, signalNumber) << what << "\n" << run.err;
                EXPECT_EQ(readFileText(output), atCommit ? sampleIgcWithTask() : PREVIOUS) << what;
                EXPECT_EQ(flight.listing(), flight.expectedListing()) << what;
            }
        }
    }
    // Without a name, not even SIGKILL leaves a file behind.
    LongNamedFlight flight(*strace, Creation::UNNAMED);
    if (!flight.unnamedOpens) GTEST_SKIP() << "the file system of the test folder has no O_TMPFILE";
    writeFileText(flight.dir / LONG_OUTPUT, PREVIOUS);
    const RunResult run = flight.convert(*strace, {"-e", "inject=fchmod:signal=SIGKILL:when=1"});
    EXPECT_EQ(run.signal, SIGKILL);
    EXPECT_EQ(readFileText(flight.dir / LONG_OUTPUT), PREVIOUS);
    EXPECT_EQ(flight.listing(), flight.expectedListing());
}

}  // namespace
