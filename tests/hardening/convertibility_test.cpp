// Whatever logtrans converts with exit code 0, logverif passes: one row for each kind of
// genuinely signed container whose data the IGC lines cannot carry as signed, with what
// logtrans decides for it (convertibility.h), the line that names why, and what logverif
// then says of the file written. The rows run in-process; a few run the programs too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "samples.h"

namespace {

// A second key that the tests trust as well as SAMPLE_KEY. A task signed with it passes the
// signature check, so what is left to decide is whether flight and task share one key.
constexpr const char* OTHER_KEY = "test512-e3";

// What one conversion gets: whole container files as bytes, already signed. The rows build these
// with the helpers below, and the same bytes go to the in-process runs and into the files the
// programs read.
struct Inputs {
    Bytes flight;
    // std::nullopt stands for "no task file", which differs from an empty one: the program tests
    // then write no file under TASK_NAME.
    std::optional<Bytes> task;
};

const dsf::TestKey& sampleKey() { return dsf::testKey(SAMPLE_KEY); }

// Signing comes last: the container is made from the fixture as it stands, so a field changed
// beforehand is covered by the signature. Changing the returned bytes instead would break the
// signature, and the row would test that rather than convertibility.
Bytes flightBytes(const dsf::FlightFixture& flight, const dsf::TestKey& key = sampleKey())
{
    return dsf::containerBytes(dsf::flightContainer(flight, key));
}

Bytes taskBytes(const TaskBlock& block, const dsf::TestKey& key = sampleKey())
{
    return dsf::containerBytes(dsf::taskContainer(block, key));
}

// The sample flight with one change, signed as changed, without a task.
Inputs flightWith(const std::function<void(dsf::FlightFixture&)>& change)
{
    // A copy of the sample, so the rows do not influence each other.
    dsf::FlightFixture flight = sampleFlightFixture();
    change(flight);
    return {flightBytes(flight), std::nullopt};
}

// The starting point for the version 256 rows. flightWith always begins with the sample as it is,
// so rows that need the older form change this fixture themselves and build their Inputs by hand.
dsf::FlightFixture olderFormFlight()
{
    dsf::FlightFixture flight = sampleFlightFixture();
    toOlderForm(flight);
    return flight;
}

// A fix view change of sample record `index`.
std::function<void(dsf::FlightFixture&)> fixChange(std::size_t index, const std::function<void(FixRecord&)>& change)
{
    // Captures by value, because the returned function outlives the arguments it was made from.
    // The index counts from 0 while the messages count records from 1: fixChange(1, ...) leads to
    // "Datensatz 2".
    return [=](dsf::FlightFixture& flight) {
        // The view is a separate object, so the change has to be written back two lines down. at()
        // throws for an index past the end, before the unchecked write there is reached.
        FixRecord fix = fixView(flight.records.at(index));
        change(fix);
        flight.records[index] = toRecord(fix);
    };
}

// The counterpart of fixChange for switch records. The caller has to pick an index that holds the
// right kind: the rows use 0 and 4 here, and 1, 2 and 3 for fixes.
std::function<void(dsf::FlightFixture&)> switchChange(std::size_t index,
                                                      const std::function<void(SwitchRecord&)>& change)
{
    return [=](dsf::FlightFixture& flight) {
        SwitchRecord event = switchView(flight.records.at(index));
        change(event);
        flight.records[index] = toRecord(event);
    };
}

// The sample flight with the sample task, its block changed and signed as changed.
Inputs taskWith(const std::function<void(TaskBlock&)>& change, const dsf::FlightFixture& flight = sampleFlightFixture())
{
    // The change is applied to the finished block, not to the fixture, so a row can reach single
    // bytes such as the fill byte or a slot's terminator. taskBytes signs afterwards.
    TaskBlock block = dsf::taskBlock(sampleTaskFixture());
    change(block);
    return {flightBytes(flight), taskBytes(block)};
}

// For changes that are easier to state before the block is laid out, such as leaving a turn point
// vacant. The flight is the unchanged sample, so whatever the converter objects to comes from the
// task.
Inputs taskFixtureWith(const std::function<void(dsf::TaskFixture&)>& change)
{
    dsf::TaskFixture task = sampleTaskFixture();
    change(task);
    return {flightBytes(sampleFlightFixture()), taskBytes(dsf::taskBlock(task))};
}

void setPoint(TaskBlock& block, int slot, const dsf::PointText& point)
{
    // Name and both coordinates are formatted into one slot text. The row for a named point with
    // blank coordinates calls setSlot directly instead, with the bare name.
    dsf::setSlot(block, slot, dsf::pointSlotText(point));
}

// Two task blocks in one container, the signature over both as the converter digests them.
Inputs twoTaskBlocks()
{
    const TaskBlock first = dsf::taskBlock(sampleTaskFixture());
    dsf::TaskFixture changed = sampleTaskFixture();
    // Another pilot makes the two blocks differ, so the second is not a mere repetition of the
    // first.
    changed.pilot = "Erika Mustermann";
    const TaskBlock second = dsf::taskBlock(changed);
    // The digest runs over the first block's bytes followed directly by the second's. The items
    // below must stand in the same order, or the signature would no longer belong to the container
    // and the row would fail for that reason.
    Bytes both = dsf::bytesOf(first);
    const Bytes secondBytes = dsf::bytesOf(second);
    both.insert(both.end(), secondBytes.begin(), secondBytes.end());
    dsf::Container task;
    task.items = {dsf::taskBlockItem(first), dsf::taskBlockItem(second),
                  dsf::signatureItem(dsf::signDigest(dsf::md5Of(both), sampleKey()), sampleKey().bits)};
    // The key items follow the signature. They are moved out of the list made for this loop, which
    // nothing else uses.
    for (dsf::Item& item : dsf::keyItems(sampleKey())) task.items.push_back(std::move(item));
    return {flightBytes(sampleFlightFixture()), dsf::containerBytes(task)};
}

// One row of the table. The code and the detail are compared exactly, so rewording a message of
// the converter means changing its row here.
struct Kind {
    const char* what;
    // A function rather than ready bytes: the containers are built and signed when a test reaches
    // the row, and anew for each test that walks the table.
    std::function<Inputs()> inputs;
    int exitCode;        // logtrans
    // Without a newline at the end. Where two things are wrong, both lines stand here with a
    // newline between them.
    std::string detail;  // the line that names why; empty with exit code 0
    // logverif on the file written, when it is not what the code says (verifierCodeFor).
    std::optional<int> verifierCode = std::nullopt;
};

// The part shared by several rows, which put the field's name in front. The literal is split after
// \x81 because a hex escape takes all hex digits that follow: "\x81ck" would be read as \x81c and
// then k.
const std::string COORDINATES_DO_NOT_COME_BACK =
    "der Flugaufgabe: die Koordinaten kommen aus der C-Zeile nicht so zur\x81"
    "ck, wie sie signiert sind.";
// Used by the row with a stale task alone and by the row that combines it with a wrong datum. No
// split is needed here, as r is not a hex digit.
const std::string ANOTHER_DAY = "Die Flugaufgabe ist f\x81r den 16.07.2001, die Flugdaten sind vom 17.07.2001.";

std::vector<Kind> kinds()
{
    // Many limits are held from both sides: serial number 99999 passes and 100000 does not,
    // altitude -9999 passes and -10000 does not, since the minus sign takes a column. The year has
    // two digits in the file: 95 is read as 1995 and 94 as 2094, so 1995 to 2094 come back, while
    // 1980 returns as 2080 and 2095 as 1995.
    return {
        // ---- the flight data
        {"datum byte 0", [] { return flightWith([](auto& f) { f.gpsDatum = 0; }); }, EXIT_FLIGHT_NOT_CHECKABLE,
         "Das GPS-Datum der Flugdaten ist 0, die IGC-Datei nennt immer 100 (WGS-84)."},
        {"datum byte 101", [] { return flightWith([](auto& f) { f.gpsDatum = 101; }); }, EXIT_FLIGHT_NOT_CHECKABLE,
         "Das GPS-Datum der Flugdaten ist 101, die IGC-Datei nennt immer 100 (WGS-84)."},
        {"14-byte records in version 257", [] { return flightWith([](auto& f) { f.recordSize = 14; }); },
         EXIT_FLIGHT_NOT_CHECKABLE,
         "Die Datens\x84tze sind 14 Byte lang, die IGC-Datei der Version 257 tr\x84gt 16 Byte je Datensatz."},
        {"16-byte records in version 256",
         [] {
             dsf::FlightFixture flight = olderFormFlight();
             // The version stays 256, so the size now contradicts it. The row before has the
             // opposite mismatch, 14 bytes in version 257.
             flight.recordSize = 16;
             return Inputs{flightBytes(flight), std::nullopt};
         },
         EXIT_FLIGHT_NOT_CHECKABLE,
         "Die Datens\x84tze sind 16 Byte lang, die IGC-Datei der Version 256 tr\x84gt 14 Byte je Datensatz."},
        {"EON flag in an older-form record",
         [] {
             dsf::FlightFixture flight = olderFormFlight();
             // fixChange returns a function, which is called at once on the local fixture. The
             // flag is added with |= so that the record's other flags stay as they were.
             fixChange(1, [](FixRecord& f) { f.flags |= FLAG_EON; })(flight);
             return Inputs{flightBytes(flight), std::nullopt};
         },
         EXIT_FLIGHT_NOT_CHECKABLE, "Datensatz 2: das EON-Kennzeichen tragen die B-Zeilen der \x84lteren Form nicht."},
        {"switch state 5", [] { return flightWith(switchChange(0, [](SwitchRecord& s) { s.switchState = 5; })); },
         EXIT_UNKNOWN_RECORD_KIND, "Datensatz 1: ein Schaltdatensatz mit dem Zustand 5, weder ein (1) noch aus (0)."},
        {"byte 9 of a switch record not zero",
         [] { return flightWith(switchChange(4, [](SwitchRecord& s) { s.unused[0] = 1; })); },
         EXIT_FLIGHT_NOT_CHECKABLE,
         "Datensatz 5: Byte 9 bis 15 des Schaltdatensatzes stehen in keiner Zeile und sind nicht 0."},
        {"year 1980 (a clock reset)", [] { return flightWith([](auto& f) { f.flightDate.year = 1980; }); },
         EXIT_FLIGHT_NOT_CHECKABLE,
         "Das Flugdatum hat das Jahr 1980; die IGC-Datei tr\x84gt es zweistellig, logverif liest 2080."},
        {"year 2095", [] { return flightWith([](auto& f) { f.flightDate.year = 2095; }); }, EXIT_FLIGHT_NOT_CHECKABLE,
         "Das Flugdatum hat das Jahr 2095; die IGC-Datei tr\x84gt es zweistellig, logverif liest 1995."},
        {"year 1995", [] { return flightWith([](auto& f) { f.flightDate.year = 1995; }); }, EXIT_OK, ""},
        {"year 2094", [] { return flightWith([](auto& f) { f.flightDate.year = 2094; }); }, EXIT_OK, ""},
        {"day 100", [] { return flightWith([](auto& f) { f.flightDate.day = 100; }); }, EXIT_NOT_IN_COLUMNS,
         "Flugdatum: Tag = 100 passt nicht in 2 Spalten."},
        {"month 100", [] { return flightWith([](auto& f) { f.flightDate.month = 100; }); }, EXIT_NOT_IN_COLUMNS,
         "Flugdatum: Monat = 100 passt nicht in 2 Spalten."},
        {"serial number 100000", [] { return flightWith([](auto& f) { f.serialNumber = 100000; }); },
         EXIT_NOT_IN_COLUMNS, "Seriennummer = 100000 passt nicht in 5 Spalten."},
        {"serial number -10000", [] { return flightWith([](auto& f) { f.serialNumber = -10000; }); },
         EXIT_NOT_IN_COLUMNS, "Seriennummer = -10000 passt nicht in 5 Spalten."},
        {"serial number 99999", [] { return flightWith([](auto& f) { f.serialNumber = 99999; }); }, EXIT_OK, ""},
        {"serial number -9999", [] { return flightWith([](auto& f) { f.serialNumber = -9999; }); }, EXIT_OK, ""},
        {"fix hour 100", [] { return flightWith(fixChange(1, [](FixRecord& f) { f.hours = 100; })); },
         EXIT_NOT_IN_COLUMNS, "Datensatz 2: Stunde = 100 passt nicht in 2 Spalten."},
        {"photo mark seconds 100", [] { return flightWith(fixChange(2, [](FixRecord& f) { f.seconds = 100; })); },
         EXIT_NOT_IN_COLUMNS, "Datensatz 3: Sekunde = 100 passt nicht in 2 Spalten."},
        {"latitude degrees 100", [] { return flightWith(fixChange(1, [](FixRecord& f) { f.latDegrees = 100; })); },
         EXIT_NOT_IN_COLUMNS, "Datensatz 2: Breitengrad = 100 passt nicht in 2 Spalten."},
        {"pressure altitude -10000",
         [] { return flightWith(fixChange(3, [](FixRecord& f) { f.pressureAltitude = -10000; })); },
         EXIT_NOT_IN_COLUMNS, "Datensatz 4: Druckh\x94he = -10000 passt nicht in 5 Spalten."},
        {"GPS altitude -10000", [] { return flightWith(fixChange(3, [](FixRecord& f) { f.gpsAltitude = -10000; })); },
         EXIT_NOT_IN_COLUMNS, "Datensatz 4: GPS-H\x94he = -10000 passt nicht in 5 Spalten."},
        {"altitudes -9999",
         [] { return flightWith(fixChange(3, [](FixRecord& f) { f.pressureAltitude = f.gpsAltitude = -9999; })); },
         EXIT_OK, ""},
        {"switch stamp 100", [] { return flightWith(switchChange(0, [](SwitchRecord& s) { s.switchStamp1 = 100; })); },
         EXIT_NOT_IN_COLUMNS, "Datensatz 1: Stempel 1 = 100 passt nicht in 2 Spalten."},
        {"switch event hour 100",
         [] { return flightWith(switchChange(4, [](SwitchRecord& s) { s.eventHours = 100; })); }, EXIT_NOT_IN_COLUMNS,
         "Datensatz 5: Stunde = 100 passt nicht in 2 Spalten."},
        {"a key of 1024 bits",
         [] {
             // This key is in the trusted list as well, so the conversion gets as far as judging
             // its length. The 512 bits left in the file match no trusted key, so the verifier
             // fails earlier than with a changed flight, and the row has to name its own verifier
             // code.
             const dsf::TestKey& wide = dsf::testKey("test1024-e65537");
             return Inputs{flightBytes(sampleFlightFixture(), wide), std::nullopt};
         },
         EXIT_FLIGHT_NOT_CHECKABLE, "Der Schl\x81ssel hat 1024 Bit, die IGC-Datei tr\x84gt nur seine ersten 512 Bit.",
         // The key the file carries, cut to 512 bits, is not the trusted one.
         EXIT_CANNOT_DECRYPT},

        // ---- the task
        {"a vacant slot between turn points",
         [] {
             return taskFixtureWith([](dsf::TaskFixture& t) {
                 // The gap counts because a point follows it. Written without gaps, Bielefeld
                 // would come back as turn point 2 although it was signed as turn point 3.
                 t.turnPoints = {dsf::PointText{"Porta", "521422N", "0085418E"}, std::nullopt,
                                 dsf::PointText{"Bielefeld", "520100N", "0083200E"}};
             });
         },
         EXIT_TASK_NOT_CHECKABLE,
         "Feld \"Wendepunkt 2\" der Flugaufgabe: es ist frei, ein sp\x84terer Wendepunkt nicht; die C-Zeilen "
         "f\x81hren die Wendepunkte ohne L\x81"
         "cke."},
        {"the older 408-byte layout",
         [] {
             // The 408-byte layout has its own block and container builders, so this row cannot go
             // through taskWith, which changes a block of the newer form.
             const dsf::Container task = dsf::oldTaskContainer(dsf::oldTaskBlock(sampleTaskFixture()), sampleKey());
             return Inputs{flightBytes(sampleFlightFixture()), dsf::containerBytes(task)};
         },
         EXIT_TASK_NOT_CHECKABLE,
         "Die Flugaufgabe hat die \x84ltere Form von 408 Byte; signiert ist diese, die IGC-Datei tr\x84gt die Form "
         "von 956 Byte."},
        {"a task with an older-form flight", [] { return taskWith([](TaskBlock&) {}, olderFormFlight()); },
         EXIT_TASK_NOT_CHECKABLE,
         "Die Flugdaten haben die \x84ltere Form (Version bis 256): ihre IGC-Datei tr\x84gt die Texte der "
         "Flugaufgabe nicht."},
        {"firmware 10.2 (the major number read whole)",
         [] { return taskWith([](TaskBlock& b) { b.firmwareVersion = 0x020A; }); }, EXIT_OK, ""},
        {"firmware 123.0", [] { return taskWith([](TaskBlock& b) { b.firmwareVersion = 123; }); }, EXIT_OK, ""},
        {"a task of another day (a stale task file)",
         [] { return taskWith([](TaskBlock& b) { b.flightDate.day = 16; }); }, EXIT_TASK_OF_ANOTHER_FLIGHT,
         ANOTHER_DAY},
        {"a task of another recorder", [] { return taskWith([](TaskBlock& b) { b.serialNumber = 4712; }); },
         EXIT_TASK_OF_ANOTHER_FLIGHT, "Die Flugaufgabe ist f\x81r die SN 4712, die Flugdaten sind von der SN 4711."},
        {"a task signed by another trusted key",
         [] {
             // Flight and task are both unchanged samples and agree in date and serial number. The
             // key is the one difference, so nothing else can lead to the code expected here.
             return Inputs{flightBytes(sampleFlightFixture()),
                           taskBytes(dsf::taskBlock(sampleTaskFixture()), dsf::testKey(OTHER_KEY))};
         },
         EXIT_TASK_OF_ANOTHER_FLIGHT, "Die Flugaufgabe ist mit einem anderen Schl\x81ssel signiert als die Flugdaten."},
        {"byte 943 not zero", [] { return taskWith([](TaskBlock& b) { b.fill = 1; }); }, EXIT_TASK_NOT_CHECKABLE,
         "Byte 943 der Flugaufgabe ist nicht 0."},
        {"two task blocks in one container", twoTaskBlocks, EXIT_TASK_NOT_CHECKABLE,
         "Die Datei der Flugaufgabe h\x84lt 2 Aufgabenbl\x94"
         "cke; signiert sind alle, die IGC-Datei tr\x84gt h\x94"
         "chstens einen."},
        {"a takeoff without a name",
         [] { return taskWith([](TaskBlock& b) {
                  // An empty name with valid coordinates comes back as signed. It is the reverse
                  // case, a name without coordinates, that cannot be checked.
                  setPoint(b, SLOT_TAKEOFF, {"", "515602N", "0083940E"});
              }); }, EXIT_OK,
         ""},
        {"a turn point without a name",
         [] { return taskWith([](TaskBlock& b) {
                  setPoint(b, SLOT_TURNPOINT, {"", "521422N", "0085418E"});
              }); },
         EXIT_OK, ""},
        {"a name starting with two blanks",
         [] { return taskWith([](TaskBlock& b) {
                  // The two leading blanks are signed text. The row expects them to survive the
                  // way through the C line, so trimming the name on either side would make the
                  // verifier report a changed task.
                  setPoint(b, SLOT_TURNPOINT, {"  Porta", "521422N", "0085418E"});
              }); },
         EXIT_OK, ""},
        {"a named point with blank coordinates",
         [] { return taskWith([](TaskBlock& b) { dsf::setSlot(b, SLOT_TURNPOINT, "Porta"); }); },
         EXIT_TASK_NOT_CHECKABLE, "Feld \"Wendepunkt 1\" " + COORDINATES_DO_NOT_COME_BACK},
        {"seconds 60",
         [] { return taskWith([](TaskBlock& b) {
                  // 14 minutes 60 seconds is the same place as 15 minutes 0 seconds, but the
                  // signature covers the characters. A place that comes back as 521500N is not the
                  // signed 521460N.
                  setPoint(b, SLOT_TURNPOINT, {"Porta", "521460N", "0085418E"});
              }); },
         EXIT_TASK_NOT_CHECKABLE, "Feld \"Wendepunkt 1\" " + COORDINATES_DO_NOT_COME_BACK},
        {"minutes 66",
         [] { return taskWith([](TaskBlock& b) {
                  // Together with the next row this fixes the limit between 65 and 66 minutes, not
                  // at 59. What counts is whether the signed digits come back, not whether they
                  // make a proper angle.
                  setPoint(b, SLOT_FINISH, {"Ziel", "516602N", "0083940E"});
              }); },
         EXIT_TASK_NOT_CHECKABLE, "Feld \"Zielpunkt\" " + COORDINATES_DO_NOT_COME_BACK},
        {"minutes 65",
         [] { return taskWith([](TaskBlock& b) {
                  setPoint(b, SLOT_FINISH, {"Ziel", "516500N", "0083940E"});
              }); },
         EXIT_OK, ""},
        {"longitude degrees 256",
         [] { return taskWith([](TaskBlock& b) {
                  // The same kind of pair for longitude: 256 degrees does not come back and 255
                  // does, though both lie beyond 180.
                  setPoint(b, SLOT_START, {"Abflug", "515700N", "2560000E"});
              }); },
         EXIT_TASK_NOT_CHECKABLE, "Feld \"Abflugpunkt\" " + COORDINATES_DO_NOT_COME_BACK},
        {"longitude degrees 255",
         [] { return taskWith([](TaskBlock& b) {
                  setPoint(b, SLOT_START, {"Abflug", "515700N", "2550000E"});
              }); },
         EXIT_OK, ""},
        {"a zero byte inside a text slot", [] { return taskWith([](TaskBlock& b) { b.slots[SLOT_PILOT][4] = '\0'; }); },
         EXIT_TASK_NOT_CHECKABLE, "Feld \"Pilot\" der Flugaufgabe: ein Nullbyte steht mitten im Text."},
        {"a text slot's terminator not zero",
         [] { return taskWith([](TaskBlock& b) { b.slots[SLOT_GLIDER_TYPE][SLOT_TEXT_LENGTH] = 'X'; }); },
         EXIT_TASK_NOT_CHECKABLE, "Feld \"Flugzeugtyp\" der Flugaufgabe: es endet nicht mit einem Nullbyte."},
        {"a point's character 20 not blank",
         [] { return taskWith([](TaskBlock& b) { b.slots[SLOT_TAKEOFF][POINT_NAME_LENGTH] = '-'; }); },
         EXIT_TASK_NOT_CHECKABLE,
         "Feld \"Startort\" der Flugaufgabe: Zeichen 21 zwischen Name und Breite ist kein Leerzeichen."},

        // ---- both: the file cannot be checked, and the task of another day is left out
        {"datum byte 0 with a task of another day",
         [] {
             dsf::FlightFixture flight = sampleFlightFixture();
             // Two findings at once. The flight's code wins, so the exit code no longer tells that
             // the task was dropped, and the detail has to say so in an added sentence.
             flight.gpsDatum = 0;
             return taskWith([](TaskBlock& b) { b.flightDate.day = 16; }, flight);
         },
         EXIT_FLIGHT_NOT_CHECKABLE,
         "Das GPS-Datum der Flugdaten ist 0, die IGC-Datei nennt immer 100 (WGS-84).\n" + ANOTHER_DAY +
             " Sie ist nicht in der IGC-Datei."},
    };
}

// What logverif says of the file logtrans wrote under each code.
int verifierCodeFor(int converterCode)
{
    // EXIT_TASK_OF_ANOTHER_FLIGHT falls under the default: the foreign task is left out, and the
    // flight that remains verifies. Refusals would land there too, but the test skips them before
    // asking, as they leave no file to verify.
    switch (converterCode) {
        case EXIT_FLIGHT_NOT_CHECKABLE: return EXIT_FLIGHT_CHANGED;
        case EXIT_TASK_NOT_CHECKABLE: return EXIT_TASK_CHANGED;
        default: return EXIT_OK;
    }
}

// The codes under which the converter still delivers a file, even one that will not verify. With
// any other code in the table the text must be empty. A new code that writes a file has to be
// added here, or its row fails.
bool writesFile(int converterCode)
{
    return converterCode == EXIT_OK || converterCode == EXIT_FLIGHT_NOT_CHECKABLE ||
           converterCode == EXIT_TASK_NOT_CHECKABLE || converterCode == EXIT_TASK_OF_ANOTHER_FLIGHT;
}

bool hasTaskRecords(const std::string& igc)
{
    // The line end in front ties the match to the start of a line, so a C inside a text does not
    // count. The very first line is therefore not looked at.
    return igc.find("\r\nC") != std::string::npos || igc.find("\r\nHFPLT") != std::string::npos;
}

// Trusts the 1024-bit key as well, for the row that uses it. The folders of the program tests list
// two keys, since no row there needs the third.
void trustBothTestKeys() { trustKeysInProcess(trustedKeysText({SAMPLE_KEY, OTHER_KEY, "test1024-e65537"})); }

TEST(Convertibility, EachKindEndsAsDecidedAndWhatIsPassedVerifies)
{
    trustBothTestKeys();
    for (const Kind& kind : kinds()) {
        const Inputs inputs = kind.inputs();
        const ConversionOutcome converted = convertInProcess(inputs.flight, inputs.task);
        EXPECT_EQ(converted.exitCode, kind.exitCode) << kind.what << "\n" << converted.detail;
        EXPECT_EQ(converted.detail, kind.detail) << kind.what;
        // Decided by the code the table expects, not by the one returned, so a wrong code does not
        // change which checks a row gets.
        if (!writesFile(kind.exitCode)) {
            EXPECT_TRUE(converted.igcText.empty()) << kind.what;
            continue;
        }
        // Stops the whole test, not just this row, since there would be nothing to verify.
        ASSERT_FALSE(converted.igcText.empty()) << kind.what;
        // A row's own verifier code goes first, otherwise the converter's code decides. For
        // "seconds 60" that turns EXIT_TASK_NOT_CHECKABLE into EXIT_TASK_CHANGED.
        EXPECT_EQ(verifyInProcess(converted.igcText), kind.verifierCode.value_or(verifierCodeFor(kind.exitCode)))
            << kind.what;
        // A dropped task shows in one of two ways: by its own exit code, or by the sentence in the
        // detail when the flight's code has taken precedence, as for datum byte 0 with a task of
        // another day.
        const bool taskLeftOut = kind.detail.find("Sie ist nicht in der IGC-Datei.") != std::string::npos ||
                                 kind.exitCode == EXIT_TASK_OF_ANOTHER_FLIGHT;
        if (taskLeftOut) {
            EXPECT_FALSE(hasTaskRecords(converted.igcText)) << kind.what;
        }
    }
}

// A task that is not this flight's is left out as if there were no task file: the file is
// byte for byte the one converted without it.
TEST(Convertibility, ATaskOfAnotherFlightLeavesTheFileAsWithoutATaskFile)
{
    trustBothTestKeys();
    TaskBlock stale = dsf::taskBlock(sampleTaskFixture());
    // Day and month still agree with the flight of 17.07.2001, so this also shows that the year is
    // compared. The table's row for another day changes the day alone.
    stale.flightDate.year = 2000;
    const ConversionOutcome converted = convertInProcess(sampleFlight(), taskBytes(stale));
    EXPECT_EQ(converted.exitCode, EXIT_TASK_OF_ANOTHER_FLIGHT);
    EXPECT_EQ(converted.igcText, sampleIgcWithoutTask());
}

// ---- in English --------------------------------------------------------------------

// The runs of digits of a text, in their order.
std::vector<std::string> numbersIn(const std::string& text)
{
    // Kept as text, so the 07 of 16.07.2001 is not shortened to 7. A minus sign is no digit:
    // -10000 gives "10000".
    std::vector<std::string> numbers;
    std::string digits;
    // The blank added at the end closes a number that the text ends with, which would otherwise
    // never be stored. "Datensatz 2: Stunde = 100" gives "2" and "100".
    for (const char c : text + " ") {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (!digits.empty()) {
            numbers.push_back(std::move(digits));
            // Needed after the move, which leaves the string in a valid but unspecified state.
            digits.clear();
        }
    }
    return numbers;
}

bool isAscii(const std::string& text)
{
    // The cast matters where char is signed: there \x81 is negative and would pass as less than
    // 0x80.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// With --lang=en every kind ends as in German, with its lines in English: no code page 437
// letter, none of the German words, and the same numbers in the same order.
TEST(Convertibility, EachKindsLinesAreEnglishWithTheSameNumbers)
{
    trustBothTestKeys();
    // Fragments are enough. "Schl" ends before the umlaut of Schl\x81ssel, and " ist " has its
    // blanks so that it does not match inside an English word such as "list".
    const char* const germanWords[] = {"Datensatz", "Flug", "Feld", "Datei", "Spalten", "Schl", "nicht", " ist "};
    for (const Kind& kind : kinds()) {
        // Rows that convert with exit code 0 have no lines to translate.
        if (kind.detail.empty()) continue;
        const Inputs inputs = kind.inputs();
        // Both runs get the same bytes, so language is the one thing that differs between them.
        const ConversionOutcome german = convertInProcess(inputs.flight, inputs.task);
        const ConversionOutcome english = convertInProcess(inputs.flight, inputs.task, Language::ENGLISH);
        EXPECT_EQ(english.exitCode, kind.exitCode) << kind.what;
        // The language concerns the messages, never the file written.
        EXPECT_EQ(english.igcText, german.igcText) << kind.what;
        EXPECT_TRUE(isAscii(english.detail)) << kind.what << "\n" << english.detail;
        for (const char* word : germanWords) {
            EXPECT_EQ(english.detail.find(word), std::string::npos) << kind.what << ": " << word;
        }
        // This binds the translations: an English sentence must name its numbers in the order of
        // the German one, for example record, value, columns.
        EXPECT_EQ(numbersIn(english.detail), numbersIn(german.detail)) << kind.what << "\n" << english.detail;
        // Keeps two findings on two lines in English as well.
        EXPECT_EQ(std::count(english.detail.begin(), english.detail.end(), '\n'),
                  std::count(german.detail.begin(), german.detail.end(), '\n'))
            << kind.what;
    }
}

// ---- the programs themselves -------------------------------------------------------

struct ProgramRow {
    const char* what;
    // Ready containers, not functions as in Kind: they are all built when the table is, before the
    // first program runs.
    Inputs inputs;
    int converterCode;
    int verifierCode;  // of the file written
};

TEST(Convertibility, TheProgramsEndAsTheRunsInProcess)
{
    trustBothTestKeys();
    // One row for each code under which a file is written, as the loop reads the output and
    // verifies it. Firmware 0x020A has the major number 10 in its low byte and the minor number 2
    // in its high byte.
    const ProgramRow rows[] = {
        {"year 1980", flightWith([](auto& f) { f.flightDate.year = 1980; }), EXIT_FLIGHT_NOT_CHECKABLE,
         EXIT_FLIGHT_CHANGED},
        {"seconds 60", taskWith([](TaskBlock& b) {
             setPoint(b, SLOT_TURNPOINT, {"Porta", "521460N", "0085418E"});
         }),
         EXIT_TASK_NOT_CHECKABLE, EXIT_TASK_CHANGED},
        {"a task of another day", taskWith([](TaskBlock& b) { b.flightDate.day = 16; }), EXIT_TASK_OF_ANOTHER_FLIGHT,
         EXIT_OK},
        {"firmware 10.2", taskWith([](TaskBlock& b) { b.firmwareVersion = 0x020A; }), EXIT_OK, EXIT_OK},
    };
    for (const ProgramRow& row : rows) {
        // A new folder for each row, so neither a task file nor an output of the row before can be
        // picked up.
        Installed folder(trustedKeysText({SAMPLE_KEY, OTHER_KEY}));
        writeFileBytes(folder / FLIGHT_NAME, row.inputs.flight);
        if (row.inputs.task) writeFileBytes(folder / TASK_NAME, *row.inputs.task);
        const ConversionOutcome inProcess = convertInProcess(row.inputs.flight, row.inputs.task);
        const RunResult converted = folder.convert();
        EXPECT_EQ(converted.exitCode, row.converterCode) << row.what;
        if (row.converterCode != EXIT_OK) {
            // Where a file was written the message names the output. A refusal names the flight
            // file instead, as ARefusalKeepsAnExistingFile expects.
            EXPECT_EQ(converted.err, converterMessage(row.converterCode, OUTPUT_NAME) + inProcess.detail + "\n")
                << row.what;
        }
        EXPECT_EQ(readFileText(folder / OUTPUT_NAME), inProcess.igcText) << row.what;
        EXPECT_EQ(folder.verify().exitCode, row.verifierCode) << row.what;
    }
}

struct EnglishRow {
    // Also serves as the row's label in failure messages.
    std::string detail;
    Inputs inputs;
    int converterCode;
};

// logtrans --lang=en prints what the run in English says, and the lines read as meant.
TEST(Convertibility, TheProgramInEnglishSaysWhyInEnglish)
{
    trustBothTestKeys();
    const EnglishRow rows[] = {
        {"Record 2: hour = 100 does not fit in 2 columns.",
         flightWith(fixChange(1, [](FixRecord& f) { f.hours = 100; })), EXIT_NOT_IN_COLUMNS},
        {"The flight date has the year 1980; the IGC file carries it in two digits, logverif reads 2080.",
         flightWith([](auto& f) { f.flightDate.year = 1980; }), EXIT_FLIGHT_NOT_CHECKABLE},
        {"Field \"turn point 1\" of the task: the coordinates do not come back from the C line as they are signed.",
         taskWith([](TaskBlock& b) {
             setPoint(b, SLOT_TURNPOINT, {"Porta", "521460N", "0085418E"});
         }),
         EXIT_TASK_NOT_CHECKABLE},
        {"The GPS datum of the flight data is 0, the IGC file always names 100 (WGS-84).\n"
         "The task is for 16.07.2001, the flight data are from 17.07.2001. It is not in the IGC file.",
         [] {
             // The field wants Inputs, not a function, so this lambda is called on the spot.
             dsf::FlightFixture flight = sampleFlightFixture();
             flight.gpsDatum = 0;
             return taskWith([](TaskBlock& b) { b.flightDate.day = 16; }, flight);
         }(),
         EXIT_FLIGHT_NOT_CHECKABLE},
    };
    for (const EnglishRow& row : rows) {
        Installed folder(trustedKeysText({SAMPLE_KEY, OTHER_KEY}));
        writeFileBytes(folder / FLIGHT_NAME, row.inputs.flight);
        if (row.inputs.task) writeFileBytes(folder / TASK_NAME, *row.inputs.task);
        const ConversionOutcome inProcess = convertInProcess(row.inputs.flight, row.inputs.task, Language::ENGLISH);
        // Here the wording itself is fixed. The program's output is then compared with that of
        // this run, which ties it to the same text.
        EXPECT_EQ(inProcess.detail, row.detail);
        // Started directly, to pass --lang=en. The file name is relative, so the working directory
        // has to be the folder just filled.
        const RunResult converted =
            runProgram(folder.logtrans, {"--lang=en", FLIGHT_NAME}, {.workDir = folder.dir.path()});
        EXPECT_EQ(converted.exitCode, row.converterCode) << row.detail;
        EXPECT_EQ(converted.err, inProcess.err) << row.detail;
        EXPECT_TRUE(converted.err.ends_with(row.detail + "\n")) << converted.err;
    }
}

// A refusal writes nothing and keeps what the output's name held before.
TEST(Convertibility, ARefusalKeepsAnExistingFile)
{
    trustBothTestKeys();
    Installed folder;
    writeFileBytes(folder / FLIGHT_NAME, flightWith(fixChange(1, [](FixRecord& f) { f.hours = 100; })).flight);
    // The earlier output the conversion must leave alone, down to its bytes.
    writeFileText(folder / OUTPUT_NAME, "earlier\r\n");
    const RunResult converted = folder.convert();
    EXPECT_EQ(converted.exitCode, EXIT_NOT_IN_COLUMNS);
    EXPECT_EQ(converted.err, converterMessage(EXIT_NOT_IN_COLUMNS, FLIGHT_NAME) +
                                 "Datensatz 2: Stunde = 100 passt nicht in 2 Spalten.\n");
    EXPECT_EQ(readFileText(folder / OUTPUT_NAME), "earlier\r\n");
    // The flight file and the earlier output written here make two, and Installed accounts for the
    // other three. If it ever sets up more files, this number has to follow.
    EXPECT_EQ(folderListing(folder.dir.path()).size(), 5u) << "a temporary file was left";
}

}  // namespace
