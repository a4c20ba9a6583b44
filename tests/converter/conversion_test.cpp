// logtrans end to end: containers built and signed by the fixture library, the program
// run in a scratch folder with its trusted-keys.txt, and its console output, exit code
// and IGC file compared byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dsf_builder.h"
#include "exit_codes.h"
#include "messages.h"
#include "process_runner.h"
#include "program_folder.h"
#include "sample_task.h"
#include "scratch_dir.h"
#include "short_name.h"

namespace {

using dsf::Bytes;

// Each banner line is padded to the 79 columns of the star row: the version line has 32
// characters, 45 blanks and a closing " *", the line below it 26 characters, 51 blanks and the
// same ending. A new version text of another length needs its blank count adjusted.
const std::string STAR_ROW = std::string(79, '*') + "\n";
const std::string BANNER = STAR_ROW + "* LOGTRANS v1.9 Deutsche Version" + std::string(45, ' ') + " *\n" +
                           "* DSF->IGC-Datei-Konverter" + std::string(51, ' ') + " *\n" + STAR_ROW + "\n";

// Umlauts stand as single code page 437 bytes, here \x84 for a-umlaut, because the console text is
// compared byte for byte. The two OK texts are expected on standard output, the texts below that
// begin with the bell character \a on standard error.
const std::string TASK_OK = "\nOK! Die Flugaufgabe wurde nicht ge\x84ndert!\n\n";
const std::string FLIGHT_OK = "\nOK! Die Flugdaten wurden nicht ge\x84ndert!\n\n";
const std::string CHANGED = "\a\nACHTUNG! Die Flugdaten wurden ge\x84ndert!\n";
const std::string TASK_CHANGED = "\a\nACHTUNG! Die Flugaufgabe wurde ge\x84ndert!\n";
// Goes with exit code 7, while the two "changed" texts above go with 9. The tests keep the pairs
// apart because a signature that cannot be decrypted says nothing about the data.
const std::string CANNOT_DECRYPT = "\aFehler! Entschl\x81sselung der Signatur nicht m\x94glich.\n";

// KEY is the one a Folder trusts unless told otherwise, so a container signed with OTHER_KEY is
// refused there. WIDE_KEY has a 1024-bit modulus, twice what the GPN1 and GPN2 records can hold.
const dsf::TestKey& KEY = dsf::testKey("test512-e65537");
const dsf::TestKey& OTHER_KEY = dsf::testKey("test512-e3");
const dsf::TestKey& WIDE_KEY = dsf::testKey("test1024-e65537");

// The console text up to the point where the files are opened: the banner, then the decoded file
// name in quotes. The decoding comes from decodeShortName itself, so these tests pin down where
// the explanation is printed and not its wording.
std::string intro(const std::string& argument)
{
    // EXPECT_EQ is needed here because the ASSERT macros return without a value and do not compile
    // in a function that returns a string.
    char explanation[SHORT_NAME_TEXT_SIZE];
    EXPECT_EQ(decodeShortName(argument, explanation), NameResult::OK);
    return BANNER + "\n\"" + explanation + "\"\n\n";
}

// Ends after the colon with no result, because a task that opens prints nothing more on this line;
// a test for a missing task appends "Failed\n" itself.
std::string openTask(const std::string& name = "91JD0011.dfo")
{
    // The literal is split after \x99 because a hex escape takes in as many hex digits as follow
    // it: written in one piece, the two letters f of "ffne" would become part of the escape. The
    // other split literals here have the same reason.
    return "\x99"
           "ffne Aufgabe " +
           name + ": ";
}

// The console text of a flight container that opens, passes the header check and is read to its
// end. Failures at an earlier stage spell out the shorter text themselves.
std::string openFlight(const std::string& name = "91JD0011.dsf")
{
    return "\x99"
           "ffne Flugdaten " +
           name + ": OK\nAlloziere Speicher: OK\nLese " + name + ": OK\n";
}

std::string decrypting() { return "Entschl\x81ssele Signatur: "; }

// The text of a flight check that succeeds. The count is the number of records in the container
// whatever their kind, so the five sample records, two of them switch events, give 5.
std::string flightChecked(int records)
{
    return decrypting() + "Status 0 -> OK\nErzeuge " + std::to_string(records) + " Flugdaten-Signatur-Daten: OK\n" +
           FLIGHT_OK;
}

// The progress text of a conversion that reaches its end. A run that fails part way shows the
// spinner marks printed so far and no "OK".
std::string converting(int records)
{
    std::string spinner;
    const char* characters = "-\\|/-\\|/";
    // One mark, a character and a backspace, for each started block of 128 records: 0 records give
    // none, 1 to 128 give one, 129 give two. The eight characters repeat after 1024 records.
    for (int i = 0; i < records; i += 128) spinner += std::string(1, characters[(i / 128) % 8]) + "\b";
    return "Konvertierung der Flugdaten: " + spinner + "OK\n";
}

// The end of a run that wrote 91JD0011.igc, which logverif cannot check: its exit code's
// message and the line that names why.
std::string notCheckable(int exitCode, const std::string& why)
{
    // The message for the exit code comes from converterMessages() with the output's name filled
    // in; the reason line follows on standard error as well.
    return fatalMessageText(converterMessages(), exitCode, "91JD0011.igc") + why + "\n";
}

// The bits to pass are those of the number the key really holds, which can differ from the bit
// count stated in the container.
std::string wideKeyWarning(int bits)
{
    return notCheckable(EXIT_FLIGHT_NOT_CHECKABLE, "Der Schl\x81ssel hat " + std::to_string(bits) +
                                                       " Bit, die IGC-Datei tr\x84gt nur seine ersten 512 Bit.");
}

// Everything a run in its own folder leaves behind.
struct Outcome {
    // Holds the exit code and the two console streams, which are captured apart, so a test can
    // tell a message on standard error from progress text.
    RunResult result;
    std::optional<std::string> igc;  // 91JD0011.igc, when there is one
    std::vector<std::string> files;  // the folder's entries besides the program and keys
};

// The leading comment line means the program has to skip such lines to find a key. An empty list
// gives a file that trusts no key.
std::string trustedKeyLines(const std::vector<const dsf::TestKey*>& trusted)
{
    std::string lines = "# keys for this test\n";
    for (const dsf::TestKey* key : trusted) lines += dsf::trustedKeyLine(*key) + "\n";
    return lines;
}

// One test run's surroundings: the program, its trusted-keys.txt and the containers under the
// fixed name 91JD0011. Tests with several cases make a new one for each case, so no output or task
// file carries over to the next.
struct Folder : ProgramFolder {
    const std::filesystem::path& program = logtrans;

    // The key file is written from the list passed here, before a container is put into the
    // folder. Tests that sign with another key and expect success must name that key.
    explicit Folder(const std::vector<const dsf::TestKey*>& trusted = {&KEY}) : ProgramFolder(trustedKeyLines(trusted))
    {
    }

    void put(const std::string& name, const Bytes& bytes) { writeFileBytes(dir / name, bytes); }
    void putFlight(const dsf::Container& flight) { put("91JD0011.dsf", dsf::containerBytes(flight)); }
    void putTask(const dsf::Container& task) { put("91JD0011.dfo", dsf::containerBytes(task)); }

    // Runs the program once and collects what it left. Runs in the same Folder see each other's
    // files, so a test that runs twice removes the IGC file in between when its absence matters.
    Outcome run(const std::string& argument = "91JD0011.dsf", RunOptions options = {})
    {
        // Set after the caller's options are taken over, so a workDir passed in has no effect. The
        // options are a copy, and the caller's object stays as it was.
        options.workDir = dir.path();
        Outcome run;
        run.result = runProgram(program, {argument}, options);
        // A folder may stand under the output's name, as one test arranges on purpose. It is then
        // not read as a file: igc stays empty and the name still appears in files.
        if (std::filesystem::exists(dir / "91JD0011.igc") && std::filesystem::is_regular_file(dir / "91JD0011.igc")) {
            run.igc = readFileText(dir / "91JD0011.igc");
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::string name = entry.path().filename();
            if (name != "logtrans" && name != "logverif" && name != "trusted-keys.txt") run.files.push_back(name);
        }
        // A directory iterator returns entries in no fixed order; sorting lets the tests compare
        // against a literal list.
        std::sort(run.files.begin(), run.files.end());
        return run;
    }
};

// Gives 32 bytes starting at from as 64 upper-case hex digits, with zeros for bytes past the end.
// A three-byte exponent becomes six digits and 58 zeros, and its second half, from byte 32 on, is
// zeros throughout; so is an empty signature.
std::string hexOf(const Bytes& bytes, std::size_t from)
{
    std::string hex;
    // Two hex digits and the terminating zero that snprintf writes.
    char pair[3];
    for (std::size_t i = from; i < from + 32; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", i < bytes.size() ? bytes[i] : 0);
        hex += pair;
    }
    return hex;
}

// The G records for the signatures and key as the containers carry them.
std::string gRecords(const Bytes& flightSignature, const Bytes& taskSignature, const dsf::TestKey& key)
{
    Bytes exponent = key.publicExponent;
    Bytes modulus = key.modulus;
    // Each value is spread over two records of 32 bytes, so at most its first 64 bytes, 512 bits,
    // appear. For a 1024-bit key the rest of the modulus and of both signatures is cut off here,
    // just as the test expects of the program.
    return "GMD1:" + hexOf(flightSignature, 0) + "\r\nGMD2:" + hexOf(flightSignature, 32) +
           "\r\nGMD3:" + hexOf(taskSignature, 0) + "\r\nGMD4:" + hexOf(taskSignature, 32) +
           "\r\nGPE1:" + hexOf(exponent, 0) + "\r\nGPE2:" + hexOf(exponent, 32) + "\r\nGPN1:" + hexOf(modulus, 0) +
           "\r\nGPN2:" + hexOf(modulus, 32) + "\r\n";
}

// The signature value an item of tag 5 carries.
Bytes signatureOf(const dsf::Container& container)
{
    const dsf::Item& item = container.items.at(container.find(dsf::TAG_SIGNATURE));
    // The value starts after three leading payload bytes, which are not part of what the G records
    // show.
    return Bytes(item.payload.begin() + 3, item.payload.end());
}

// Five records that cover a switch-on, two fixes, a photo mark between them and a switch-off. The
// version picks the form: above 256 the records have 16 bytes and the IGC file the extended lines,
// up to 256 they have 14 bytes and the file the older lines.
dsf::FlightFixture sampleFlight(uint16_t version = 257)
{
    dsf::FlightFixture flight;
    flight.containerVersion = version;
    flight.serialNumber = 4711;
    flight.flightDate = {17, 7, 2001};
    flight.gpsDatum = 100;
    // The values are chosen to show up in the expected lines: the 3 in the upper half of 0x34
    // appears as "03" in the B record, 0x14 gives "01" and 0x04 "00". The altitude of -12 tests
    // the sign, written "-0012".
    flight.records = {
        dsf::switchEvent(SWITCH_ON, 11, 58, 0, 1, 2, 3),
        dsf::fix(12, 0, 0, 50, 45123, 6, 5678, 0x34, 1234, 1250),
        dsf::photoMark(12, 0, 4, 50, 45200, 6, 5700, 0x14, 1240, 1260),
        dsf::fix(12, 0, 8, 50, 45300, 6, 5800, 0x04, -12, 0),
        dsf::switchEvent(SWITCH_OFF, 12, 5, 0, 4, 5, 6),
    };
    if (version <= 256) {
        // A 14-byte record has no place for the last two bytes. Clearing them keeps the fixture's
        // records equal to what the container can carry.
        for (FlightRecord& record : flight.records) record.bytes[14] = record.bytes[15] = 0;  // 14-byte form
    }
    return flight;
}

// The lines of the sample flight with the sample task before its C records.
const std::string SAMPLE_TASK_HEADER =
    "ADRV04711Dravinko Variometer GmbH\r\n"
    "HFDTE170701\r\n"
    "HFPLTPILOT:Hans Mustermann\r\n"
    "HFGTYGLIDERTYPE:ASW 24\r\n"
    "HFCCLCOMPETITIONCLASS:Standard\r\n"
    "HFGIDGLIDERID:D-1234\r\n"
    "HFTOTTYPEOFTASK:Dreieck\r\n"
    "HFTOSTYPEOFSTART:Windenstart\r\n"
    "HFFNOFLIGHTNO:1\r\n"
    "HFRFWFIRMWAREVERSION:3.2\r\n"
    "HFDTM100GPSDATUM: WGS-84\r\n"
    "I023637REX3838EON\r\n";

// The 01 before the task name is the number of turn points; the point lines number four more than
// that, and the finish appears twice. Seconds become thousandths of a minute, cut and not rounded:
// 45'30" gives 45500, and 15'40" gives 15666.
const std::string TASK_C_RECORDS = "C" + std::string(22, '0') +
                                   "01Flug-Aufgabe\r\n"
                                   "C5050500N00615666E00000Takeoff\r\n"
                                   "C5040000N00620000E00000Abflug\r\n"
                                   "C5045500N00607016E00000TP1\r\n"
                                   "C5050500N00615666E00000Ziel\r\n"
                                   "C5050500N00615666E00000Ziel\r\n";

const std::string EXTENDED_RECORDS =
    "E115800PON010203FR eingeschaltet\r\n"
    "B1158005045123N00605678EA012340125003N\r\n"
    "B1200005045123N00605678EA012340125003N\r\n"
    "E120004PEVFoto-Markierung\r\n"
    "B1200045045200N00605700EA012400126001N\r\n"
    "B1200085045300N00605800EA-00120000000N\r\n"
    "E120500POF040506FR ausgeschaltet\r\n"
    "B1205005045300N00605800EA-00120000000N\r\n";

// ---- golden runs -------------------------------------------------------------------

TEST(Conversion, ExtendedFormWithATaskBlock)
{
    Folder folder;
    dsf::Container task = dsf::taskContainer(dsf::taskBlock(sampleTask()), KEY);
    dsf::Container flight = dsf::flightContainer(sampleFlight(), KEY);
    folder.putTask(task);
    folder.putFlight(flight);
    Outcome run = folder.run();
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.err, "");
    EXPECT_EQ(run.result.out,
              intro("91JD0011.dsf") + openTask() + TASK_OK + openFlight() + flightChecked(5) + converting(5));
    ASSERT_TRUE(run.igc);
    // The signatures are taken from the containers that were put into the folder, so the G records
    // are checked to carry them over unaltered and not merely to be valid.
    EXPECT_EQ(*run.igc, SAMPLE_TASK_HEADER + TASK_C_RECORDS + EXTENDED_RECORDS +
                            gRecords(signatureOf(flight), signatureOf(task), KEY));
    // The exact list also shows that no temporary file outlives a successful run.
    EXPECT_EQ(run.files, (std::vector<std::string>{"91JD0011.dfo", "91JD0011.dsf", "91JD0011.igc"}));
}

// A memory card's FAT file system hands the names over in upper case; on a case-sensitive
// file system the task is found under any case form of its extension, the derived name
// first, and the line names the file opened.
TEST(Conversion, TheTaskIsFoundWhateverTheCaseOfItsExtension)
{
    {
        // Asks the file system itself: if a file created as case.x is also found as CASE.X, names
        // that differ in case are one file and the cases below cannot be set up.
        ScratchDir probe;
        writeFileText(probe / "case.x", "");
        if (std::filesystem::exists(probe / "CASE.X")) GTEST_SKIP() << "the file system ignores the case of names";
    }
    dsf::Container task = dsf::taskContainer(dsf::taskBlock(sampleTask()), KEY);
    dsf::Container flight = dsf::flightContainer(sampleFlight(), KEY);
    dsf::Container otherTask = dsf::taskContainer(dsf::taskBlock(sampleTask()), OTHER_KEY);
    // The last two cases hold two task files and fix the order of the search: 91JD0011.dfo comes
    // first even for a .DSF argument, and .DFO comes before the mixed form .Dfo. The file that
    // must be passed over is signed with OTHER_KEY, so opening it would end the run with an error.
    struct Case {
        const char* flightName;
        std::vector<std::pair<const char*, const dsf::Container*>> taskFiles;
        const char* opened;
    } cases[] = {
        {"91JD0011.DSF", {{"91JD0011.DFO", &task}}, "91JD0011.DFO"},
        {"91JD0011.dsf", {{"91JD0011.DFO", &task}}, "91JD0011.DFO"},
        {"91JD0011.DSF", {{"91JD0011.dFo", &task}}, "91JD0011.dFo"},
        {"91JD0011.DSF", {{"91JD0011.dfo", &task}, {"91JD0011.DFO", &otherTask}}, "91JD0011.dfo"},
        {"91JD0011.dsf", {{"91JD0011.Dfo", &otherTask}, {"91JD0011.DFO", &task}}, "91JD0011.DFO"},
    };
    for (const Case& c : cases) {
        Folder folder;
        folder.put(c.flightName, dsf::containerBytes(flight));
        for (const auto& [name, container] : c.taskFiles) folder.put(name, dsf::containerBytes(*container));
        Outcome run = folder.run(c.flightName);
        EXPECT_EQ(run.result.exitCode, 0) << c.opened << "\n" << run.result.err;
        EXPECT_EQ(run.result.out, intro(c.flightName) + openTask(c.opened) + TASK_OK + openFlight(c.flightName) +
                                      flightChecked(5) + converting(5))
            << c.opened;
        ASSERT_TRUE(run.igc) << c.opened;
        EXPECT_NE(run.igc->find(TASK_C_RECORDS), std::string::npos) << c.opened;
    }
    // No case form there: the derived name fails, as without a task.
    Folder folder;
    folder.put("91JD0011.DSF", dsf::containerBytes(flight));
    // An extension that merely begins with DFO must not match, so this file is left alone although
    // its content is a valid task.
    folder.put("91JD0011.DFOX", dsf::containerBytes(task));
    Outcome run = folder.run("91JD0011.DSF");
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_EQ(run.result.out, intro("91JD0011.DSF") + openTask() + "Failed\n" + openFlight("91JD0011.DSF") +
                                  flightChecked(5) + converting(5));
}

TEST(Conversion, OlderFormWithATaskBlock)
{
    Folder folder;
    dsf::Container task = dsf::taskContainer(dsf::taskBlock(sampleTask()), KEY);
    // Version 256 is the highest that still has the older form, so this also tests the boundary;
    // the default fixture's 257 is the lowest extended one.
    dsf::Container flight = dsf::flightContainer(sampleFlight(256), KEY);
    folder.putTask(task);
    folder.putFlight(flight);
    Outcome run = folder.run();
    // The older form carries no task H records: the file is written, its task cannot be
    // checked.
    EXPECT_EQ(run.result.exitCode, EXIT_TASK_NOT_CHECKABLE);
    EXPECT_EQ(run.result.err, notCheckable(EXIT_TASK_NOT_CHECKABLE,
                                           "Die Flugdaten haben die \x84ltere Form (Version bis 256): ihre IGC-Datei "
                                           "tr\x84gt die Texte der Flugaufgabe nicht."));
    EXPECT_EQ(run.result.out,
              intro("91JD0011.dsf") + openTask() + TASK_OK + openFlight() + flightChecked(5) + converting(5));
    ASSERT_TRUE(run.igc);
    // The older form has no H records and a photo mark is written as MRK instead of PEV. B lines
    // of fixes and photo marks end after the two GSU digits, in columns 31 and 32, while those of
    // switch events keep the long layout, with 00000 for the second altitude.
    EXPECT_EQ(*run.igc,
              "ADRV04711Dravinko Variometer GmbH\r\n"
              "I013132GSU\r\n" +
                  TASK_C_RECORDS +
                  "E115800PON010203FR eingeschaltet\r\n"
                  "B1158005045123N00605678EA012340000003N\r\n"
                  "B1200005045123N00605678EA0123403\r\n"
                  "E120004MRKFoto-Markierung\r\n"
                  "B1200045045200N00605700EA0124001\r\n"
                  "B1200085045300N00605800EA-001200\r\n"
                  "E120500POF040506FR ausgeschaltet\r\n"
                  "B1205005045300N00605800EA-00120000000N\r\n" +
                  gRecords(signatureOf(flight), signatureOf(task), KEY));
}

// A missing task is no error: the console says "Failed", the conversion goes on and the exit code
// is 0. The H records of the pilot and glider are then written empty and as HP instead of HF,
// there are no C records, and GMD3 and GMD4 consist of zeros.
TEST(Conversion, WithoutATaskFile)
{
    Folder folder;
    dsf::Container flight = dsf::flightContainer(sampleFlight(), KEY);
    folder.putFlight(flight);
    Outcome run = folder.run();
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.out,
              intro("91JD0011.dsf") + openTask() + "Failed\n" + openFlight() + flightChecked(5) + converting(5));
    ASSERT_TRUE(run.igc);
    EXPECT_EQ(*run.igc,
              "ADRV04711Dravinko Variometer GmbH\r\n"
              "HFDTE170701\r\n"
              "HPPLTPILOT:\r\n"
              "HPGTYGLIDERTYPE:\r\n"
              "HPGIDGLIDERID:\r\n"
              "HFDTM100GPSDATUM: WGS-84\r\n"
              "I023637REX3838EON\r\n" +
                  EXTENDED_RECORDS + gRecords(signatureOf(flight), {}, KEY));
}

TEST(Conversion, WithAnOldLayoutTask)
{
    Folder folder;
    dsf::TaskFixture fixture = sampleTask();
    // Two turn points raise the count field to 02 and add a point line. In the output the
    // latitudes survive, such as 504530N as 5045500N, while a longitude that cannot be read is
    // written as zeros with E and the point's name is missing.
    fixture.turnPoints = {dsf::PointText{"TP1", "504530N", "0060701E"}, dsf::PointText{"TP2", "503000N", "0070000E"}};
    dsf::Container task = dsf::oldTaskContainer(dsf::oldTaskBlock(fixture, "not carried over"), KEY);
    dsf::Container flight = dsf::flightContainer(sampleFlight(), KEY);
    folder.putTask(task);
    folder.putFlight(flight);
    Outcome run = folder.run();
    // Its signature covers the 408 bytes, which no IGC file carries.
    EXPECT_EQ(run.result.exitCode, EXIT_TASK_NOT_CHECKABLE);
    EXPECT_EQ(run.result.err, notCheckable(EXIT_TASK_NOT_CHECKABLE,
                                           "Die Flugaufgabe hat die \x84ltere Form von 408 Byte; signiert ist diese, "
                                           "die IGC-Datei tr\x84gt die Form von 956 Byte."));
    EXPECT_EQ(run.result.out,
              intro("91JD0011.dsf") + openTask() + TASK_OK + openFlight() + flightChecked(5) + converting(5));
    ASSERT_TRUE(run.igc);
    // The older layout holds 32 characters per string: the longitudes lose their last
    // digit and hemisphere ("0061540E" becomes "006"), so they no longer read.
    EXPECT_EQ(*run.igc, SAMPLE_TASK_HEADER + "C" + std::string(22, '0') +
                            "02Flug-Aufgabe\r\n"
                            "C5050500N00000000E00000\r\n"
                            "C5040000N00000000E00000\r\n"
                            "C5045500N00000000E00000\r\n"
                            "C5030000N00000000E00000\r\n"
                            "C5050500N00000000E00000\r\n"
                            "C5050500N00000000E00000\r\n" +
                            EXTENDED_RECORDS + gRecords(signatureOf(flight), signatureOf(task), KEY));
}

// The signature check uses the whole 1024-bit key, so the console reports both checks as passed.
// The warning and its exit code come afterwards, and the IGC file is written all the same.
TEST(Conversion, AWideKeyIsCheckedWholeAndTravelsAsItsFirst512Bits)
{
    Folder folder({&WIDE_KEY});
    dsf::Container task = dsf::taskContainer(dsf::taskBlock(sampleTask()), WIDE_KEY);
    dsf::Container flight = dsf::flightContainer(sampleFlight(), WIDE_KEY);
    folder.putTask(task);
    folder.putFlight(flight);
    Outcome run = folder.run();
    // Written, but logverif cannot check a key the file does not carry whole.
    EXPECT_EQ(run.result.exitCode, EXIT_FLIGHT_NOT_CHECKABLE) << run.result.err;
    EXPECT_EQ(run.result.out,
              intro("91JD0011.dsf") + openTask() + TASK_OK + openFlight() + flightChecked(5) + converting(5));
    EXPECT_EQ(run.result.err, wideKeyWarning(1024));
    ASSERT_TRUE(run.igc);
    EXPECT_NE(run.igc->find(gRecords(signatureOf(flight), signatureOf(task), WIDE_KEY)), std::string::npos);
}

// Two keys whose last stated bit count is wrong in opposite directions: the warning has to follow
// the size of the number. The added key parts do not disturb the signature check, as both files
// are still converted.
TEST(Conversion, TheWideKeyWarningGoesByTheModulusNotItsStatedBitCount)
{
    Bytes padded = KEY.modulus;
    // The modulus is stored with its lowest byte first, so zeros added at the end leave the number
    // as it was: 64 bytes become 128, the value still has 512 bits and no warning is due.
    padded.resize(128, 0);
    Bytes wideLow64(WIDE_KEY.modulus.begin(), WIDE_KEY.modulus.begin() + 64);
    struct Case {
        const char* what;
        const dsf::TestKey& key;
        std::vector<dsf::Item> extraKeyParts;  // after the key's own parts
        std::string err;
    } cases[] = {
        {"a 512-bit modulus stated as 1024 bits", KEY, {dsf::keyPartItem(dsf::KEY_PART_MODULUS, padded, 1024)}, ""},
        // A shorter second modulus part replaces only the low bytes: the number stays the
        // 1024-bit one although the last bit count read says 512.
        {"a 1024-bit modulus last stated as 512 bits",
         WIDE_KEY,
         {dsf::keyPartItem(dsf::KEY_PART_MODULUS, wideLow64, 512)},
         wideKeyWarning(1024)},
    };
    for (const Case& c : cases) {
        Folder folder({&c.key});
        dsf::Container flight = dsf::flightContainer(sampleFlight(), c.key);
        // Added after signing and behind the key's own parts, so the program reads these last and
        // their stated bit count is the one it saw most recently.
        flight.items.insert(flight.items.end(), c.extraKeyParts.begin(), c.extraKeyParts.end());
        folder.putFlight(flight);
        Outcome run = folder.run();
        EXPECT_EQ(run.result.exitCode, c.err.empty() ? EXIT_OK : EXIT_FLIGHT_NOT_CHECKABLE) << c.what;
        EXPECT_EQ(run.result.err, c.err) << c.what;
        EXPECT_TRUE(run.igc) << c.what;
    }
}

// ---- what the run reads ------------------------------------------------------------

TEST(Conversion, AFlightWithoutKeyIsCheckedWithTheTaskKey)
{
    Folder folder;
    folder.putTask(dsf::taskContainer(dsf::taskBlock(sampleTask()), KEY));
    dsf::Container flight = dsf::flightContainer(sampleFlight(), KEY);
    // Cuts the container off at its first key part. The signature lies before that point and
    // stays, so the flight can be checked if the key read from the task container is still at
    // hand.
    flight.items.resize(flight.find(dsf::TAG_KEY_PART));
    folder.putFlight(flight);
    Outcome run = folder.run();
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_TRUE(run.igc);
}

TEST(Conversion, RecordCountZeroAndTheSpinnerEvery128Records)
{
    // The counts lie on both sides of the spinner's step: none, one mark for 1 and 128, two for
    // 129, three for 257. A flight with no records is a valid one and converts with exit code 0.
    for (int records : {0, 1, 128, 129, 257}) {
        Folder folder;
        dsf::FlightFixture fixture = sampleFlight();
        fixture.records.assign(records, dsf::fix(12, 0, 0, 50, 0, 6, 0, 0x04, 100, 100));
        folder.putFlight(dsf::flightContainer(fixture, KEY));
        Outcome run = folder.run();
        EXPECT_EQ(run.result.exitCode, 0) << records;
        std::string tail = flightChecked(records) + converting(records);
        // Compares the end of the output alone, as the part before does not depend on the count.
        // The min keeps substr within range when a failed run printed less than the expected tail.
        EXPECT_EQ(run.result.out.substr(run.result.out.size() - std::min(tail.size(), run.result.out.size())), tail)
            << records;
    }
}

// The task reader is more lenient than the flight reader: a wrong header line or an unknown tag is
// printed and reading goes on, where a flight container with the same fault ends the run with exit
// code 6 or 2.
TEST(Conversion, TheTaskHeaderAndUnknownTaskTagsAreReportedAndSurvived)
{
    Folder folder;
    dsf::Container task = dsf::taskContainer(dsf::taskBlock(sampleTask()), KEY);
    task.header = "Dravinko-Security-Format (c)1996\r\n";
    // The reader steps over one byte at a time until it meets a tag it knows. None of the bytes 3,
    // 12, 0, 0, 0 is a task tag, so it arrives exactly at the task block; a payload byte that
    // happened to be a known tag would throw it off.
    task.items.insert(task.items.begin(), dsf::serialItem(0x0C));  // 3, then 0x0C 0 0 0 as tags
    folder.putTask(task);
    folder.putFlight(dsf::flightContainer(sampleFlight(), KEY));
    Outcome run = folder.run();
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.out, intro("91JD0011.dsf") + openTask() +
                                  "Headerfehler\nKennbytefehler 3\nKennbytefehler 12\nKennbytefehler 0\n"
                                  "Kennbytefehler 0\nKennbytefehler 0\n" +
                                  TASK_OK + openFlight() + flightChecked(5) + converting(5));
}

// With descriptor 1 closed, the next file a process opens is given that number, as the lowest free
// one, and console text could then end up inside it. The comparison with a normal run would show
// such text.
TEST(Conversion, WorksWithStandardOutputClosed)
{
    Folder folder;
    folder.putTask(dsf::taskContainer(dsf::taskBlock(sampleTask()), KEY));
    folder.putFlight(dsf::flightContainer(sampleFlight(), KEY));
    Outcome reference = folder.run();
    // Without this the second run's check could pass on the first run's file.
    std::filesystem::remove(folder.dir / "91JD0011.igc");
    Outcome run = folder.run("91JD0011.dsf", {.closeStdout = true});
    EXPECT_EQ(run.result.exitCode, 0);
    ASSERT_TRUE(run.igc);
    EXPECT_EQ(*run.igc, *reference.igc) << "no console text lands in the output";
}

// ---- failures ----------------------------------------------------------------------

struct Failure {
    const char* what;
    std::string out;  // after the banner and the explanation
    std::string err;
    int exitCode;
};

void expectFailure(Folder& folder, const Failure& f, const std::string& argument = "91JD0011.dsf")
{
    writeFileText(folder.dir / "91JD0011.igc", "an earlier good conversion\r\n");
    Outcome run = folder.run(argument);
    EXPECT_EQ(run.result.exitCode, f.exitCode) << f.what;
    EXPECT_EQ(run.result.out, intro(argument) + f.out) << f.what;
    EXPECT_EQ(run.result.err, f.err) << f.what;
    // igc is an optional, so this comparison fails both when the text differs and when the file is
    // gone.
    EXPECT_EQ(run.igc, "an earlier good conversion\r\n") << f.what << ": the existing file stays untouched";
    std::vector<std::string> expected = {"91JD0011.dfo", "91JD0011.dsf", "91JD0011.igc"};
    std::vector<std::string> present;
    for (const std::string& name : run.files) {
        // A plain name such as 91JD0011.dsf has 12 characters, so a longer one with the same start
        // is taken as a temporary file left next to the output.
        if (name.rfind("91JD0011.", 0) == 0 && name.size() > 12) present.push_back(name);
    }
    EXPECT_TRUE(present.empty()) << f.what << ": a left-over file " << (present.empty() ? "" : present[0]);
}

// The expected output stops after the line that opens the task, with neither an OK nor a line for
// the flight. The flight in the folder is valid, so the failure can come from the task alone.
TEST(ConversionFailure, TheTaskCheckFailsBeforeTheFlightIsOpened)
{
    TaskBlock block = dsf::taskBlock(sampleTask());
    dsf::Container signedTask = dsf::taskContainer(block, KEY);
    struct Case {
        const char* what;
        dsf::Container task;
        std::string err;
        int exitCode;
    };
    std::vector<Case> cases;
    {
        dsf::Container altered = signedTask;
        // Flipping one bit is enough to make the digest differ from the signed one, and the block
        // keeps its length, so the container still reads without error.
        altered.items[0].payload[0] ^= 0x01;  // one letter of the pilot's name
        cases.push_back({"an altered task", altered, TASK_CHANGED, 9});
    }
    // A key that is not trusted ends the run as the flight's does: it says nothing about
    // the data.
    cases.push_back({"a task under an untrusted key", dsf::taskContainer(block, OTHER_KEY), CANNOT_DECRYPT, 7});
    // What the container lacks is named after the message; the flight's key does not count,
    // as the flight container is not read yet.
    {
        dsf::Container unsignedTask = signedTask;
        unsignedTask.items.erase(unsignedTask.items.begin() + unsignedTask.find(dsf::TAG_SIGNATURE));
        cases.push_back({"a task without signature", unsignedTask,
                         TASK_CHANGED + "Die Datei 91JD0011.dfo enth\x84lt keine Signatur.\n", 9});
    }
    {
        dsf::Container keyless = signedTask;
        std::erase_if(keyless.items, [](const dsf::Item& item) { return item.tag == dsf::TAG_KEY_PART; });
        cases.push_back({"a task without key", keyless,
                         CANNOT_DECRYPT + "Die Datei 91JD0011.dfo enth\x84lt keinen Schl\x81ssel.\n", 7});
        // Builds on the container that has already lost its key parts. With both missing, the
        // missing key decides: the exit code is 7 and not the 9 of a task that lacks its signature
        // alone.
        keyless.items.erase(keyless.items.begin() + keyless.find(dsf::TAG_SIGNATURE));
        cases.push_back({"a task without signature and key", keyless,
                         CANNOT_DECRYPT + "Die Datei 91JD0011.dfo enth\x84lt weder Signatur noch Schl\x81ssel.\n", 7});
    }
    {
        // A signature equal to the modulus cannot be decrypted: the task pass says "changed".
        dsf::Container tooLarge = signedTask;
        tooLarge.items[tooLarge.find(dsf::TAG_SIGNATURE)] = dsf::signatureItem(KEY.modulus, KEY.bits);
        cases.push_back({"a task signature not below the modulus", tooLarge, TASK_CHANGED, 9});
    }
    for (const Case& c : cases) {
        Folder folder;
        folder.putTask(c.task);
        folder.putFlight(dsf::flightContainer(sampleFlight(), KEY));
        expectFailure(folder, {c.what, openTask(), c.err, c.exitCode});
    }
}

TEST(ConversionFailure, TheFlightCheckFails)
{
    dsf::FlightFixture fixture = sampleFlight();
    dsf::Container good = dsf::flightContainer(fixture, KEY);
    std::vector<std::pair<Failure, dsf::Container>> cases;
    {
        dsf::Container altered = good;
        // The index skips three bytes before the records and then the first record of 16, so byte
        // 31 is byte 12 of the second record, the fix at 12:00:00.
        altered.items[altered.find(dsf::TAG_RECORDS)].payload[3 + 16 + 12] ^= 0x01;  // an altitude
        cases.push_back({{"altered flight data",
                          openFlight() + decrypting() + "Status 0 -> OK\n" + "Erzeuge 5 Flugdaten-Signatur-Daten: OK\n",
                          CHANGED, 9},
                         altered});
    }
    {
        dsf::Container altered = good;
        altered.items[altered.find(dsf::TAG_GPS_DATUM)].payload[0] ^= 0x01;  // digested above version 256
        cases.push_back({{"an altered datum byte",
                          openFlight() + decrypting() + "Status 0 -> OK\n" + "Erzeuge 5 Flugdaten-Signatur-Daten: OK\n",
                          CHANGED, 9},
                         altered});
    }
    // The output ends right after the "decrypting" text, with no status: the key is refused before
    // a decryption is tried. The task in the same folder is signed with KEY and passes, so it is
    // the flight's key that counts here.
    cases.push_back({{"an untrusted key", openFlight() + decrypting(), CANNOT_DECRYPT, 7},
                     dsf::flightContainer(fixture, OTHER_KEY)});
    {
        dsf::Container unsignedFlight = good;
        unsignedFlight.items.erase(unsignedFlight.items.begin() + unsignedFlight.find(dsf::TAG_SIGNATURE));
        cases.push_back({{"a flight without signature",
                          openFlight() + decrypting() + "Status 0 -> OK\n" + "Erzeuge 5 Flugdaten-Signatur-Daten: OK\n",
                          CHANGED + "Die Datei 91JD0011.dsf enth\x84lt keine Signatur.\n", 9},
                         unsignedFlight});
    }
    {
        dsf::Container tooLarge = good;
        // The same kind of signature as in the task test with another result: the flight pass
        // reports status -3 and ends with 7, where the task pass says "changed" and ends with 9.
        tooLarge.items[tooLarge.find(dsf::TAG_SIGNATURE)] = dsf::signatureItem(KEY.modulus, KEY.bits);
        cases.push_back({{"a signature not below the modulus", openFlight() + decrypting() + "Status -3 -> Fehler!\n",
                          CANNOT_DECRYPT, 7},
                         tooLarge});
    }
    for (auto& [failure, flight] : cases) {
        Folder folder({&KEY});
        folder.putTask(dsf::taskContainer(dsf::taskBlock(sampleTask()), KEY));
        folder.putFlight(flight);
        // The cases state their text from the opening of the flight on; the valid task that each
        // folder gets adds its lines in front.
        failure.out = openTask() + TASK_OK + failure.out;
        expectFailure(folder, failure);
    }
}

// Follows the reading of the flight container stage by stage: opening, header line, tags, block
// sizes. The expected text stops at the stage that fails; memory, for one, is allocated after the
// header has been accepted.
TEST(ConversionFailure, TheFlightContainerCannotBeRead)
{
    const std::string NAME_ERR = " 91JD0011.dsf.\n";
    dsf::Container good = dsf::flightContainer(sampleFlight(), KEY);
    // No value means that no file is put into the folder, an empty Bytes value a file of length
    // zero. The first gives exit code 4, the second counts as a wrong header and gives 6.
    std::vector<std::pair<Failure, std::optional<Bytes>>> cases;
    cases.push_back({{"no flight container",
                      "\x99"
                      "ffne Flugdaten 91JD0011.dsf: ",
                      "\aFehler! Datei 91JD0011.dsf kann nicht ge\x94"
                      "ffnet werden.\n",
                      4},
                     std::nullopt});
    {
        dsf::Container wrong = good;
        wrong.header = "Dravinko-Security-Format (c)1995\n";
        cases.push_back({{"a wrong header line",
                          "\x99"
                          "ffne Flugdaten 91JD0011.dsf: OK\n",
                          "\aFehler! Datei 91JD0011.dsf ist keine DSF-Datei.\n", 6},
                         dsf::containerBytes(wrong)});
    }
    cases.push_back({{"an empty container",
                      "\x99"
                      "ffne Flugdaten 91JD0011.dsf: OK\n",
                      "\aFehler! Datei 91JD0011.dsf ist keine DSF-Datei.\n", 6},
                     Bytes{}});
    {
        dsf::Container unknown = good;
        // A task block's tag is valid in a task container and unknown in a flight container, where
        // it ends the run with exit code 2 and is not skipped.
        unknown.items.insert(unknown.items.begin() + 2, dsf::taskBlockItem(dsf::taskBlock(sampleTask())));
        cases.push_back({{"a task block in a flight container",
                          "\x99"
                          "ffne Flugdaten 91JD0011.dsf: OK\nAlloziere Speicher: OK\nLese 91JD0011.dsf: ",
                          "\aFehler! Unbekannte Kennung in Datei 91JD0011.dsf.\n", 2},
                         dsf::containerBytes(unknown)});
    }
    {
        dsf::Container oversize = good;
        // One record more than the limit of 10000. It stands at the end, so the valid record block
        // read earlier does not spare the container from being refused.
        oversize.items.push_back(dsf::recordBlockItem({}, 16, 10001));
        cases.push_back({{"a record block beyond 10000 records",
                          "\x99"
                          "ffne Flugdaten 91JD0011.dsf: OK\nAlloziere Speicher: OK\nLese 91JD0011.dsf: ",
                          "\aFehler! Datei 91JD0011.dsf enth\x84lt zu gro\xE1"
                          "e Datenbl\x94"
                          "cke.\n",
                          12},
                         dsf::containerBytes(oversize)});
    }
    {
        dsf::Container oversize = good;
        // 200 bytes are 1600 bits, above the 1280 bits, or 160 bytes, that a number may have. It
        // stands first, ahead of the valid signature.
        oversize.items.insert(oversize.items.begin(), dsf::signatureItem(Bytes(200, 1), 1600));
        cases.push_back({{"a signature beyond 1280 bits",
                          "\x99"
                          "ffne Flugdaten 91JD0011.dsf: OK\nAlloziere Speicher: OK\nLese 91JD0011.dsf: ",
                          "\aFehler! Datei 91JD0011.dsf enth\x84lt zu gro\xE1"
                          "e Datenbl\x94"
                          "cke.\n",
                          12},
                         dsf::containerBytes(oversize)});
    }
    for (auto& [failure, bytes] : cases) {
        Folder folder;
        folder.putTask(dsf::taskContainer(dsf::taskBlock(sampleTask()), KEY));
        if (bytes) folder.put("91JD0011.dsf", *bytes);
        failure.out = openTask() + TASK_OK + failure.out;
        expectFailure(folder, failure);
    }
}

TEST(ConversionFailure, AnOversizeNumberInTheTaskContainerRefusesTheTask)
{
    Folder folder;
    dsf::Container task = dsf::taskContainer(dsf::taskBlock(sampleTask()), KEY);
    // Just over the limit: 1281 bits need 161 bytes. The task's own modulus was read before this
    // part, yet the container is refused, unlike the unknown tags that the task reader passes
    // over.
    task.items.push_back(dsf::keyPartItem(dsf::KEY_PART_MODULUS, Bytes(161, 7), 1281));
    folder.putTask(task);
    folder.putFlight(dsf::flightContainer(sampleFlight(), KEY));
    expectFailure(folder, {"an oversize modulus in the task", openTask(),
                           "\aFehler! Datei 91JD0011.dfo enth\x84lt zu gro\xE1"
                           "e Datenbl\x94"
                           "cke.\n",
                           12});
}

// The expected output contains the OK of the task check: the signature is right and the texts are
// looked at after it. A valid signature therefore does not exempt a text from this rule.
TEST(ConversionFailure, ATaskTextWithAControlByteIsRefusedBeforeTheFlightIsOpened)
{
    const std::string REFUSED = "\aFehler! Ein Text der Aufgabe in Datei 91JD0011.dfo enth\x84lt ein Steuerzeichen.\n";
    struct Case {
        const char* what;
        dsf::Container task;
    };
    std::vector<Case> cases;
    // Changes a fresh sample task and signs it afterwards, so the signature matches the altered
    // text. The lambdas capture nothing, which lets them convert to the plain function pointer.
    auto withTask = [&cases](const char* what, void (*change)(dsf::TaskFixture&)) {
        dsf::TaskFixture fixture = sampleTask();
        change(fixture);
        cases.push_back({what, dsf::taskContainer(dsf::taskBlock(fixture), KEY)});
    };
    // Written out as it stands, this name would end its H record at the CR and go on with what
    // looks like a B record.
    withTask("a CR in the pilot", [](dsf::TaskFixture& t) { t.pilot = "Hans\rB1200005045123N00605678EA0123401250"; });
    withTask("a LF at the end of the start type", [](dsf::TaskFixture& t) { t.startType = "Windenstart\n"; });
    // DEL, 0x7F, lies above the printable ASCII range, so a test for bytes below the blank would
    // miss it.
    withTask("a DEL in a turn point name", [](dsf::TaskFixture& t) {
        t.turnPoints[0]->name =
            "TP\x7F"
            "1";
    });
    withTask("a TAB in the finish name", [](dsf::TaskFixture& t) { t.finish->name = "\tZiel"; });
    // The last character of a coordinate counts as text too. Control bytes are refused there in
    // the same way as in names.
    withTask("an ESC as the takeoff's hemisphere", [](dsf::TaskFixture& t) { t.takeoff->latitude = "505030\x1B"; });
    {
        dsf::TaskFixture fixture = sampleTask();
        fixture.gliderId = "D-\r\n12";
        cases.push_back(
            {"a CR LF in the glider id of an old-layout task", dsf::oldTaskContainer(dsf::oldTaskBlock(fixture), KEY)});
    }
    for (const Case& c : cases) {
        Folder folder;
        folder.putTask(c.task);
        folder.putFlight(dsf::flightContainer(sampleFlight(), KEY));
        expectFailure(folder, {c.what, openTask() + TASK_OK, REFUSED, 14});
    }
}

// The counterpart to the refused control bytes: values from 0x80 up to 0xFF are letters or signs
// and pass. They go into the IGC file as the same single bytes, with no conversion to another
// character set.
TEST(Conversion, CodePage437LettersInTheTaskAreWrittenAsTheyStand)
{
    Folder folder;
    dsf::TaskFixture fixture = sampleTask();
    fixture.pilot = "J\x81rgen M\x94ller";
    fixture.turnPoints[0]->name =
        "Gro\xE1"
        "e Ebene \x8E\x99\x9A\xFF";
    folder.putTask(dsf::taskContainer(dsf::taskBlock(fixture), KEY));
    folder.putFlight(dsf::flightContainer(sampleFlight(), KEY));
    Outcome run = folder.run();
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    ASSERT_TRUE(run.igc);
    // The line ends on both sides make the search match a whole record, so added or missing
    // characters around the name would fail the test.
    EXPECT_NE(run.igc->find("\r\nHFPLTPILOT:J\x81rgen M\x94ller\r\n"), std::string::npos);
    EXPECT_NE(run.igc->find("\r\nC5045500N00607016E00000Gro\xE1"
                            "e Ebene \x8E\x99\x9A\xFF\r\n"),
              std::string::npos);
}

TEST(ConversionFailure, ARecordOfUnknownKindLeavesNoOutput)
{
    Folder folder;
    dsf::FlightFixture fixture = sampleFlight();
    // The third of now six records. The flight is signed with it, so the check passes with 6, and
    // the fault shows during conversion, after the first spinner mark.
    fixture.records.insert(fixture.records.begin() + 2, dsf::recordOfKind(3));
    folder.putTask(dsf::taskContainer(dsf::taskBlock(sampleTask()), KEY));
    folder.putFlight(dsf::flightContainer(fixture, KEY));
    expectFailure(folder, {"a record of kind 3",
                           openTask() + TASK_OK + openFlight() + flightChecked(6) + "Konvertierung der Flugdaten: -\b",
                           "\aFehler! Unbekannte Datensatzart in Datei 91JD0011.dsf.\n", 11});
    // A second run without an earlier file: the first shows that an existing output is kept, this
    // one that a failed conversion does not leave a new one behind.
    std::filesystem::remove(folder.dir / "91JD0011.igc");
    Outcome run = folder.run();
    EXPECT_EQ(run.result.exitCode, 11);
    EXPECT_FALSE(run.igc) << "nothing incomplete is left";
}

TEST(ConversionFailure, AnOutputThatCannotBeWrittenIsNoSuccess)
{
    Folder folder;
    folder.putFlight(dsf::flightContainer(sampleFlight(), KEY));
    // A folder in the output's place cannot be replaced, for root as for anyone.
    std::filesystem::create_directory(folder.dir / "91JD0011.igc");
    Outcome run = folder.run();
    EXPECT_EQ(run.result.exitCode, 8);
    // The conversion has begun, as the first spinner mark shows, but no "OK" follows it: the
    // program may not report success before the file is in place.
    EXPECT_EQ(run.result.out, intro("91JD0011.dsf") + openTask() + "Failed\n" + openFlight() + flightChecked(5) +
                                  "Konvertierung der Flugdaten: -\b");
    EXPECT_EQ(run.result.err, "\aFehler! Datei 91JD0011.igc kann nicht geschrieben werden.\n");
    EXPECT_TRUE(std::filesystem::is_directory(folder.dir / "91JD0011.igc"));
    EXPECT_EQ(run.files, (std::vector<std::string>{"91JD0011.dsf", "91JD0011.igc"}));
}

TEST(ConversionFailure, AFolderWithoutWritePermission)
{
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root; the folder-in-the-way test covers the path";
    Folder folder;
    folder.putFlight(dsf::flightContainer(sampleFlight(), KEY));
    writeFileText(folder.dir / "91JD0011.igc", "an earlier good conversion\r\n");
    // Without write permission on the folder no new file can be created in it and none can be
    // replaced, though the files inside can still be read.
    std::filesystem::permissions(folder.dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    Outcome run = folder.run();
    // Given back before the checks, so that the scratch folder can be cleaned up whatever they
    // find.
    std::filesystem::permissions(folder.dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(run.result.exitCode, 8);
    EXPECT_EQ(run.result.err, "\aFehler! Datei 91JD0011.igc kann nicht geschrieben werden.\n");
    EXPECT_EQ(run.igc, "an earlier good conversion\r\n");
}

TEST(ConversionFailure, ADiskThatFillsUpPartWay)
{
    Folder folder;
    dsf::FlightFixture fixture = sampleFlight();
    // A B record in the extended form has 38 characters and a line end of two, so 300 fixes make
    // 300 x 40 = 12000 bytes and the limit is hit in the middle of the records.
    fixture.records.assign(300, dsf::fix(12, 0, 0, 50, 0, 6, 0, 0x04, 100, 100));
    folder.putFlight(dsf::flightContainer(fixture, KEY));
    writeFileText(folder.dir / "91JD0011.igc", "an earlier good conversion\r\n");
    // The output is about 12 kB; the disk takes 5000 bytes per file.
    Outcome run = folder.run("91JD0011.dsf", {.fileSizeLimit = 5000});
    EXPECT_EQ(run.result.exitCode, 8);
    EXPECT_EQ(run.result.err, "\aFehler! Datei 91JD0011.igc kann nicht geschrieben werden.\n");
    // "OK" occurs earlier in the output, so the search begins at the last "Konvertierung", where
    // it must not appear.
    EXPECT_EQ(run.result.out.find("OK\n", run.result.out.rfind("Konvertierung")), std::string::npos);
    EXPECT_EQ(run.igc, "an earlier good conversion\r\n");
    EXPECT_EQ(run.files, (std::vector<std::string>{"91JD0011.dsf", "91JD0011.igc"}));
}

// The output's name is made from the argument with the extension igc, so such an argument would be
// input and output at once. The rule ignores case and also holds for a name with a folder in
// front.
TEST(ConversionFailure, AnArgumentWithTheOutputsExtensionIsRefused)
{
    for (const char* argument : {"91JD0011.igc", "91JD0011.IGC", "flights/91JD0011.Igc"}) {
        Folder folder;
        std::filesystem::create_directory(folder.dir / "flights");
        folder.putTask(dsf::taskContainer(dsf::taskBlock(sampleTask()), KEY));
        Bytes flight = dsf::containerBytes(dsf::flightContainer(sampleFlight(), KEY));
        folder.put(argument, flight);
        Outcome run = folder.run(argument);
        EXPECT_EQ(run.result.exitCode, 13) << argument;
        // Just the banner, without the explanation of the name: the argument is refused before it
        // is decoded and before a file is opened.
        EXPECT_EQ(run.result.out, BANNER) << argument;
        EXPECT_EQ(run.result.err, std::string("\aFehler! Die Ausgabedatei w\x81rde die Flugdaten ") + argument +
                                      " \x81"
                                      "berschreiben.\n")
            << argument;
        // The flight's own bytes are what is at stake here, so the file is read back and compared
        // whole, not just the message and the exit code.
        EXPECT_EQ(readFileBytes(folder.dir / argument), flight) << argument;
    }
}

}  // namespace
