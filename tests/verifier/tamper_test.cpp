// Tampering with a converted IGC file: every change gives its exit code, a change the
// signatures do not cover names the line that differs; comment lines and line ends that
// lost their carriage returns do not count.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flight_rebuild.h"
#include "verifier_run.h"

namespace {

using Lines = std::vector<std::string>;

// The lines carry no line ends; expectOutcomes joins them with CR LF.
struct Tamper {
    std::string name;
    Lines lines;
    int exitCode;
};

// A 9 wraps to 0, so the result is a digit again and never the same one.
char changedDigit(char c) { return c == '9' ? '0' : static_cast<char>(c + 1); }

// Swaps the two letters a field may hold, so that the changed line is still well formed. Any other
// character comes back as it is, which the caller takes as no change.
char otherLetter(char c)
{
    switch (c) {
        case 'N': return 'S';
        case 'S': return 'N';
        case 'E': return 'W';
        case 'W': return 'E';
        case 'A': return 'V';
        case 'V': return 'A';
        default: return c;
    }
}

// rfind with position 0 looks at the start of the line only and does not search the rest.
bool startsWith(const std::string& line, std::string_view prefix) { return line.rfind(prefix, 0) == 0; }

// The H records that belong to the task, whose change gives 10. HFDTE and HFDTM are not among
// them: they belong to the flight and give 9.
bool isTaskH(const std::string& line)
{
    for (const char* key : {"HFPLT", "HFGTY", "HFCCL", "HFGID", "HFTOT", "HFTOS", "HFFNO", "HFRFW"}) {
        if (startsWith(line, key)) return true;
    }
    return false;
}

// Columns (from 1) of each line whose change the signatures must catch, and the exit code.
struct Field {
    // Both ends are included. A first column beyond the last, as with an empty value, gives no
    // changes.
    std::size_t first;
    std::size_t last;
    int exitCode;
};

std::vector<Field> signedFields(const std::string& line)
{
    if (startsWith(line, "A")) return {{5, 9, 9}};
    if (startsWith(line, "HFDTE")) return {{6, 11, 9}};
    if (startsWith(line, "HFDTM")) return {{6, 8, 9}};
    if (startsWith(line, "HFFNO")) return {{15, line.size(), 10}};
    if (startsWith(line, "HFRFW")) return {{22, 22, 10}, {24, line.size(), 10}};
    // find gives an index from 0 and columns count from 1, so + 2 is the column after the colon.
    // In "HFPLTPILOT:Someone Else" the colon has index 10 and the name starts at column 12.
    if (isTaskH(line)) return {{line.find(':') + 2, line.size(), 10}};
    // The two digits of the turn point count.
    if (startsWith(line, "C") && line.find("Flug-Aufgabe") != std::string::npos) return {{24, 25, 10}};
    // Columns 2 to 18 are the position and 24 onwards the name. The five zeros between them are
    // not in the signed data; a change there is covered by the alteration tests.
    if (startsWith(line, "C")) return {{2, 18, 10}, {24, line.size(), 10}};
    // find gives 7 when the code stands in columns 8 to 10. These lines carry six more digits
    // after the code, which are signed as well as the time.
    if (startsWith(line, "E") && (line.find("PON") == 7 || line.find("POF") == 7)) return {{2, 7, 9}, {11, 16, 9}};
    if (startsWith(line, "E")) return {{2, 7, 9}};
    if (startsWith(line, "B")) return {{2, line.size(), 9}};
    return {};
}

// One changed character in every signed field of every line.
std::vector<Tamper> changedCharacters(const Lines& lines)
{
    std::vector<Tamper> cases;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const Field& field : signedFields(lines[i])) {
            // The second condition keeps the column inside the line when a fixed range is longer
            // than the text.
            for (std::size_t column = field.first; column <= field.last && column <= lines[i].size(); ++column) {
                Lines changed = lines;
                char& c = changed[i][column - 1];
                const char before = c;
                // The kind of character decides its replacement, so that the line stays readable
                // as its record where it can. A change that only broke the format would say little
                // about the signatures.
                if (c >= '0' && c <= '9') {
                    c = changedDigit(c);
                } else if (startsWith(lines[i], "B") && column == 38) {
                    c = c == 'Y' ? 'N' : 'Y';  // the EON letter
                } else if (startsWith(lines[i], "B") || (startsWith(lines[i], "C") && (column == 9 || column == 18))) {
                    // In a fix the letters are hemispheres and the validity; in a task point,
                    // columns 9 and 18 are the hemispheres.
                    c = otherLetter(c);
                } else {
                    c = c == 'x' ? 'y' : 'x';
                }
                // A minus sign in a fix has no counterpart in otherLetter and stays as it was; an
                // unchanged file would pass, so it is no case.
                if (c == before) continue;
                cases.push_back({"line " + std::to_string(i + 1) + " \"" + lines[i] + "\" column " +
                                     std::to_string(column) + " -> " + changed[i],
                                 changed, field.exitCode});
            }
        }
    }
    return cases;
}

std::vector<Tamper> structuralChanges(const Lines& lines)
{
    std::vector<Tamper> cases;
    // Each edit works on its own copy of the lines, so the cases do not build on one another.
    auto edited = [&lines](std::function<void(Lines&)> edit) {
        Lines copy = lines;
        edit(copy);
        return copy;
    };
    // Gives lines.size() when nothing matches, which is no valid index, so the sample must contain
    // every prefix asked for. The positions are those of the unedited lines and hold in a copy
    // until a line is inserted or erased before them.
    auto firstIndex = [&lines](std::string_view prefix) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (startsWith(lines[i], prefix)) return i;
        }
        return lines.size();
    };
    const std::size_t firstB = firstIndex("B");
    const std::size_t firstE = firstIndex("E");
    const std::size_t firstG = firstIndex("G");
    for (const char* marker : {"D", "F", "J", "K", "M"}) {
        cases.push_back({std::string("added ") + marker + " line", edited([&](Lines& l) {
                             l.insert(l.begin() + static_cast<long>(firstB), std::string(marker) + "extra");
                         }),
                         9});
    }
    // Goes in directly after the A record.
    cases.push_back(
        {"added F-keyed H record", edited([&](Lines& l) { l.insert(l.begin() + 1, "HFXYZSOMETHING:1"); }), 9});
    cases.push_back({"HFDTM replaced by a marker line", edited([&](Lines& l) { l[firstIndex("HFDTM")] = "D"; }), 9});
    // A fix line taken out and its 16 bytes spelled by datum records in its place (the
    // fix at 10:00:02, whose line no switch event's synthesised line copies).
    const std::size_t plainFix = firstIndex("B100002");
    cases.push_back({"fix line replaced by datum records", edited([&](Lines& l) {
                         FlightReading reading;
                         handleIRecord(reading, l[firstIndex("I")]);
                         FlightRecord record{};
                         parseFixRecord(reading, l[plainFix], record);
                         l.erase(l.begin() + static_cast<long>(plainFix));
                         for (std::size_t k = 0; k < RECORD_SLOT_SIZE; ++k) {
                             char datum[16];
                             std::snprintf(datum, sizeof datum, "HFDTM%03d", record.bytes[RECORD_SLOT_SIZE - 1 - k]);
                             l.insert(l.begin() + static_cast<long>(plainFix), datum);
                         }
                     }),
                     9});
    // An I record without EON column makes every fix after it read as EON: an engine-on
    // fix can then show "N" in its EON column.
    cases.push_back({"EON letter hidden by I records around its fix", edited([&](Lines& l) {
                         l[plainFix][37] = 'N';
                         l.insert(l.begin() + static_cast<long>(plainFix) + 1, l[firstIndex("I")]);
                         l.insert(l.begin() + static_cast<long>(plainFix), "I013637REX");
                     }),
                     9});
    const std::size_t header = firstIndex("C");
    // The landing is the last C record, and the first E line follows it directly because the
    // sample starts with a switch event. The finish is the record before the landing.
    const std::size_t landing = firstIndex("E") - 1;
    // Index 2 lies ahead of the true pilot record, so a reader that kept the last value would see
    // nothing wrong.
    cases.push_back({"a task H record given twice, the false one first",
                     edited([&](Lines& l) { l.insert(l.begin() + 2, "HFPLTPILOT:Someone Else"); }), 10});
    cases.push_back(
        {"landing record taken out", edited([&](Lines& l) { l.erase(l.begin() + static_cast<long>(landing)); }), 10});
    cases.push_back({"a vacant task point record added", edited([&](Lines& l) {
                         // The count in the header still says three, so the extra record does not
                         // fit it.
                         l.insert(l.begin() + static_cast<long>(landing) + 1, "C0000000N00000000E00000");
                     }),
                     10});
    cases.push_back({"a second header record",
                     edited([&](Lines& l) { l.insert(l.begin() + static_cast<long>(header), l[header]); }), 10});
    // Changes the third character of the finish record, a digit of its latitude.
    cases.push_back({"finish record changed, landing kept", edited([&](Lines& l) { l[landing - 1][2] = '9'; }), 10});
    cases.push_back({"E line with another code", edited([&](Lines& l) { l[firstE].replace(7, 3, "XYZ"); }), 9});
    cases.push_back({"added E line with another code",
                     edited([&](Lines& l) { l.insert(l.begin() + static_cast<long>(firstB), "E100000LAD"); }), 9});
    // Runs over every B line, including those that logtrans writes for the switch events.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!startsWith(lines[i], "B")) continue;
        cases.push_back({"deleted B line " + std::to_string(i + 1),
                         edited([&](Lines& l) { l.erase(l.begin() + static_cast<long>(i)); }), 9});
        cases.push_back({"duplicated B line " + std::to_string(i + 1),
                         edited([&](Lines& l) { l.insert(l.begin() + static_cast<long>(i), l[i]); }), 9});
    }
    // The G records run from the first one to the end of the file, so this changes the sixth
    // character of each.
    for (std::size_t i = firstG; i < lines.size(); ++i) {
        // The key belongs to the trusted key no more; a signature no longer matches.
        const bool keyLine = startsWith(lines[i], "GP");
        // 7 for the lines of the key, 10 for the two GMD records of the task, and 9 for the
        // remaining G records, which belong to the flight.
        const int code = keyLine ? 7 : startsWith(lines[i], "GMD3") || startsWith(lines[i], "GMD4") ? 10 : 9;
        cases.push_back({"changed byte in " + lines[i].substr(0, 4),
                         edited([&](Lines& l) { l[i][5] = l[i][5] == '0' ? '1' : '0'; }), code});
    }
    return cases;
}

// One set of programs serves all the cases, and each case hands verifyText its whole text again.
void expectOutcomes(const std::string& fileName, const std::vector<Tamper>& cases)
{
    InstalledPrograms programs;
    for (const Tamper& c : cases) {
        RunResult run = programs.verifyText(fileName, crlfText(c.lines));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        // An expected 9 also needs an OK status in the output, so a run that stopped before any
        // check succeeded does not count as a flight found changed.
        if (c.exitCode == 9) {
            EXPECT_NE(run.out.find("Status 0 -> OK\n"), std::string::npos) << c.name;
        }
    }
}

// One converted file with every kind of line: a task with three turn points, fixes with
// and without EON, photo marks and switch events.
Lines convertedSample()
{
    // Switch events stand at both ends, so the first E line follows the task directly, which
    // structuralChanges relies on. The fix at 10:00:02 has EON set, both other hemispheres and
    // negative altitudes, and so brings the letters and signs the other fix lacks.
    dsf::FlightFixture flight;
    flight.gpsDatum = 100;
    flight.records = {
        dsf::switchEvent(SWITCH_ON, 9, 59, 58, 1, 2, 3),
        dsf::fix(9, 59, 59, 50, 45123, 6, 5678, FLAG_VALID | 0x30, 500, 510),
        dsf::photoMark(10, 0, 0, 50, 45200, 6, 5700, FLAG_VALID | FLAG_EON | 0x20, 520, 530),
        dsf::switchEvent(SWITCH_OFF, 10, 0, 1, 4, 5, 6),
        dsf::fix(10, 0, 2, 51, 123, 7, 40321, FLAG_SOUTH | FLAG_WEST | FLAG_EON, -12, -34),
        dsf::switchEvent(SWITCH_ON, 10, 0, 3, 7, 8, 9),
    };
    TaskInput task;
    task.task.takeoff = dsf::PointText{"Oerlinghausen", "515600N", "0083900E"};
    task.task.start = dsf::PointText{"Abflug", "515700N", "0084001E"};
    task.task.turnPoints = {dsf::PointText{"Wende 1", "520033N", "0091559E"},
                            dsf::PointText{"Wende 2", "513017S", "0101030W"},
                            dsf::PointText{"Wende 3", "510959N", "0084530E"}};
    task.task.finish = dsf::PointText{"Ziel", "515601N", "0083902E"};
    InstalledPrograms programs;
    std::string igc = convertWithLogtrans(programs, "17HD3MV1", flight, task, dsf::testKey(SAMPLE_KEY));
    // EXPECT and not ASSERT, because a fatal assertion of GoogleTest returns without a value and
    // cannot stand in a function that gives one back.
    EXPECT_FALSE(igc.empty()) << "logtrans failed";
    return linesOf(igc);
}

Lines signedSample()
{
    // Converted once for the whole process; each caller gets a copy that it may change.
    static const Lines lines = convertedSample();
    return lines;
}

TEST(Tampering, EveryChangedCharacterOfASignedFieldIsCaught)
{
    std::vector<Tamper> cases = changedCharacters(signedSample());
    // Guards against a test that passes because signedFields no longer recognises the lines and
    // yields few cases or none.
    ASSERT_GT(cases.size(), 300u);
    expectOutcomes(SAMPLE_NAME, cases);
}

TEST(Tampering, AddedDeletedAndRepeatedLinesAreCaught)
{
    expectOutcomes(SAMPLE_NAME, structuralChanges(signedSample()));
}

TEST(Tampering, CommentsAnywhereAndLineFeedsAloneStillPass)
{
    const Lines lines = signedSample();
    std::string text = "LXXX comment before everything\r\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Even lines lose their carriage return and odd ones keep it, so both kinds of line end
        // stand in one file.
        text += lines[i] + (i % 2 == 0 ? "\n" : "\r\n");
        if (i % 4 == 0) text += "L comment " + std::to_string(i) + std::string(100, '-') + "\r\n";
        // The length is given because the text holds a zero byte, at which a plain C string would
        // end. 23 counts the 22 characters and the literal's closing zero. The "B1234" inside must
        // not be read as a fix.
        if (i % 7 == 0) text += std::string("L\tany\x01 bytes\0 \x7F\xE1 B1234", 23) + "\n";
    }
    InstalledPrograms programs;
    RunResult run;
    // A last comment line ends alike with or without its carriage return and line feed.
    for (const char* lineEnd : {"", "\r", "\n", "\r\n"}) {
        // Without a line end the file stops inside a comment, which has to pass like the three
        // other endings.
        run = programs.verifyText(SAMPLE_NAME, text + "Llast comment" + lineEnd);
        EXPECT_EQ(run.exitCode, 0) << run.err << "last comment ending in \"" << lineEnd << '"';
        EXPECT_EQ(run.out, transcript(SAMPLE_NAME, Stage::TaskVerdict));
    }

    // The same records with no comment and no carriage return at all.
    std::string lineFeedsOnly;
    for (const std::string& line : lines) lineFeedsOnly += line + "\n";
    run = programs.verifyText(SAMPLE_NAME, lineFeedsOnly);
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

// What an altered file may look like: each alteration a reader of the file would see,
// whatever the signatures say. Both signatures hold for most of them, so the verdict
// names the line.
TEST(Tampering, EveryVisibleAlterationIsFoundAndItsLineNamed)
{
    const Lines lines = signedSample();
    // A missing prefix is reported as a failure, and the 0 returned keeps the index valid for the
    // lines that use it. An ASSERT could not be used in a lambda that returns a value.
    auto indexOf = [&lines](std::string_view prefix) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (startsWith(lines[i], prefix)) return i;
        }
        ADD_FAILURE() << "no line " << prefix;
        return std::size_t{0};
    };
    // The record has thousandths of a minute where the task had seconds: 520033N is 33 seconds, 33
    // / 60 = 0.550, and 0091559E is 59 seconds, 0.983.
    const std::size_t turnPoint = indexOf("C5200550N00915983E00000Wende 1");
    const std::size_t lastTurnPoint = indexOf("C5109983N00845500E00000Wende 3");
    const std::string firmware = lines[indexOf("HFRFW")];
    const std::size_t dot = firmware.find('.');
    // The minor number 256 higher: the same low eight bits.
    const std::string firmwarePlus256 =
        firmware.substr(0, dot + 1) + std::to_string(std::stoi(firmware.substr(dot + 1)) + 256);
    const std::size_t header = indexOf("C0000");
    const std::size_t firstFix = indexOf("B0959595045123");
    struct Alteration {
        std::string name;
        std::function<void(std::string&)> edit;  // on the CR LF text
        int exitCode;
        std::string namedLine;  // what the message on standard error holds; empty: no line named
    };
    // The returned function keeps the index and the new text by value, since it runs long after
    // this call. It replaces the first line with that content; if the line is not in the text,
    // find gives npos and replace throws. The new text must bring its own line end, or none if the
    // line is to vanish.
    auto replaceLine = [&lines](std::size_t index, std::string with) {
        return [&lines, index, with](std::string& text) {
            const std::string line = lines[index] + "\r\n";
            text.replace(text.find(line), line.size(), with);
        };
    };
    // The blank at the end keeps "Zeile 2 " from matching "Zeile 20 ". Indexes count from 0 and
    // the message counts from 1, hence the + 1.
    auto lineNumber = [](std::size_t index) { return "Zeile " + std::to_string(index + 1) + " "; };
    const std::string fix = lines[firstFix];
    // Most of these texts still rebuild the signed values: a flight number of 65537, for example,
    // is 1 in its low 16 bits. They are found by comparing the file with the lines it should have.
    // Where only "Zeile " is expected, the test asks for a named line but not for its number.
    const std::vector<Alteration> alterations = {
        {"point moved, its signed text behind a long name",
         replaceLine(turnPoint, "C4851400N00221000E00000Wende 1              520033N 0091559E\r\n"), 10,
         lineNumber(turnPoint)},
        {"turn point added as a vacant one",
         [&](std::string& text) {
             // The vacant point goes in behind the last turn point and the count rises from 03 to
             // 04, so the two agree with each other. The header is then the line expected to be
             // named.
             replaceLine(lastTurnPoint, lines[lastTurnPoint] + "\r\nC0000000N00000000E00000\r\n")(text);
             const std::string count = lines[header];
             text.replace(text.find(count), count.size(), count.substr(0, 23) + "04" + count.substr(25));
         },
         10, lineNumber(header)},
        {"datum text", replaceLine(indexOf("HFDTM"), "HFDTM100GPSDATUM: ED-50\r\n"), 9, lineNumber(indexOf("HFDTM"))},
        {"H long name", replaceLine(indexOf("HFGTY"), "HFGTYFLUGZEUGTY:" + lines[indexOf("HFGTY")].substr(16) + "\r\n"),
         10, lineNumber(indexOf("HFGTY"))},
        {"I record count", replaceLine(indexOf("I0"), "I033637REX3838EON\r\n"), 9, lineNumber(indexOf("I0"))},
        {"point number prefix", replaceLine(turnPoint, "C5200550N00915983E00001Wende 1\r\n"), 10,
         lineNumber(turnPoint)},
        {"flight number beyond 16 bits", replaceLine(indexOf("HFFNO"), "HFFNOFLIGHTNO:65537\r\n"), 10,
         lineNumber(indexOf("HFFNO"))},
        {"firmware minor beyond 8 bits", replaceLine(indexOf("HFRFW"), firmwarePlus256 + "\r\n"), 10,
         lineNumber(indexOf("HFRFW"))},
        {"photo mark code of the older form", [&](std::string& text) { text.replace(text.find("PEV"), 3, "MRK"); }, 9,
         "Zeile "},
        {"manufacturer letters cut", [&](std::string& text) { text.replace(0, 4, "AD"); }, 9, "Zeile 1 "},
        {"lower-case record letter", [&](std::string& text) { text[text.find("\r\nB") + 2] = 'b'; }, 9, "Zeile "},
        {"blanks before a record", [&](std::string& text) { text.insert(text.find("\r\nHFDTE") + 2, "  "); }, 9,
         "Zeile 2 "},
        {"a lone carriage return in a comment",
         [&](std::string& text) { text.insert(text.find("\r\nB") + 2, "Lnote\r" + fix + "\r\n"); }, 9, "Zeile "},
        {"two carriage returns after a last comment", [&](std::string& text) { text += "Lnote\r\r"; }, 9, "Zeile "},
        {"a lone carriage return in a record",
         [&](std::string& text) { text.insert(text.find(fix) + fix.size(), "\r"); }, 9, "Zeile "},
        {"text after a zero byte",
         [&](std::string& text) { text.insert(text.find(fix) + fix.size(), std::string(1, '\0') + "x"); }, 9, "Zeile "},
        {"an unsigned pilot line added",
         [&](std::string& text) { text.insert(text.find("\r\nHFDTM") + 2, "HPPLTPILOT:Max\r\n"); }, 9, "Zeile "},
        {"a repeated date record",
         [&](std::string& text) { text.insert(text.find("\r\nHFDTM") + 2, lines[1] + "\r\n"); }, 9, "Zeile "},
        // The fields rebuild other values: the flight signature fails, no line is named.
        {"fields read one after another", replaceLine(firstFix, fix.substr(0, 16) + " " + fix.substr(16, 21) + "\r\n"),
         9, ""},
        {"the last line end lost", [&](std::string& text) { text.resize(text.size() - 2); }, 9, "Zeile "},
        {"a line added at the end", [&](std::string& text) { text += lines[1] + "\r\n"; }, 9, "Dateiende"},
        {"a G record spelled in lower case",
         [&](std::string& text) {
             const std::size_t at = text.find("GPN2:") + 5;
             // Stops at the carriage return, so only this record changes. The letters still spell
             // the same hex digits or text to a reader that ignores case, yet the line is not as
             // it was written.
             for (std::size_t i = at; text[i] != '\r'; ++i) text[i] = static_cast<char>(std::tolower(text[i]));
         },
         9, "Zeile "},
        {"the task taken out",
         [&](std::string& text) {
             std::string kept;
             // Takes out the C records and the task's H records but leaves the G records in place.
             for (const std::string& line : lines) {
                 if (startsWith(line, "C") || isTaskH(line)) continue;
                 kept += line + "\r\n";
             }
             text = kept;
         },
         9, "Zeile "},
    };
    InstalledPrograms programs;
    for (const Alteration& a : alterations) {
        // Each alteration starts from a fresh copy of the whole text.
        std::string text = crlfText(lines);
        a.edit(text);
        RunResult run = programs.verifyText(SAMPLE_NAME, text);
        EXPECT_EQ(run.exitCode, a.exitCode) << a.name << "\n" << run.err;
        if (a.namedLine.empty()) {
            // When the flight signature itself fails there is nothing to name, and standard error
            // must not mention a line.
            EXPECT_EQ(run.err.find("Zeile"), std::string::npos) << a.name << ": " << run.err;
        } else {
            // The message, then one line naming what differs.
            const std::string message = messageOf(a.exitCode);
            // Stops here if the message does not come first, since the rest is cut off by its
            // length.
            ASSERT_EQ(run.err.substr(0, message.size()), message) << a.name;
            const std::string named = run.err.substr(message.size());
            EXPECT_NE(named.find(a.namedLine), std::string::npos) << a.name << ": " << named;
            // The first line end is also the last character, so exactly one line follows the
            // message. An empty rest would satisfy this as well, since both sides would be the
            // largest size value, but then the check before it has failed.
            EXPECT_EQ(named.find('\n'), named.size() - 1) << a.name << ": " << named;
        }
    }
}

}  // namespace
