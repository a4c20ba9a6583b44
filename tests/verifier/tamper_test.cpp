// Tampering with a converted IGC file: every change to what the signatures cover gives its
// exit code; comment lines and leading blanks do not.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flight_stream.h"
#include "verifier_run.h"

namespace {

using Lines = std::vector<std::string>;

struct Tamper {
    std::string name;
    Lines lines;
    int exitCode;
};

char changedDigit(char c) { return c == '9' ? '0' : static_cast<char>(c + 1); }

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

bool startsWith(const std::string& line, std::string_view prefix) { return line.rfind(prefix, 0) == 0; }

bool isTaskH(const std::string& line)
{
    for (const char* key : {"HFPLT", "HFGTY", "HFCCL", "HFGID", "HFTOT", "HFTOS", "HFFNO", "HFRFW"}) {
        if (startsWith(line, key)) return true;
    }
    return false;
}

// Columns (from 1) of each line whose change the signatures must catch, and the exit code.
struct Field {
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
    if (isTaskH(line)) return {{line.find(':') + 2, line.size(), 10}};
    if (startsWith(line, "C") && line.find("Flug-Aufgabe") != std::string::npos) return {{24, 25, 10}};
    if (startsWith(line, "C")) return {{2, 18, 10}, {24, line.size(), 10}};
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
            for (std::size_t column = field.first; column <= field.last && column <= lines[i].size(); ++column) {
                Lines changed = lines;
                char& c = changed[i][column - 1];
                const char before = c;
                if (c >= '0' && c <= '9') {
                    c = changedDigit(c);
                } else if (startsWith(lines[i], "B") && column == 38) {
                    c = c == 'Y' ? 'N' : 'Y';  // the EON letter
                } else if (startsWith(lines[i], "B") || (startsWith(lines[i], "C") && (column == 9 || column == 18))) {
                    c = otherLetter(c);
                } else {
                    c = c == 'x' ? 'y' : 'x';
                }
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
    auto edited = [&lines](std::function<void(Lines&)> edit) {
        Lines copy = lines;
        edit(copy);
        return copy;
    };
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
        cases.push_back({std::string("added ") + marker + " line",
                         edited([&](Lines& l) { l.insert(l.begin() + static_cast<long>(firstB), std::string(marker) + "extra"); }),
                         9});
    }
    cases.push_back({"added F-keyed H record", edited([&](Lines& l) { l.insert(l.begin() + 1, "HFXYZSOMETHING:1"); }), 9});
    cases.push_back({"HFDTM replaced by a marker line", edited([&](Lines& l) {
                         l[firstIndex("HFDTM")] = "D";
                     }),
                     9});
    // A fix line taken out and its 16 bytes spelled by datum records in its place (the
    // fix at 10:00:02, whose line no switch event's synthesised line copies).
    const std::size_t plainFix = firstIndex("B100002");
    cases.push_back({"fix line replaced by datum records", edited([&](Lines& l) {
                         FlightReading reading;
                         parseIRecord(reading, l[firstIndex("I")]);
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
    const std::size_t landing = firstIndex("E") - 1;
    cases.push_back({"a task H record given twice, the false one first",
                     edited([&](Lines& l) { l.insert(l.begin() + 2, "HFPLTPILOT:Someone Else"); }), 10});
    cases.push_back({"landing record taken out", edited([&](Lines& l) { l.erase(l.begin() + static_cast<long>(landing)); }),
                     10});
    cases.push_back({"a vacant task point record added", edited([&](Lines& l) {
                         l.insert(l.begin() + static_cast<long>(landing) + 1, "C0000000N00000000E00000");
                     }),
                     10});
    cases.push_back({"a second header record",
                     edited([&](Lines& l) { l.insert(l.begin() + static_cast<long>(header), l[header]); }), 10});
    cases.push_back({"finish record changed, landing kept", edited([&](Lines& l) { l[landing - 1][2] = '9'; }), 10});
    cases.push_back({"E line with another code", edited([&](Lines& l) { l[firstE].replace(7, 3, "XYZ"); }), 9});
    cases.push_back({"added E line with another code",
                     edited([&](Lines& l) { l.insert(l.begin() + static_cast<long>(firstB), "E100000LAD"); }), 9});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!startsWith(lines[i], "B")) continue;
        cases.push_back({"deleted B line " + std::to_string(i + 1),
                         edited([&](Lines& l) { l.erase(l.begin() + static_cast<long>(i)); }), 9});
        cases.push_back({"duplicated B line " + std::to_string(i + 1),
                         edited([&](Lines& l) { l.insert(l.begin() + static_cast<long>(i), l[i]); }), 9});
    }
    for (std::size_t i = firstG; i < lines.size(); ++i) {
        // The key belongs to the trusted key no more; a signature no longer matches.
        const bool keyLine = startsWith(lines[i], "GP");
        const int code = keyLine ? 7 : startsWith(lines[i], "GMD3") || startsWith(lines[i], "GMD4") ? 10 : 9;
        cases.push_back({"changed byte in " + lines[i].substr(0, 4),
                         edited([&](Lines& l) { l[i][5] = l[i][5] == '0' ? '1' : '0'; }), code});
    }
    return cases;
}

void expectOutcomes(const std::string& fileName, const std::vector<Tamper>& cases)
{
    InstalledPrograms programs;
    for (const Tamper& c : cases) {
        RunResult run = programs.verifyText(fileName, crlfText(c.lines));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        if (c.exitCode == 9) {
            EXPECT_NE(run.out.find("Status 0 -> OK\n"), std::string::npos) << c.name;
        }
    }
}

// One converted file with every kind of line: a task with three turn points, fixes with
// and without EON, photo marks and switch events.
Lines convertedSample()
{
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
    std::string igc = convertWithLogtrans(programs, "91JD0011", flight, task, dsf::testKey(SAMPLE_KEY));
    EXPECT_FALSE(igc.empty()) << "logtrans failed";
    return linesOf(igc);
}

Lines signedSample()
{
    static const Lines lines = convertedSample();
    return lines;
}

TEST(Tampering, EveryChangedCharacterOfASignedFieldIsCaught)
{
    std::vector<Tamper> cases = changedCharacters(signedSample());
    ASSERT_GT(cases.size(), 300u);
    expectOutcomes(SAMPLE_NAME, cases);
}

TEST(Tampering, AddedDeletedAndRepeatedLinesAreCaught) { expectOutcomes(SAMPLE_NAME, structuralChanges(signedSample())); }

TEST(Tampering, CommentsAndLeadingBlanksStillPass)
{
    Lines lines = signedSample();
    Lines varied;
    varied.push_back("LXXX comment before everything");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        varied.push_back((i % 3 == 0 ? "  " : i % 3 == 1 ? "\t" : " \t ") + lines[i]);
        if (i % 4 == 0) varied.push_back("L comment " + std::to_string(i));
    }
    InstalledPrograms programs;
    RunResult run = programs.verifyText(SAMPLE_NAME, crlfText(varied));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, transcript(SAMPLE_NAME, Stage::TaskVerdict));
}

TEST(Tampering, LineFeedsWithoutCarriageReturnsFail)
{
    std::string text;
    for (const std::string& line : signedSample()) text += line + "\n";
    InstalledPrograms programs;
    RunResult run = programs.verifyText(SAMPLE_NAME, text);
    // The last hexadecimal digit of each key record is lost: the key is no longer trusted.
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_EQ(run.out, transcript(SAMPLE_NAME, Stage::FlightDecrypting));
}

}  // namespace
