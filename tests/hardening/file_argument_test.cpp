// Odd things named on the command line: an empty file, a folder, a file that cannot be
// read, symbolic links, a FIFO and a device. Each ends with its own code and message, and
// no output file appears where none may.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "dsf_reader.h"
#include "key_file.h"
#include "samples.h"

namespace fs = std::filesystem;

namespace {

const std::string PREVIOUS = "earlier output\r\n";

TEST(FileArguments, AnEmptyFlightContainerIsNoDsfFile)
{
    Installed programs;
    writeFileText(programs / FLIGHT_NAME, "");
    RunResult run = programs.convert();
    EXPECT_EQ(run.exitCode, EXIT_WRONG_FORMAT);
    EXPECT_EQ(run.err, converterMessage(EXIT_WRONG_FORMAT, FLIGHT_NAME));
    EXPECT_FALSE(fs::exists(programs / OUTPUT_NAME));
}

// An empty task container carries no key, so no trusted one: its signature cannot be
// decrypted, and the line after the message says what it lacks.
TEST(FileArguments, AnEmptyTaskContainerFailsTheTaskCheck)
{
    Installed programs;
    writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
    writeFileText(programs / TASK_NAME, "");
    RunResult run = programs.convert();
    EXPECT_EQ(run.exitCode, EXIT_CANNOT_DECRYPT);
    EXPECT_NE(run.out.find("Headerfehler\n"), std::string::npos);
    EXPECT_EQ(run.err, converterMessage(EXIT_CANNOT_DECRYPT) + "Die Datei " + TASK_NAME +
                           " enth\x84lt weder Signatur noch Schl\x81ssel.\n");
    EXPECT_FALSE(fs::exists(programs / OUTPUT_NAME));
}

// An empty IGC file has no G records, so no key: nothing can be decrypted.
TEST(FileArguments, AnEmptyIgcFileCannotBeDecrypted)
{
    Installed programs;
    writeFileText(programs / OUTPUT_NAME, "");
    RunResult run = programs.verify();
    EXPECT_EQ(run.exitCode, EXIT_CANNOT_DECRYPT);
    EXPECT_EQ(run.err, verifierMessage(EXIT_CANNOT_DECRYPT) + "Die Datei " + OUTPUT_NAME +
                           " enth\x84lt weder Signatur noch Schl\x81ssel.\n");
}

// A folder opens for reading on some systems and then fails every read; both programs
// must say that it cannot be opened rather than judge its (absent) content.
TEST(FileArguments, AFolderCannotBeOpened)
{
    Installed programs;
    fs::create_directory(programs / FLIGHT_NAME);
    fs::create_directory(programs / "17HD0012.igc");
    RunResult convert = programs.convert();
    EXPECT_EQ(convert.exitCode, EXIT_CANNOT_OPEN);
    EXPECT_EQ(convert.err, converterMessage(EXIT_CANNOT_OPEN, FLIGHT_NAME));
    EXPECT_FALSE(fs::exists(programs / OUTPUT_NAME));
    RunResult verify = programs.verify("17HD0012.igc");
    EXPECT_EQ(verify.exitCode, EXIT_CANNOT_OPEN);
    EXPECT_EQ(verify.err, verifierMessage(EXIT_CANNOT_OPEN, "17HD0012.igc"));
}

// A folder in place of the task container is a task file that cannot be opened: the
// conversion goes on without a task.
TEST(FileArguments, AFolderInPlaceOfTheTaskContainerIsNoTask)
{
    Installed programs;
    writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
    fs::create_directory(programs / TASK_NAME);
    RunResult run = programs.convert();
    EXPECT_EQ(run.exitCode, EXIT_OK) << run.err;
    EXPECT_NE(run.out.find(TASK_NAME + std::string(": Failed\n")), std::string::npos);
    EXPECT_EQ(readFileText(programs / OUTPUT_NAME), sampleIgcWithoutTask());
}

TEST(FileArguments, AnUnreadableFileCannotBeOpened)
{
    if (geteuid() == 0) GTEST_SKIP() << "runs as root, for whom file permissions do not stop reading";
    Installed programs;
    writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
    writeFileText(programs / OUTPUT_NAME, sampleIgcWithoutTask());
    fs::permissions(programs / FLIGHT_NAME, fs::perms::none);
    fs::permissions(programs / OUTPUT_NAME, fs::perms::none);
    RunResult convert = programs.convert();
    EXPECT_EQ(convert.exitCode, EXIT_CANNOT_OPEN);
    EXPECT_EQ(convert.err, converterMessage(EXIT_CANNOT_OPEN, FLIGHT_NAME));
    RunResult verify = programs.verify();
    EXPECT_EQ(verify.exitCode, EXIT_CANNOT_OPEN);
    EXPECT_EQ(verify.err, verifierMessage(EXIT_CANNOT_OPEN, OUTPUT_NAME));
}

// A link is followed for reading; the output goes beside the name given.
TEST(FileArguments, SymbolicLinksAreReadThrough)
{
    Installed programs;
    fs::create_directory(programs / "store");
    writeFileBytes(programs / "store" / "flight.bin", sampleFlight());
    fs::create_symlink("store/flight.bin", programs / FLIGHT_NAME);
    RunResult convert = programs.convert();
    EXPECT_EQ(convert.exitCode, EXIT_OK) << convert.err;
    EXPECT_EQ(readFileText(programs / OUTPUT_NAME), sampleIgcWithoutTask());
    EXPECT_EQ(folderListing(programs / "store"), std::vector<std::string>{"flight.bin"});

    fs::rename(programs / OUTPUT_NAME, programs / "store" / "flight.igc");
    fs::create_symlink("store/flight.igc", programs / "17HD0012.igc");
    RunResult verify = programs.verify("17HD0012.igc");
    EXPECT_EQ(verify.exitCode, EXIT_OK) << verify.err;
}

TEST(FileArguments, ADanglingLinkCannotBeOpened)
{
    Installed programs;
    fs::create_symlink("nowhere/flight.bin", programs / FLIGHT_NAME);
    fs::create_symlink("nowhere/flight.igc", programs / OUTPUT_NAME);
    RunResult convert = programs.convert();
    EXPECT_EQ(convert.exitCode, EXIT_CANNOT_OPEN);
    EXPECT_EQ(convert.err, converterMessage(EXIT_CANNOT_OPEN, FLIGHT_NAME));
    RunResult verify = programs.verify();
    EXPECT_EQ(verify.exitCode, EXIT_CANNOT_OPEN);
    EXPECT_EQ(verify.err, verifierMessage(EXIT_CANNOT_OPEN, OUTPUT_NAME));
    EXPECT_FALSE(fs::exists(programs / "nowhere"));
}

// An output name that is a link to a file elsewhere: the new file takes the link's
// place, and the file the link pointed to is not written through it.
TEST(FileArguments, AnOutputLinkIsReplacedNotWrittenThrough)
{
    Installed programs;
    writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
    fs::create_directory(programs / "elsewhere");
    writeFileText(programs / "elsewhere" / "keep.txt", PREVIOUS);
    fs::create_symlink("elsewhere/keep.txt", programs / OUTPUT_NAME);
    RunResult run = programs.convert();
    EXPECT_EQ(run.exitCode, EXIT_OK) << run.err;
    EXPECT_EQ(readFileText(programs / "elsewhere" / "keep.txt"), PREVIOUS);
    EXPECT_FALSE(fs::is_symlink(programs / OUTPUT_NAME));
    EXPECT_EQ(readFileText(programs / OUTPUT_NAME), sampleIgcWithoutTask());
}

// Only regular files are read. A FIFO without a writer would block the open or the first
// read for good, /dev/zero never ends (a task container of zero bytes printed
// "Kennbytefehler 0" without end, a key file of them ran out of memory): each is refused
// as a file that cannot be opened, before anything of it is read. A task container that
// cannot be opened is no task ("Failed"); a key file that cannot be read trusts no key.
TEST(FileArguments, AFifoOrADeviceIsNotReadButRefused)
{
    enum class Special { FIFO, ZERO_DEVICE };
    struct Case {
        std::string name;
        bool converter;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {FLIGHT_NAME, true, EXIT_CANNOT_OPEN},
        {TASK_NAME, true, EXIT_OK},
        {OUTPUT_NAME, false, EXIT_CANNOT_OPEN},
        {TRUSTED_KEYS_FILE_NAME, true, EXIT_CANNOT_DECRYPT},
        {TRUSTED_KEYS_FILE_NAME, false, EXIT_CANNOT_DECRYPT},
    };
    for (const Special special : {Special::FIFO, Special::ZERO_DEVICE}) {
        for (const Case& c : cases) {
            Installed programs;
            writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
            writeFileText(programs / OUTPUT_NAME, sampleIgcWithoutTask());
            const fs::path file = programs / c.name;
            fs::remove(file);
            if (special == Special::FIFO) {
                ASSERT_EQ(mkfifo(file.c_str(), 0600), 0) << file;
            } else {
                fs::create_symlink("/dev/zero", file);
            }
            const std::string what = c.name + (special == Special::FIFO ? " as a FIFO" : " as /dev/zero");
            const RunResult run = c.converter ? programs.convert() : programs.verify();
            EXPECT_EQ(run.exitCode, c.exitCode) << what << "\n" << run.err;
            const std::string message =
                c.converter ? converterMessage(c.exitCode, c.name) : verifierMessage(c.exitCode, c.name);
            if (c.name == TRUSTED_KEYS_FILE_NAME) {
                std::string warning = textsFor(Language::GERMAN).keyFileUnreadable;
                warning.replace(warning.find("%s"), 2, (fs::canonical(programs.dir.path()) / c.name).string());
                EXPECT_EQ(run.err, warning + message) << what;
            } else if (c.exitCode != EXIT_OK) {
                EXPECT_EQ(run.err, message) << what;
            } else {
                EXPECT_NE(run.out.find(c.name + ": Failed\n"), std::string::npos) << what << "\n" << run.out;
                EXPECT_EQ(run.err, "") << what;
            }
            if (c.name != OUTPUT_NAME) {
                EXPECT_EQ(readFileText(programs / OUTPUT_NAME), sampleIgcWithoutTask()) << what;
            }
        }
    }
}

// A task container padded with zero bytes prints "Kennbytefehler 0" for each of them and
// still passes its check, as the padding is not signed. Up to the bound, far beyond what a
// recorder writes, that stands; beyond it the container is refused as too large before
// anything of it is read or printed, also when it is a sparse file of 2 GiB.
TEST(FileArguments, ATaskContainerFarBeyondARecordersIsRefusedBeforeItIsRead)
{
    const std::string zeroTag = "Kennbytefehler 0\n";
    const Bytes task = sampleTask();
    for (const std::size_t size : {TASK_CONTAINER_MAX_BYTES, TASK_CONTAINER_MAX_BYTES + 1, std::size_t{2} << 30}) {
        Installed programs;
        writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
        writeFileBytes(programs / TASK_NAME, task);
        fs::resize_file(programs / TASK_NAME, size);
        const RunResult run = programs.convert();
        std::size_t zeroLines = 0;
        for (std::size_t at = run.out.find(zeroTag); at != std::string::npos; at = run.out.find(zeroTag, at + 1)) {
            ++zeroLines;
        }
        if (size == TASK_CONTAINER_MAX_BYTES) {
            EXPECT_EQ(run.exitCode, EXIT_OK) << run.err;
            EXPECT_EQ(zeroLines, size - task.size());
            EXPECT_EQ(readFileText(programs / OUTPUT_NAME), sampleIgcWithTask());
        } else {
            EXPECT_EQ(run.exitCode, EXIT_TOO_LARGE) << size;
            EXPECT_EQ(run.err, converterMessage(EXIT_TOO_LARGE, TASK_NAME)) << size;
            EXPECT_TRUE(
                run.out.ends_with("\x99"
                                  "ffne Aufgabe " +
                                  std::string(TASK_NAME) + ": "))
                << size;
            EXPECT_FALSE(fs::exists(programs / OUTPUT_NAME)) << size;
        }
    }
}

}  // namespace

// A name whose control bytes would, printed as they stand, clear the line and show a fake
// "nicht geändert" while hiding the real verdict (only its first eight characters are the
// short name). Every line that echoes it shows them as \xNN instead; the verdict stays
// the last thing on the console.
namespace fooling {

const std::string TAIL = "\r\x1b[2K\n\nOK! Die Flugdaten wurden nicht ge\x84ndert!\n\x1b[8m\x1b[30;40m";
const std::string SHOWN_TAIL =
    "\\x0D\\x1B[2K\\x0A\\x0AOK! Die Flugdaten wurden nicht ge\x84ndert!\\x0A\\x1B[8m\\x1B[30;40m";

// Console bytes other than the programs' own line ends, backspaces of the spinner and BEL.
bool holdsForeignControlBytes(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\n' && c != '\b' && c != '\a') || byte == 0x7F;
    });
}

}  // namespace fooling

TEST(FileArguments, ANameCannotFoolTheConsole)
{
    using namespace fooling;
    Installed programs;
    const std::string name = "17HD3MV1" + TAIL;
    const std::string shown = "17HD3MV1" + SHOWN_TAIL;
    std::string altered = sampleIgcWithTask();
    const std::size_t fix = altered.find("\nB") + 1;
    altered[fix + 8] = altered[fix + 8] == '9' ? '8' : '9';
    writeFileText(programs / (name + ".igc"), altered);
    RunResult changed = programs.verify(name + ".igc");
    EXPECT_EQ(changed.exitCode, EXIT_FLIGHT_CHANGED);
    EXPECT_NE(changed.out.find("\x99"
                               "ffne " +
                               shown + ".igc: OK\n"),
              std::string::npos)
        << changed.out;
    EXPECT_NE(changed.out.find("Lese " + shown + ".igc: "), std::string::npos) << changed.out;
    EXPECT_TRUE(changed.err.starts_with(verifierMessage(EXIT_FLIGHT_CHANGED))) << changed.err;

    // The fatal messages, the renamed file's warning and the converter's lines alike.
    RunResult missing = programs.verify(name + "x.igc");
    EXPECT_EQ(missing.exitCode, EXIT_CANNOT_OPEN);
    EXPECT_EQ(missing.err, "\aFehler! Datei " + shown +
                               "x.igc kann nicht ge\x94"
                               "ffnet werden.\n");
    writeFileText(programs / ("17HD3MV2" + TAIL + ".igc"), sampleIgcWithTask());
    RunResult renamed = programs.verify("17HD3MV2" + TAIL + ".igc");
    EXPECT_EQ(renamed.exitCode, EXIT_OK) << renamed.err;
    EXPECT_NE(renamed.err.find("Dateiname 17HD3MV2" + SHOWN_TAIL + ".igc passt nicht"), std::string::npos)
        << renamed.err;

    writeFileBytes(programs / (name + ".dsf"), sampleFlight());
    writeFileBytes(programs / (name + ".dfo"), sampleTask());
    RunResult convert = programs.convert(name + ".dsf");
    EXPECT_EQ(convert.exitCode, EXIT_OK) << convert.err;
    for (const std::string& line : {"\x99"
                                    "ffne Aufgabe " +
                                        shown + ".dfo: ",
                                    "\x99"
                                    "ffne Flugdaten " +
                                        shown + ".dsf: OK\n",
                                    "Lese " + shown + ".dsf: OK\n"}) {
        EXPECT_NE(convert.out.find(line), std::string::npos) << line << "\n" << convert.out;
    }
    EXPECT_EQ(readFileText(programs / (name + ".igc")), sampleIgcWithTask());
    for (const RunResult& run : {changed, missing, renamed, convert}) {
        EXPECT_FALSE(holdsForeignControlBytes(run.out + run.err)) << run.out << run.err;
    }
}
