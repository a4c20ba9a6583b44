// logverif as a program: command line, console transcript and exit codes, on signed IGC
// files written by hand from fixtures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "key_file.h"
#include "texts.h"
#include "verifier_run.h"

namespace {

// The lines after the usage error and after a refused name.
const std::string USAGE_HINT = "Hilfe: logverif --help\n";
const std::string NAME_HINT = "Erwartet: kurz wie 91JD0011.igc oder lang wie 2019-01-19-DRV-00001-01.igc.\n";

const dsf::TestKey& sampleKey() { return dsf::testKey(SAMPLE_KEY); }

// Signs the hand-written sample first and joins the lines with CRLF afterwards. Tests that insert
// lines into this text therefore change a file whose signature is already fixed.
std::string signedSampleText() { return crlfText(signedLines(handWrittenSample(), sampleKey())); }

TEST(VerifierDriver, SignedFileWithATaskPassesBothChecks)
{
    // An installation made without arguments has to trust the sample's key; otherwise this run
    // would end with 7, like the untrusted key in KeysThatCannotCheckTheSignature.
    InstalledPrograms programs;
    RunResult run = programs.verifyText(SAMPLE_NAME, signedSampleText());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, transcript(SAMPLE_NAME, Stage::TaskVerdict));
    EXPECT_EQ(run.err, "");
}

TEST(VerifierDriver, SignedFileWithoutATaskMakesOneCheck)
{
    SampleFlight sample = handWrittenSample();
    // The task leaves the sample's data here and its lines below, both before signing, so that the
    // signed data and the text still describe the same flight.
    sample.task.reset();
    // The prefix HFDT keeps both the date line (HFDTE) and the datum line (HFDTM); other HF lines
    // and the C lines go.
    std::erase_if(sample.lines, [](const std::string& line) {
        return line[0] == 'C' || (line.rfind("HF", 0) == 0 && line.rfind("HFDT", 0) != 0);
    });
    // The search has to come after the erasing, which invalidates iterators into the vector. The
    // three HP lines then stand directly before the datum line, the order
    // SpinnerRunsWhileTheFixLinesAreRead writes too.
    auto at = std::find(sample.lines.begin(), sample.lines.end(), "HFDTM100GPSDATUM: WGS-84");
    sample.lines.insert(at, {"HPPLTPILOT:", "HPGTYGLIDERTYPE:", "HPGIDGLIDERID:"});
    InstalledPrograms programs;
    RunResult run = programs.verifyText(SAMPLE_NAME, crlfText(signedLines(sample, sampleKey())));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, transcript(SAMPLE_NAME, Stage::FlightVerdict));
}

TEST(VerifierDriver, CommandLineAndFileNameFailures)
{
    InstalledPrograms programs;
    // The banner is cut from the expected transcript instead of being spelled out: 3 * 80 + 1 =
    // 241 characters.
    const std::string banner = transcript(SAMPLE_NAME, Stage::Reading).substr(0, 3 * 80 + 1);
    // Two usage errors: no argument at all, and --version after a file name, since that option
    // counts only when it stands alone. The first list is spelled out as a vector because the loop
    // deduces its element type from it; the second, a bare braced list, gives none.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {SAMPLE_NAME, "--version"}}) {
        RunResult run = runProgram(programs.logverif, args, {.workDir = programs.dir.path()});
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.out, banner);
        EXPECT_EQ(run.err, messageOf(3) + USAGE_HINT);
    }
    // The verdict forms print no banner, and only one of them can be asked for.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--json"}, {"--csv", "-q", SAMPLE_NAME}}) {
        RunResult run = runProgram(programs.logverif, args, {.workDir = programs.dir.path()});
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, messageOf(3) + USAGE_HINT);
    }
    // The month character 0 is no month; the file exists but is not opened.
    writeFileText(programs.dir / "90JD0011.igc", signedSampleText());
    RunResult badName = programs.verify("90JD0011.igc");
    EXPECT_EQ(badName.exitCode, 5);
    EXPECT_EQ(badName.out, banner);
    EXPECT_EQ(badName.err, messageOf(5, "90JD0011.igc") + NAME_HINT);

    // This name is well formed, so the run passes the name check and fails at opening: code 4
    // instead of 5, without the name hint. The directory part is kept in both the console line and
    // the message.
    RunResult missing = programs.verify("sub/91JD0012.igc");
    EXPECT_EQ(missing.exitCode, 4);
    // The literal is split because a hex escape takes all hex digits that follow it: written in
    // one piece, the two f of "ffne" would become part of the escape. The last line stays open, as
    // the run ends before anything is added to it.
    EXPECT_EQ(missing.out, banner +
                               "\x99"
                               "ffne sub/91JD0012.igc: ");
    EXPECT_EQ(missing.err, messageOf(4, "sub/91JD0012.igc"));
}

// Portals and flight computers store flights under the IGC long name; the check is the
// same, the explanation gives the whole year and the maker as its code says.
TEST(VerifierDriver, AFileUnderItsLongNameIsChecked)
{
    InstalledPrograms programs;
    // Upper and lower case, in the maker as in the extension, and a copy mark such as " (1)" make
    // no difference, for the long and the short name alike. The transcript still shows the name as
    // it was given.
    for (const char* name : {"2001-07-17-DRV-04711-01.igc", "2001-07-17-drv-04711-01.IGC",
                             "2001-07-17-DRV-04711-01 (1).igc", "17HD3MV1 (1).igc"}) {
        RunResult run = programs.verifyText(name, signedSampleText());
        EXPECT_EQ(run.exitCode, 0) << name << "\n" << run.err;
        EXPECT_EQ(run.out, transcript(name, Stage::TaskVerdict)) << name;
        EXPECT_EQ(run.err, "") << name;
    }
    // The name differs from the signed date, serial number and flight, so the explanation must
    // have been read from the name and not from the file. Just that line is compared here; the
    // line breaks in the search text make it match as a whole line.
    RunResult run = programs.verifyText("2023-03-05-LXN-12345-12.igc", signedSampleText());
    EXPECT_NE(run.out.find("\n\"Datum: 05. M\x84rz 2023, Herst.: LXN, SN: 12345, Flug-Nr.: 12\"\n"), std::string::npos)
        << run.out;

    // One part is wrong in each name: month 13, no flight number, and flight number 00, as flights
    // of the day count from 1.
    for (const char* name :
         {"2019-13-19-DRV-00001-01.igc", "2019-01-19-DRV-00001.igc", "2019-01-19-DRV-00001-00.igc"}) {
        RunResult bad = programs.verifyText(name, signedSampleText());
        EXPECT_EQ(bad.exitCode, 5) << name;
        EXPECT_EQ(bad.err, messageOf(5, name) + NAME_HINT) << name;
    }
}

// A file that passes under a name whose date, serial number or flight of the day is
// another than the signed one, or whose maker is not the recorder's: the verdict stands,
// a warning follows it, the renamed file's first.
TEST(VerifierDriver, ANameThatDoesNotFitTheSignedDataIsReported)
{
    const std::string warning =
        "Warnung: Der Dateiname %s passt nicht zu den signierten Daten (%s) - wurde die Datei "
        "umbenannt oder vertauscht?\n";
    const std::string otherMaker =
        "Warnung: Der Dateiname %s nennt einen anderen Hersteller (%s) als den des "
        "Rekorders (D, DRV) - der Hersteller im Namen ist nicht signiert.\n";
    // Fills the two places in order: once the first %s is replaced, the next search finds the
    // second. This holds as long as the name itself contains no %s. The format is taken by value,
    // so the templates stay usable for the next case.
    const auto filled = [](std::string format, const std::string& name, const std::string& detail) {
        format.replace(format.find("%s"), 2, name);
        return format.replace(format.find("%s"), 2, detail);
    };
    struct Case {
        std::string name;
        std::string differing;   // empty: no such warning
        // Compared without regard to case, so Hd and Drv fit; a foreign maker is reported in
        // capitals, lxn as LXN.
        std::string maker = {};  // the name's maker when it is another's
    } cases[] = {
        {"17HD3MV1.igc", ""},
        {"17Hd3MV1.igc", ""},
        {"2001-07-17-DRV-04711-01.igc", ""},
        {"2001-07-17-Drv-04711-01.igc", ""},
        {"17HD3MW1.igc", "SN 4711"},
        {"27HD3MV1.igc", "Datum 17.07.2001"},
        {"17ID3MV1.igc", "Datum 17.07.2001"},
        {"17HD3MV2.igc", "Flug-Nr. 1"},
        {"2011-07-17-DRV-00001-03.igc", "Datum 17.07.2001, SN 4711, Flug-Nr. 1"},
        {"17HC3MV1.igc", "", "C"},
        {"17H03MV1.igc", "", "0"},
        {"2001-07-17-lxn-04711-01.igc", "", "LXN"},
        {"17HF3MV2.igc", "Flug-Nr. 1", "F"},
    };
    InstalledPrograms programs;
    for (const Case& c : cases) {
        RunResult run = programs.verifyText(c.name, signedSampleText());
        EXPECT_EQ(run.exitCode, 0) << c.name;
        EXPECT_EQ(run.out, transcript(c.name, Stage::TaskVerdict)) << c.name;
        // Stays empty for a name that fits, which then also proves that no warning is printed. For
        // 17HF3MV2.igc both warnings are expected, and the order of the two appends is the order
        // on the console.
        std::string expected;
        if (!c.differing.empty()) expected = filled(warning, c.name, c.differing);
        if (!c.maker.empty()) expected += filled(otherMaker, c.name, c.maker);
        EXPECT_EQ(run.err, expected) << c.name;
    }
}

// "--help" and "-h" print the banner and the usage, "--version" the banner's first row;
// each ends with code 0 and opens nothing. Any other command line is as before.
TEST(VerifierDriver, HelpAndVersion)
{
    InstalledPrograms programs;
    const std::string banner = transcript(SAMPLE_NAME, Stage::Reading).substr(0, 3 * 80 + 1);
    RunResult help = runProgram(programs.logverif, {"--help"}, {.workDir = programs.dir.path()});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    const Texts& german = textsFor(Language::GERMAN);
    // Only the start of the help text is compared as a whole; the key file line and some rows of
    // the exit code table are looked up one by one below.
    EXPECT_EQ(help.out.substr(0, banner.size() + std::strlen(german.verifier.usageDescription)),
              banner + german.verifier.usageDescription);
    // The program names the key file by its resolved path, so the expected path is resolved too. A
    // temporary directory reached through a symbolic link would otherwise not match.
    const std::string keyFile = (std::filesystem::canonical(programs.dir.path()) / TRUSTED_KEYS_FILE_NAME).string();
    EXPECT_NE(help.out.find(std::string(german.usageKeyFiles) + "  " + keyFile + "\n"), std::string::npos) << help.out;
    // The code stands right-aligned in four columns at the start of a row, hence three spaces
    // before 0 and 5 but two before 10. Where a message carries a file name, the table shows
    // <Datei>.
    for (const char* line : {"\n   0  Die Flugdaten (und die Flugaufgabe) wurden nicht ge\x84ndert.\n",
                             "\n   5  Fehler! Ung\x81ltiger Dateiname <Datei>.\n",
                             "\n  10  ACHTUNG! Die Flugaufgabe wurde ge\x84ndert!\n"}) {
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
    }
    // Codes 6 and 8 must have no row. The line break and the padding in the search text keep
    // digits inside other rows from matching.
    for (const char* unused : {"\n   6  ", "\n   8  "}) {
        EXPECT_EQ(help.out.find(unused), std::string::npos) << unused;
    }
    EXPECT_EQ(runProgram(programs.logverif, {"-h"}, {.workDir = programs.dir.path()}).out, help.out);

    RunResult version = runProgram(programs.logverif, {"--version"}, {.workDir = programs.dir.path()});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "LOGVERIF v1.9 Deutsche Version\n");
    EXPECT_EQ(version.err, "");

    // Each option is valid only as the sole argument, so the pair is a usage error, although
    // either one alone succeeds.
    RunResult twice = runProgram(programs.logverif, {"--help", "--version"}, {.workDir = programs.dir.path()});
    EXPECT_EQ(twice.exitCode, 3);
    // Options are matched exactly, including case. Anything else in a single argument is taken as
    // a file name and fails as one, with 5 instead of the usage error 3.
    for (const char* other : {"--HELP", "-help", "--versions", "-"}) {
        RunResult run = programs.verify(other);
        EXPECT_EQ(run.exitCode, 5) << other;
        EXPECT_EQ(run.err, messageOf(5, other) + NAME_HINT) << other;
    }
}

TEST(VerifierDriver, UnknownFirstCharacterEndsTheRunWithoutACheck)
{
    InstalledPrograms programs;
    // An empty line, white space, a digit and unknown letters all count as an unknown first
    // character; in X123 and 7B the rest of the line does not help.
    for (std::string bad : {"", "   ", "\t", "N", "X123", "0", "7B"}) {
        std::vector<std::string> lines = signedLines(handWrittenSample(), sampleKey());
        lines.insert(lines.begin() + 20, bad);  // after the first B line
        RunResult run = programs.verifyText(SAMPLE_NAME, crlfText(lines));
        // The line is refused while the file is still being read, so the result is 2 and not a
        // verdict of a changed flight, and the transcript stops at the reading stage.
        EXPECT_EQ(run.exitCode, 2) << '"' << bad << '"';
        EXPECT_EQ(run.out, transcript(SAMPLE_NAME, Stage::Reading));
        EXPECT_EQ(run.err, messageOf(2, SAMPLE_NAME));
    }
}

TEST(VerifierDriver, KeysThatCannotCheckTheSignature)
{
    struct Case {
        std::string name;
        // Names of the test keys put into the installed key file; an empty list leaves that file
        // without a key.
        std::vector<std::string> trusted;
        std::vector<std::string> lines;
        int exitCode;
        std::string out;
        std::string cause = {};  // the line after the message
    };
    // Drops the lines that begin with one of the given prefixes. It works on its own copy, so
    // signedSample stays whole for the other cases.
    const auto without = [](std::vector<std::string> lines, std::vector<std::string> records) {
        std::erase_if(lines, [&](const std::string& line) {
            return std::any_of(records.begin(), records.end(),
                               [&](const std::string& record) { return line.starts_with(record); });
        });
        return lines;
    };
    SampleFlight sample = handWrittenSample();
    // These lines are never passed through signedLines and so carry no G records at all.
    std::vector<std::string> withoutG = sample.lines;
    // Used twice in the table, with this key untrusted and then trusted. The file is the same, so
    // the change from 7 to 0 comes from the key file alone.
    std::vector<std::string> otherKey = signedLines(sample, dsf::testKey("test512-e3"));
    std::vector<std::string> noFlightSignature = signedLines(sample, sampleKey());
    // The key records and the task signature stay. The key can therefore be matched and the run
    // gets to the flight status, unlike the case without key records.
    std::erase_if(noFlightSignature,
                  [](const std::string& line) { return line.rfind("GMD1", 0) == 0 || line.rfind("GMD2", 0) == 0; });
    // A signature not below the modulus: the exponentiation reports -3.
    std::vector<std::string> hugeSignature = signedLines(sample, sampleKey());
    for (std::string& line : hugeSignature) {
        if (line.rfind("GMD2:", 0) == 0) line = "GMD2:" + std::string(64, 'F');
    }
    const std::vector<std::string> signedSample = signedLines(sample, sampleKey());
    // Without its lines the flight part differs; the lines as written without a task, all
    // zeros, leave only the task check to fail.
    std::vector<std::string> zeroTaskSignature = signedSample;
    for (std::string& line : zeroTaskSignature) {
        // The five-character tag is kept and just the digits are overwritten, so both lines remain
        // in the file.
        if (line.starts_with("GMD3:") || line.starts_with("GMD4:")) line = line.substr(0, 5) + std::string(64, '0');
    }
    // The expected stage shows how far each run gets. Missing or untrusted keys stop it at
    // decrypting with 7; a missing flight signature is found at the flight status with 9; a failed
    // exponentiation also gets there but ends with 7, because it gives no verdict on the data.
    // Code 10 needs a flight part that has passed.
    const Case cases[] = {
        {"no G records",
         {SAMPLE_KEY},
         withoutG,
         7,
         transcript(SAMPLE_NAME, Stage::FlightDecrypting),
         "Die Datei 17HD3MV1.igc enth\x84lt weder Signatur noch Schl\x81ssel.\n"},
        {"no key records",
         {SAMPLE_KEY},
         without(signedSample, {"GPN", "GPE"}),
         7,
         transcript(SAMPLE_NAME, Stage::FlightDecrypting),
         "Die Datei 17HD3MV1.igc enth\x84lt keinen Schl\x81ssel.\n"},
        {"a task signature of zeros",
         {SAMPLE_KEY},
         zeroTaskSignature,
         10,
         transcript(SAMPLE_NAME, Stage::TaskStatus),
         "Die Datei 17HD3MV1.igc enth\x84lt keine Signatur der Flugaufgabe.\n"},
        {"untrusted key", {SAMPLE_KEY}, otherKey, 7, transcript(SAMPLE_NAME, Stage::FlightDecrypting)},
        {"no trusted keys at all",
         {},
         signedLines(sample, sampleKey()),
         7,
         transcript(SAMPLE_NAME, Stage::FlightDecrypting)},
        {"the same key once trusted",
         {SAMPLE_KEY, "test512-e3"},
         otherKey,
         0,
         transcript(SAMPLE_NAME, Stage::TaskVerdict)},
        {"no flight signature",
         {SAMPLE_KEY},
         noFlightSignature,
         9,
         transcript(SAMPLE_NAME, Stage::FlightStatus),
         "Die Datei 17HD3MV1.igc enth\x84lt keine Signatur.\n"},
        {"signature above the modulus",
         {SAMPLE_KEY},
         hugeSignature,
         7,
         transcript(SAMPLE_NAME, Stage::FlightStatus, "-\b", -3)},
    };
    for (const Case& c : cases) {
        // Each case gets an installation of its own, because the trusted keys are fixed when it is
        // set up.
        InstalledPrograms programs(c.trusted);
        RunResult run = programs.verifyText(SAMPLE_NAME, crlfText(c.lines));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name;
        // A key file without a key is reported before the run ends.
        std::string warning;
        if (c.trusted.empty()) {
            warning = textsFor(Language::GERMAN).noValidKey;
            warning.replace(warning.find("%s"), 2,
                            (std::filesystem::canonical(programs.dir.path()) / TRUSTED_KEYS_FILE_NAME).string());
        }
        // The order is fixed: the key file warning, the message for the exit code, then the cause.
        // Warning and cause are empty strings in the cases that have none.
        EXPECT_EQ(run.err, warning + messageOf(c.exitCode) + c.cause) << c.name;
    }
}

TEST(VerifierDriver, SpinnerRunsWhileTheFixLinesAreRead)
{
    SampleFlight sample = handWrittenSample();
    sample.task.reset();
    sample.flight.records.clear();
    // The lines are written anew next to the emptied records. Lines and records must agree in each
    // field, since the verifier rebuilds the flight from the lines and checks it against the
    // signature.
    sample.lines = {
        "ADRV04711Dravinko Variometer GmbH", "HFDTE170701",      "HPPLTPILOT:", "HPGTYGLIDERTYPE:", "HPGIDGLIDERID:",
        "HFDTM100GPSDATUM: WGS-84",          "I023637REX3838EON"};
    for (int i = 0; i < 257; ++i) {
        // The seconds start again at 0 after 59, so times repeat within the flight; the check does
        // not mind.
        auto seconds = static_cast<uint8_t>(i % 60);
        sample.flight.records.push_back(dsf::fix(11, 0, seconds, 50, 1000, 6, 2000, FLAG_VALID, 300, 310));
        char line[48];
        std::snprintf(line, sizeof line, "B1100%02d5001000N00602000EA003000031000N", seconds);
        sample.lines.push_back(line);
    }
    InstalledPrograms programs;
    RunResult run = programs.verifyText(SAMPLE_NAME, crlfText(signedLines(sample, sampleKey())));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, transcript(SAMPLE_NAME, Stage::FlightVerdict, "-\b\\\b|\b"));
}

// A comment line of a megabyte passes, and a line after it is found.
TEST(VerifierDriver, AVeryLongCommentLinePassesAndALineAfterItIsFound)
{
    std::string text = signedSampleText();
    const std::size_t afterFirstLine = text.find("\r\n") + 2;
    // The comment goes in after signing and the file still passes, so L lines are not part of what
    // is compared.
    text.insert(afterFirstLine, "L" + std::string(std::size_t{1} << 20, 'x') + "\r\n");
    InstalledPrograms programs;
    RunResult run = programs.verifyText(SAMPLE_NAME, text);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, transcript(SAMPLE_NAME, Stage::TaskVerdict));

    const std::size_t afterComment = text.find("\r\n", afterFirstLine) + 2;
    // The insert changes text itself and passes the result on. The new line is the third, after
    // the A line and the comment, so the expected "Zeile 3" shows that the skipped comment still
    // counts as a line; HFDTE is what should have followed the A line.
    run = programs.verifyText(SAMPLE_NAME, text.insert(afterComment, "F1200000102\r\n"));
    EXPECT_EQ(run.exitCode, EXIT_FLIGHT_CHANGED);
    EXPECT_NE(run.err.find("Zeile 3 weicht ab, erwartet: HFDTE"), std::string::npos) << run.err;
}

}  // namespace
