// What logtrans decides before it writes (convertibility.h), on containers read as the run
// reads them: the values each column holds at its edges, found wherever they stand among
// the records, and the task check logverif will make, whose exponentiation the decision
// leaves out where it repeats the check the task container passed, with the same result
// as the check made in full.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "converted_flight.h"
#include "convertibility.h"
#include "dsf_builder.h"
#include "dsf_reader.h"
#include "sample_task.h"
#include "trusted_keys.h"

namespace {

// KEY signs the flight container and, unless a row says otherwise, the task; OTHER_KEY signs the
// one task that is meant to belong to a different flight.
const dsf::TestKey& KEY = dsf::testKey("test512-e65537");
const dsf::TestKey& OTHER_KEY = dsf::testKey("test512-e3");

// Both keys are trusted, so a task signed with OTHER_KEY still passes the signature check in
// readContainers, and its refusal later can only come from the flight carrying another key.
std::vector<TrustedKey> trustedKeys()
{
    return parseTrustedKeys(dsf::trustedKeyLine(KEY) + "\n" + dsf::trustedKeyLine(OTHER_KEY) + "\n",
                            TRUSTED_KEYS_FILE_NAME, nullptr);
}

// Fixes around a switch-off and a switch-on, a photo mark among them; 40 records, so that
// an edit can stand anywhere among plain fixes.
dsf::FlightFixture flightFixture()
{
    dsf::FlightFixture flight;
    flight.gpsDatum = 100;
    // The loop index becomes the second value of each fix, and the three replacements below repeat
    // their own index there, so the records stay in sequence.
    for (uint8_t i = 0; i < 40; ++i) {
        flight.records.push_back(dsf::fix(10, i, 5, 50, 45123, 6, 5678, FLAG_VALID, 420, 433));
    }
    // Records are replaced rather than inserted: the count stays 40, and the indices used by the
    // edit rows below keep pointing at the records they name.
    flight.records[10] = dsf::photoMark(10, 10, 15, 50, 45300, 6, 5750, FLAG_VALID | FLAG_SOUTH, 445, 452);
    flight.records[20] = dsf::switchEvent(SWITCH_OFF, 10, 20, 0, 1, 2, 3);
    flight.records[21] = dsf::switchEvent(SWITCH_ON, 10, 21, 0, 4, 5, 6);
    return flight;
}

// The containers read, the task checked and prepared, as the run does before it decides.
struct ReadContainers {
    std::vector<TrustedKey> trusted = trustedKeys();
    TaskState task = emptyTaskState();
    SignatureBlock taskSignature{};
    PublicKey taskKey{};
    // Holds the key of the container read last: first the task's, then the flight's.
    PublicKey key{};
    NumberArea acceptedTaskComparand{};
    FlightData flight = emptyFlightData();
    std::unique_ptr<FlightRecord[]> records{new FlightRecord[FLIGHT_BUFFER_SLOTS]()};

    // With a null accepted comparand the decision has nothing to compare with and makes the task
    // check in full.
    ConversionFacts facts(const NumberArea* accepted) const
    {
        return {flight, {records.get(), FLIGHT_BUFFER_SLOTS}, task, taskSignature, taskKey, key, trusted, accepted};
    }
};

// Without task bytes the task, its signature and its key stay at their starting values, which is
// how the column rows are run.
std::unique_ptr<ReadContainers> readContainers(const dsf::FlightFixture& flight,
                                               const std::optional<dsf::Bytes>& taskBytes)
{
    auto read = std::make_unique<ReadContainers>();
    if (taskBytes) {
        ByteSource input = sourceFromBytes(*taskBytes);
        Md5Context digest;
        md5Init(digest);
        // EXPECT rather than ASSERT, because the fatal assertions of GoogleTest return without a
        // value and so cannot stand in a function that returns a pointer.
        EXPECT_EQ(readTaskContainer(input, read->task, read->taskSignature, read->key, digest, nullptr), DsfStatus::OK);
        // The digest is complete only after the container has been read; the comparand made here
        // is the one the tests later hand to the decision as already accepted.
        digestIntoComparand(read->acceptedTaskComparand, digest);
        NumberArea decrypted{};
        int16_t status = 0;
        EXPECT_EQ(verifyComparand(read->acceptedTaskComparand, decrypted, read->taskSignature, read->key, read->trusted,
                                  status),
                  SignatureVerdict::VALID);
        EXPECT_EQ(prepareAcceptedTask(read->task), EXIT_OK);
        // The key has to be copied before the flight is read, since readFlightTags writes into the
        // same key object. Without the copy the task's key would be lost and a task of another key
        // could not be told apart.
        read->taskKey = read->key;
    }
    const dsf::Bytes flightBytes = dsf::containerBytes(dsf::flightContainer(flight, KEY));
    ByteSource input = sourceFromBytes(flightBytes);
    // The order is fixed: header line, one skipped byte, then tags. Leaving out the skip would
    // make that byte the first tag.
    EXPECT_TRUE(readHeaderLine(input));
    skipHeaderByte(input);
    EXPECT_EQ(readFlightTags(input, read->flight, read->key, FlightBuffer(read->records.get(), FLIGHT_BUFFER_SLOTS)),
              DsfStatus::OK);
    return read;
}

void expectSameDecision(const ConversionDecision& a, const ConversionDecision& b, const std::string& what)
{
    EXPECT_EQ(a.exitCode, b.exitCode) << what;
    EXPECT_EQ(a.writesFile, b.writesFile) << what;
    EXPECT_EQ(a.leavesOutTask, b.leavesOutTask) << what;
    EXPECT_EQ(a.detail, b.detail) << what;
}

// ---- the columns -------------------------------------------------------------------

struct RecordEdit {
    // The edit works on a fresh flightFixture, so rows do not influence each other. The detail is
    // compared as a whole text and is empty where the flight is converted.
    const char* what;
    std::function<void(dsf::FlightFixture&)> edit;
    int exitCode;
    std::string detail;
};

// The lambda captures index and edit by value, because the table outlives the temporaries they are
// passed as. An index past the fixture throws in at(), before the write-back through the unchecked
// operator.
std::function<void(dsf::FlightFixture&)> fixEdit(std::size_t index, const std::function<void(FixRecord&)>& edit)
{
    return [=](dsf::FlightFixture& flight) {
        FixRecord fix = fixView(flight.records.at(index));
        edit(fix);
        flight.records[index] = toRecord(fix);
    };
}

// Records are passed counted from 0 and reported counted from 1: tooWide(5, "Stunde", 100, 2)
// expects "Datensatz 6: Stunde = 100 passt nicht in 2 Spalten."
std::string tooWide(std::size_t record, const char* name, long value, int width)
{
    return "Datensatz " + std::to_string(record + 1) + ": " + name + " = " + std::to_string(value) +
           " passt nicht in " + std::to_string(width) + " Spalten.";
}

TEST(Convertibility, EachColumnsEdgeIsFoundWhereverItsRecordStands)
{
    // The rows come in pairs around a limit. Two columns hold 99 but not 100; five columns hold
    // 32767 and, with the sign counted, -9999, while -10000 needs six. Umlauts in the expected
    // texts are single bytes written as hex escapes, which end at the next letter that is no hex
    // digit.
    const std::vector<RecordEdit> edits = {
        {"hours 99", fixEdit(5, [](FixRecord& f) { f.hours = 99; }), EXIT_OK, ""},
        {"hours 100", fixEdit(5, [](FixRecord& f) { f.hours = 100; }), EXIT_NOT_IN_COLUMNS,
         tooWide(5, "Stunde", 100, 2)},
        {"hours 128 (the high bit)", fixEdit(0, [](FixRecord& f) { f.hours = 128; }), EXIT_NOT_IN_COLUMNS,
         tooWide(0, "Stunde", 128, 2)},
        {"minutes 255", fixEdit(39, [](FixRecord& f) { f.minutes = 255; }), EXIT_NOT_IN_COLUMNS,
         tooWide(39, "Minute", 255, 2)},
        {"seconds 127", fixEdit(7, [](FixRecord& f) { f.seconds = 127; }), EXIT_NOT_IN_COLUMNS,
         tooWide(7, "Sekunde", 127, 2)},
        {"latitude degrees 100 in the photo mark", fixEdit(10, [](FixRecord& f) { f.latDegrees = 100; }),
         EXIT_NOT_IN_COLUMNS, tooWide(10, "Breitengrad", 100, 2)},
        {"longitude degrees 255 and every flag (three digits, the extended form)",
         fixEdit(6, [](FixRecord& f) { f.lonDegrees = 255, f.flags = 0xFF; }), EXIT_OK, ""},
        {"pressure altitude -9999 and 32767",
         fixEdit(8, [](FixRecord& f) { f.pressureAltitude = -9999, f.gpsAltitude = 32767; }), EXIT_OK, ""},
        {"pressure altitude -10000", fixEdit(8, [](FixRecord& f) { f.pressureAltitude = -10000; }), EXIT_NOT_IN_COLUMNS,
         tooWide(8, "Druckh\x94he", -10000, 5)},
        {"GPS altitude -10000", fixEdit(33, [](FixRecord& f) { f.gpsAltitude = -10000; }), EXIT_NOT_IN_COLUMNS,
         tooWide(33, "GPS-H\x94he", -10000, 5)},
        {"pressure altitude -32768 beside a switch", fixEdit(22, [](FixRecord& f) { f.pressureAltitude = -32768; }),
         EXIT_NOT_IN_COLUMNS, tooWide(22, "Druckh\x94he", -32768, 5)},
        {"the first of two",
         [](dsf::FlightFixture& flight) {
             // The later record is edited first, yet the expected text names record 3: the report
             // follows the order of the records, not the order of the edits or the columns.
             fixEdit(30, [](FixRecord& f) { f.seconds = 100; })(flight);
             fixEdit(3, [](FixRecord& f) { f.latDegrees = 200; })(flight);
         },
         EXIT_NOT_IN_COLUMNS, tooWide(3, "Breitengrad", 200, 2)},
        {"a record of kind 3 ends what is looked at",
         [](dsf::FlightFixture& flight) {
             // Record 13 is too wide but stands behind the record that ends the flight, so it must
             // not be reported.
             flight.records[12] = dsf::recordOfKind(3);
             fixEdit(13, [](FixRecord& f) { f.hours = 100; })(flight);
         },
         EXIT_OK, ""},
        {"so does a kind of 256",
         [](dsf::FlightFixture& flight) {
             // The low byte of 256 is zero, so a kind judged by that byte alone would be taken for
             // 0 and the bad hours in record 13 would be found.
             flight.records[12] = dsf::recordOfKind(256);
             fixEdit(13, [](FixRecord& f) { f.hours = 100; })(flight);
         },
         EXIT_OK, ""},
        {"a switch stamp of 100",
         [](dsf::FlightFixture& flight) { flight.records[21] = dsf::switchEvent(SWITCH_ON, 10, 21, 0, 4, 100, 6); },
         EXIT_NOT_IN_COLUMNS, "Datensatz 22: Stempel 2 = 100 passt nicht in 2 Spalten."},
        {"a switch state 2", [](dsf::FlightFixture& flight) { flight.records[20] = dsf::switchEvent(2, 10, 20, 0); },
         EXIT_UNKNOWN_RECORD_KIND, "Datensatz 21: ein Schaltdatensatz mit dem Zustand 2, weder ein (1) noch aus (0)."},
        {"older form: the EON flag",
         [](dsf::FlightFixture& flight) {
             // A container version of 256 selects the older form; the same flag in the default
             // fixture's form is accepted, as the row with flags 0xFF shows.
             flight.containerVersion = 256;
             fixEdit(25, [](FixRecord& f) { f.flags |= FLAG_EON; })(flight);
         },
         EXIT_FLIGHT_NOT_CHECKABLE, "Datensatz 26: das EON-Kennzeichen tragen die B-Zeilen der \x84lteren Form nicht."},
        {"older form: every other flag",
         [](dsf::FlightFixture& flight) {
             flight.containerVersion = 256;
             // 0xF7 sets all eight bits except 0x08, the one the row above refuses.
             fixEdit(25, [](FixRecord& f) { f.flags = 0xF7; })(flight);
         },
         EXIT_OK, ""},
    };
    for (const RecordEdit& row : edits) {
        dsf::FlightFixture flight = flightFixture();
        row.edit(flight);
        const auto read = readContainers(flight, std::nullopt);
        const ConversionDecision decision = decideConversion(read->facts(nullptr), Language::GERMAN);
        EXPECT_EQ(decision.exitCode, row.exitCode) << row.what << "\n" << decision.detail;
        EXPECT_EQ(decision.detail, row.detail) << row.what;
    }
}

// ---- the task read back ------------------------------------------------------------

struct TaskRow {
    // The flight has a default, so a row names one only where it differs from the usual fixture.
    const char* what;
    dsf::Bytes task;
    int exitCode;
    dsf::FlightFixture flight = flightFixture();
};

// The edit is made before the container is built, so the signature covers the edited block. The
// task thus passes readContainers, and a refusal comes from the decision alone.
dsf::Bytes taskBytes(const std::function<void(TaskBlock&)>& edit, const dsf::TestKey& key = KEY)
{
    TaskBlock block = dsf::taskBlock(sampleTask());
    edit(block);
    return dsf::containerBytes(dsf::taskContainer(block, key));
}

std::vector<TaskRow> taskRows()
{
    dsf::FlightFixture older = flightFixture();
    older.containerVersion = 256;
    // All rows but the last are signed with KEY. The firmware word 0x020A is 10.2, with 10 in the
    // low byte and 2 in the high byte.
    return {
        {"the sample task", taskBytes([](TaskBlock&) {}), EXIT_OK},
        {"firmware 10.2", taskBytes([](TaskBlock& b) { b.firmwareVersion = 0x020A; }), EXIT_OK},
        {"seconds 60", taskBytes([](TaskBlock& b) {
             // The latitude reads 50 degrees, 45 minutes and 60 seconds, one more than a seconds
             // field normally reaches.
             dsf::setSlot(b, SLOT_TURNPOINT, dsf::pointSlotText({"TP1", "504560N", "0060701E"}));
         }),
         EXIT_TASK_NOT_CHECKABLE},
        {"byte 943 not zero", taskBytes([](TaskBlock& b) { b.fill = 1; }), EXIT_TASK_NOT_CHECKABLE},
        {"a zero byte inside a text slot", taskBytes([](TaskBlock& b) { b.slots[SLOT_PILOT][3] = '\0'; }),
         EXIT_TASK_NOT_CHECKABLE},
        {"the older layout", dsf::containerBytes(dsf::oldTaskContainer(dsf::oldTaskBlock(sampleTask()), KEY)),
         EXIT_TASK_NOT_CHECKABLE},
        {"a task with an older-form flight", taskBytes([](TaskBlock&) {}), EXIT_TASK_NOT_CHECKABLE, older},
        {"a task of another key", taskBytes([](TaskBlock&) {}, OTHER_KEY), EXIT_TASK_OF_ANOTHER_FLIGHT},
    };
}

TEST(Convertibility, TheTaskCheckLeftOutDecidesAsTheCheckInFull)
{
    for (const TaskRow& row : taskRows()) {
        const auto read = readContainers(row.flight, row.task);
        // This call may take the short way, while the null comparand below forces the full check;
        // both must agree in exit code, file, task and text.
        const ConversionDecision shortened =
            decideConversion(read->facts(&read->acceptedTaskComparand), Language::GERMAN);
        EXPECT_EQ(shortened.exitCode, row.exitCode) << row.what << "\n" << shortened.detail;
        expectSameDecision(shortened, decideConversion(read->facts(nullptr), Language::GERMAN), row.what);
        // A comparand that the lines do not give back leaves the check in full.
        const NumberArea another{};
        expectSameDecision(shortened, decideConversion(read->facts(&another), Language::GERMAN), row.what);
    }
}

// The accepted check is not made again: with no key trusted any more, the task whose lines
// give back the accepted comparand still passes, and one whose lines do not cannot.
TEST(Convertibility, OnlyTheAcceptedChecksComparandSkipsTheExponentiation)
{
    for (const TaskRow& row : taskRows()) {
        auto read = readContainers(row.flight, row.task);
        // The keys are removed only now, because readContainers itself needs them to find the
        // task's signature valid.
        read->trusted.clear();
        const ConversionDecision decision =
            decideConversion(read->facts(&read->acceptedTaskComparand), Language::GERMAN);
        // The refused rows must keep their exit codes too, so neither the unreadable tasks nor the
        // task of another key may depend on the trusted list.
        EXPECT_EQ(decision.exitCode, row.exitCode) << row.what << "\n" << decision.detail;
        // Only accepted tasks can show the difference: the same facts without the comparand lead
        // to the full check, which fails for want of a trusted key.
        if (row.exitCode == EXIT_OK) {
            EXPECT_EQ(decideConversion(read->facts(nullptr), Language::GERMAN).exitCode, EXIT_TASK_NOT_CHECKABLE)
                << row.what;
        }
    }
}

}  // namespace
