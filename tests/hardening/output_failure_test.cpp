// Output that cannot be written: a folder without write permission, a disk that fills
// up while the IGC file is written, a close that reports an error, a folder in the
// output's place, standard output closed. The exit code tells the outcome, and no partial
// file takes the output's place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "output_file.h"
#include "samples.h"

namespace fs = std::filesystem;

namespace {

const std::string PREVIOUS = "earlier output\r\n";

std::vector<std::string> inputsAndPrograms(bool withOutput)
{
    std::vector<std::string> names = {TASK_NAME, FLIGHT_NAME, "logtrans", "logverif", "trusted-keys.txt"};
    if (withOutput) names.push_back(OUTPUT_NAME);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputFailures, AFolderWithoutWritePermission)
{
    if (geteuid() == 0) GTEST_SKIP() << "runs as root, for whom file permissions do not stop writing";
    Installed programs;
    fs::create_directory(programs / "flights");
    writeFileBytes(programs / "flights" / FLIGHT_NAME, sampleFlight());
    fs::permissions(programs / "flights", fs::perms::owner_read | fs::perms::owner_exec);
    RunResult run = programs.convert(std::string("flights/") + FLIGHT_NAME);
    fs::permissions(programs / "flights", fs::perms::owner_all);
    EXPECT_EQ(run.exitCode, EXIT_CANNOT_WRITE);
    EXPECT_EQ(run.err, converterMessage(EXIT_CANNOT_WRITE, std::string("flights/") + OUTPUT_NAME));
    EXPECT_EQ(folderListing(programs / "flights"), std::vector<std::string>{FLIGHT_NAME});
}

// The file size limit makes a write past it fail as on a full disk: at the first line,
// in the middle and at the very last byte. The earlier file stays as it was and no
// temporary file is left.
TEST(OutputFailures, ADiskThatFillsUpWhileTheIgcFileIsWritten)
{
    const long full = static_cast<long>(sampleIgcWithTask().size());
    for (long limit : {0L, 1L, 700L, full - 1}) {
        Installed programs;
        writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
        writeFileBytes(programs / TASK_NAME, sampleTask());
        writeFileText(programs / OUTPUT_NAME, PREVIOUS);
        RunResult run = programs.convert(FLIGHT_NAME, {.fileSizeLimit = limit});
        EXPECT_EQ(run.exitCode, EXIT_CANNOT_WRITE) << "limit " << limit << "\n" << run.err;
        EXPECT_EQ(run.err, converterMessage(EXIT_CANNOT_WRITE, OUTPUT_NAME)) << "limit " << limit;
        EXPECT_EQ(readFileText(programs / OUTPUT_NAME), PREVIOUS) << "limit " << limit;
        EXPECT_EQ(folderListing(programs.dir.path()), inputsAndPrograms(true)) << "limit " << limit;
    }
    Installed programs;
    writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
    writeFileBytes(programs / TASK_NAME, sampleTask());
    RunResult run = programs.convert(FLIGHT_NAME, {.fileSizeLimit = full});
    EXPECT_EQ(run.exitCode, EXIT_OK) << run.err;
    EXPECT_EQ(readFileText(programs / OUTPUT_NAME), sampleIgcWithTask());
}

// A flight whose IGC file is several times the program's output buffer, which the fix
// lines are formatted in and which is written out whenever it is full.
Bytes longFlight()
{
    dsf::FlightFixture flight = sampleFlightFixture();
    flight.records.resize(1);  // the switch-on event
    for (int second = 0; second < 8000; ++second) {
        flight.records.push_back(dsf::fix(static_cast<uint8_t>(10 + second / 3600),
                                          static_cast<uint8_t>(second / 60 % 60), static_cast<uint8_t>(second % 60), 50,
                                          static_cast<uint16_t>(45123 + second), 6, 5678, FLAG_VALID, 420, 433));
    }
    return dsf::containerBytes(dsf::flightContainer(flight, dsf::testKey(SAMPLE_KEY)));
}

// The disk full at a write of the buffer: the first, one in the middle, the last.
TEST(OutputFailures, ADiskThatFillsUpWhileALongIgcFileIsWritten)
{
    Installed programs;
    writeFileBytes(programs / FLIGHT_NAME, longFlight());
    writeFileBytes(programs / TASK_NAME, sampleTask());
    const RunResult complete = programs.convert();
    ASSERT_EQ(complete.exitCode, EXIT_OK) << complete.err;
    const std::string whole = readFileText(programs / OUTPUT_NAME);
    const auto buffer = static_cast<long>(OUTPUT_BUFFER_SIZE);
    ASSERT_GT(static_cast<long>(whole.size()), 4 * buffer);
    for (long limit : {buffer - 1, buffer, 2 * buffer + 17, static_cast<long>(whole.size()) - 1}) {
        writeFileText(programs / OUTPUT_NAME, PREVIOUS);
        RunResult run = programs.convert(FLIGHT_NAME, {.fileSizeLimit = limit});
        EXPECT_EQ(run.exitCode, EXIT_CANNOT_WRITE) << "limit " << limit << "\n" << run.err;
        EXPECT_EQ(readFileText(programs / OUTPUT_NAME), PREVIOUS) << "limit " << limit;
        EXPECT_EQ(folderListing(programs.dir.path()), inputsAndPrograms(true)) << "limit " << limit;
    }
    RunResult run = programs.convert(FLIGHT_NAME, {.fileSizeLimit = static_cast<long>(whole.size())});
    EXPECT_EQ(run.exitCode, EXIT_OK) << run.err;
    EXPECT_TRUE(readFileText(programs / OUTPUT_NAME) == whole);
}

// The options that preload an fclose which reports an error after closing, with `which`
// "written", the files written (the IGC file before it takes its name), and with another
// `which` none. The sanitizers' runtime would refuse a library loaded before it.
RunOptions failingClose(const std::string& which)
{
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    return {.environment = {
                std::string("LD_PRELOAD=") + FAILING_CLOSE_LIBRARY, "FAILING_CLOSE=" + which,
                std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") + ":verify_asan_link_order=0"}};
}

// Both programs as in Installed, logtrans in the build that loads the C library, so that
// a library can be preloaded into it (the installed program is linked statically).
void withPreloadableConverter(const Installed& programs)
{
    fs::copy_file(PRELOADABLE_LOGTRANS_EXE, programs.logtrans, fs::copy_options::overwrite_existing);
}

// A network file system can report a failed write only when the file is closed: all
// lines were written, yet the file may not be whole on the server. That is exit code 8
// as on a full disk, the earlier file stays and no temporary file is left.
TEST(OutputFailures, ACloseThatReportsAnErrorKeepsTheEarlierFile)
{
    for (bool earlier : {true, false}) {
        Installed programs;
        withPreloadableConverter(programs);
        writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
        writeFileBytes(programs / TASK_NAME, sampleTask());
        if (earlier) writeFileText(programs / OUTPUT_NAME, PREVIOUS);
        RunResult run = programs.convert(FLIGHT_NAME, failingClose("written"));
        EXPECT_EQ(run.exitCode, EXIT_CANNOT_WRITE) << run.err;
        EXPECT_EQ(run.err, converterMessage(EXIT_CANNOT_WRITE, OUTPUT_NAME));
        EXPECT_NE(run.out.find("Konvertierung der Flugdaten: "), std::string::npos) << run.out;
        EXPECT_FALSE(run.out.ends_with("OK\n")) << run.out;
        if (earlier) {
            EXPECT_EQ(readFileText(programs / OUTPUT_NAME), PREVIOUS);
        }
        EXPECT_EQ(folderListing(programs.dir.path()), inputsAndPrograms(earlier));
    }
    // The same library, closing no file with an error: the conversion is complete.
    Installed programs;
    withPreloadableConverter(programs);
    writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
    writeFileBytes(programs / TASK_NAME, sampleTask());
    writeFileText(programs / OUTPUT_NAME, PREVIOUS);
    RunResult run = programs.convert(FLIGHT_NAME, failingClose("none"));
    EXPECT_EQ(run.exitCode, EXIT_OK) << run.err;
    EXPECT_EQ(readFileText(programs / OUTPUT_NAME), sampleIgcWithTask());
}

TEST(OutputFailures, AFolderInTheOutputsPlace)
{
    Installed programs;
    writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
    writeFileBytes(programs / TASK_NAME, sampleTask());
    fs::create_directory(programs / OUTPUT_NAME);
    RunResult run = programs.convert();
    EXPECT_EQ(run.exitCode, EXIT_CANNOT_WRITE);
    EXPECT_EQ(run.err, converterMessage(EXIT_CANNOT_WRITE, OUTPUT_NAME));
    EXPECT_TRUE(fs::is_directory(programs / OUTPUT_NAME));
    EXPECT_TRUE(fs::is_empty(programs / OUTPUT_NAME));
    EXPECT_EQ(folderListing(programs.dir.path()), inputsAndPrograms(true));
}

// Without standard output the programs cannot show their progress, but the exit code
// still tells the outcome and the file is written (or not) as with it.
TEST(OutputFailures, StandardOutputClosed)
{
    Installed programs;
    writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
    writeFileBytes(programs / TASK_NAME, sampleTask());
    RunResult convert = programs.convert(FLIGHT_NAME, {.closeStdout = true});
    EXPECT_EQ(convert.exitCode, EXIT_OK) << convert.err;
    EXPECT_EQ(readFileText(programs / OUTPUT_NAME), sampleIgcWithTask());

    RunResult verify = programs.verify(OUTPUT_NAME, {.closeStdout = true});
    EXPECT_EQ(verify.exitCode, EXIT_OK) << verify.err;

    std::string changedTask = sampleIgcWithTask();
    changedTask.replace(changedTask.find("Porta"), 5, "Porto");
    writeFileText(programs / "17HD0012.igc", changedTask);
    verify = programs.verify("17HD0012.igc", {.closeStdout = true});
    EXPECT_EQ(verify.exitCode, EXIT_TASK_CHANGED);
    EXPECT_EQ(verify.err, verifierMessage(EXIT_TASK_CHANGED));

    Bytes changedFlight = sampleFlight();
    changedFlight[60] ^= 1;  // a byte of the first record
    writeFileBytes(programs / FLIGHT_NAME, changedFlight);
    fs::remove(programs / OUTPUT_NAME);
    convert = programs.convert(FLIGHT_NAME, {.closeStdout = true});
    EXPECT_EQ(convert.exitCode, EXIT_FLIGHT_CHANGED);
    EXPECT_EQ(convert.err, converterMessage(EXIT_FLIGHT_CHANGED));
    EXPECT_FALSE(fs::exists(programs / OUTPUT_NAME));
}

// A standard output that cannot be written, a pipe whose reader is gone (`| true`, `| head`)
// or a full disk (/dev/full): logtrans still writes and commits the IGC file, and a run
// that was complete ends with code 16 and its message on standard error. A run that
// failed, or a verdict of change, keeps its own code.
TEST(OutputFailures, AStandardOutputThatCannotBeWrittenStopsNothing)
{
    std::string changedTask = sampleIgcWithTask();
    changedTask.replace(changedTask.find("Porta"), 5, "Porto");
    for (const RunOptions& console : {RunOptions{.brokenStdout = true}, RunOptions{.stdoutFile = "/dev/full"}}) {
        const std::string what = console.brokenStdout ? "a broken pipe" : "/dev/full";
        Installed programs;
        writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
        writeFileBytes(programs / TASK_NAME, sampleTask());
        writeFileText(programs / OUTPUT_NAME, PREVIOUS);
        RunResult run = programs.convert(FLIGHT_NAME, console);
        EXPECT_EQ(run.exitCode, EXIT_CONSOLE_FAILED) << what << ", signal " << run.signal << "\n" << run.err;
        EXPECT_EQ(run.err, converterMessage(EXIT_CONSOLE_FAILED)) << what;
        EXPECT_EQ(readFileText(programs / OUTPUT_NAME), sampleIgcWithTask()) << what;
        EXPECT_EQ(folderListing(programs.dir.path()), inputsAndPrograms(true)) << what;

        run = programs.verify(OUTPUT_NAME, console);
        EXPECT_EQ(run.exitCode, EXIT_CONSOLE_FAILED) << what << "\n" << run.err;
        EXPECT_EQ(run.err, verifierMessage(EXIT_CONSOLE_FAILED)) << what;
        writeFileText(programs / "17HD0012.igc", changedTask);
        run = programs.verify("17HD0012.igc", console);
        EXPECT_EQ(run.exitCode, EXIT_TASK_CHANGED) << what;
        EXPECT_TRUE(run.err.starts_with(verifierMessage(EXIT_TASK_CHANGED))) << what << "\n" << run.err;

        Bytes changedFlight = sampleFlight();
        changedFlight[60] ^= 1;  // a byte of the first record
        writeFileBytes(programs / FLIGHT_NAME, changedFlight);
        run = programs.convert(FLIGHT_NAME, console);
        EXPECT_EQ(run.exitCode, EXIT_FLIGHT_CHANGED) << what;
        EXPECT_EQ(run.err, converterMessage(EXIT_FLIGHT_CHANGED)) << what;
        EXPECT_EQ(readFileText(programs / OUTPUT_NAME), sampleIgcWithTask()) << what;
    }
}

}  // namespace
