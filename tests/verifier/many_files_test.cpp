// Both programs over several files: each file's run as it prints alone, then the summary;
// the exit code of the first file that did not pass; logverif's verdict forms -q and --csv.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "exit_codes.h"
#include "verifier_run.h"

namespace {

namespace fs = std::filesystem;

std::string signedSampleText() { return crlfText(signedLines(handWrittenSample(), dsf::testKey(SAMPLE_KEY))); }

// The sample with a digit of its first fix line changed.
std::string changedSampleText()
{
    // The search matches "B" only at the start of a line, and + 2 steps over the CR LF to the "B"
    // itself.
    std::string text = signedSampleText();
    const std::size_t fix = text.find("\r\nB") + 2;
    // Index 29 is the last of the five digits at 25 to 29, so the sample's 00500 becomes 00501. A
    // 9 goes down to 8, because adding one would give ':' and the line would no longer be a
    // well-formed fix.
    text[fix + 29] = text[fix + 29] == '9' ? '8' : static_cast<char>(text[fix + 29] + 1);
    return text;
}

// A day's folder: two files that pass (one under another flight of the day), a changed
// one, a cut one, one that is not there and a name that is none.
struct DayFolder {
    InstalledPrograms programs;
    // Each name pairs by index with its entry in exitCodes. The order matters too: the changed
    // file is the first that does not pass, so a run over all the names ends with
    // EXIT_FLIGHT_CHANGED, whatever the three after it give.
    std::vector<std::string> names = {"17HD3MV1.igc",     "17HD3MV2.igc",      "sub/17HD3MV1.igc",
                                      "cut/17HD3MV1.igc", "gone/17HD3MV1.igc", "flight.igc"};
    std::vector<int> exitCodes = {EXIT_OK,          EXIT_OK,      EXIT_FLIGHT_CHANGED, EXIT_CANNOT_DECRYPT,
                                  EXIT_CANNOT_OPEN, EXIT_BAD_NAME};
    // The two folders have to exist before files are written into them. The folder "gone" is left
    // out on purpose, which makes its file the one that cannot be opened.
    DayFolder()
    {
        const std::string text = signedSampleText();
        fs::create_directory(programs / "sub");
        fs::create_directory(programs / "cut");
        writeFileText(programs / "17HD3MV1.igc", text);
        writeFileText(programs / "17HD3MV2.igc", text);
        writeFileText(programs / "sub/17HD3MV1.igc", changedSampleText());
        // The first half of the text lacks the signature records at its end, so this file ends in
        // EXIT_CANNOT_DECRYPT and not in a verdict on the flight.
        writeFileText(programs / "cut/17HD3MV1.igc", text.substr(0, text.size() / 2));
        // The content is the good sample, so that nothing but the name can fail.
        writeFileText(programs / "flight.igc", text);
    }
    // Options go before the names, and the working directory is the programs' folder, so the
    // relative names resolve there and are printed as they are written in names.
    RunResult run(std::vector<std::string> options) const
    {
        options.insert(options.end(), names.begin(), names.end());
        return runProgram(programs.logverif, options, {.workDir = programs.dir.path()});
    }
};

// The text of runs one after the other, a line end between two where the first ended
// inside a line.
void appendRun(std::string& text, const std::string& run)
{
    // "a" then "b" gives "a\nb", and so does "a\n" then "b". An empty text gets no line end in
    // front of its first run.
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += run;
}

// The expected output is put together from six separate runs, so this test holds the combined run
// to the single ones without spelling out their wording; only the summary is written here.
TEST(ManyFiles, LogverifPrintsEachFileAsAloneThenTheSummary)
{
    const DayFolder day;
    std::string out;
    std::string err;
    for (std::size_t i = 0; i < day.names.size(); ++i) {
        const RunResult alone = day.programs.verify(day.names[i]);
        // An unexpected exit code stops the test here, since output collected from such a run is
        // no basis for the comparison below.
        ASSERT_EQ(alone.exitCode, day.exitCodes[i]) << day.names[i] << "\n" << alone.err;
        appendRun(out, alone.out);
        err += alone.err;
    }
    // The literal is split after \x81 because a hex escape takes every hex digit that follows, and
    // the "fba" of "fbar" would become part of it. The three files not checked are the cut one,
    // the missing one and the one with the bad name: 2 + 1 + 3 = 6.
    appendRun(out,
              "Dateien: 6, unver\x84ndert: 2 (mit Warnung: 1), ge\x84ndert: 1, nicht pr\x81"
              "fbar: 3\n");
    const RunResult all = day.run({});
    EXPECT_EQ(all.exitCode, EXIT_FLIGHT_CHANGED);
    EXPECT_EQ(all.out, out);
    EXPECT_EQ(all.err, err);

    const RunResult english = day.run({"--lang=en"});
    EXPECT_EQ(english.exitCode, EXIT_FLIGHT_CHANGED);
    // The leading line end in the expected text makes sure that the summary starts a line of its
    // own.
    EXPECT_TRUE(english.out.ends_with("\nFiles: 6, passed: 2 (with warnings: 1), failed: 1, not checked: 3\n"))
        << english.out;
}

// Position decides, not severity: in the second case the missing file stands before the changed
// one, so the run ends with EXIT_CANNOT_OPEN although a later file was altered.
TEST(ManyFiles, TheExitCodeIsTheFirstFileThatDidNotPass)
{
    const DayFolder day;
    struct Case {
        std::vector<std::string> files;
        int exitCode;
    } cases[] = {
        {{"17HD3MV1.igc", "17HD3MV2.igc"}, EXIT_OK},
        {{"17HD3MV1.igc", "gone/17HD3MV1.igc", "sub/17HD3MV1.igc"}, EXIT_CANNOT_OPEN},
        {{"sub/17HD3MV1.igc", "flight.igc", "17HD3MV1.igc"}, EXIT_FLIGHT_CHANGED},
        {{"flight.igc", "17HD3MV1.igc"}, EXIT_BAD_NAME},
    };
    for (const Case& c : cases) {
        // The exit code must not depend on the output form, so each list of files runs once in
        // every one of these.
        for (const char* form : {"--lang=de", "--json", "--csv", "-q"}) {
            std::vector<std::string> args = {form};
            args.insert(args.end(), c.files.begin(), c.files.end());
            const RunResult run = runProgram(day.programs.logverif, args, {.workDir = day.programs.dir.path()});
            EXPECT_EQ(run.exitCode, c.exitCode) << c.files.front() << " " << form;
        }
    }
}

// The key file is read once, when the first file needs it, and its warning stands once.
TEST(ManyFiles, TheKeyFileIsWarnedAboutOnce)
{
    // With this empty list the sample, which passes under default-constructed programs, ends in
    // EXIT_CANNOT_DECRYPT.
    InstalledPrograms programs(std::vector<std::string>{});
    writeFileText(programs / "17HD3MV1.igc", signedSampleText());
    const RunResult alone = programs.verify("17HD3MV1.igc");
    ASSERT_EQ(alone.exitCode, EXIT_CANNOT_DECRYPT);
    // The warning is what stands on standard error before the first bell character. Without a
    // bell, find gives npos and substr takes the whole text.
    const std::string warning = alone.err.substr(0, alone.err.find('\a'));
    // An empty warning would make the search below meaningless, as an empty string is found in any
    // text.
    ASSERT_NE(warning, "");
    for (const char* form : {"--lang=de", "--json"}) {
        // The file with the bad name comes first and sets the exit code; the two that follow both
        // need the key, which gives a repeated warning its chance to show.
        const RunResult run = runProgram(programs.logverif, {form, "flight.igc", "17HD3MV1.igc", "17HD3MV1.igc"},
                                         {.workDir = programs.dir.path()});
        EXPECT_EQ(run.exitCode, EXIT_BAD_NAME) << form;
        // Equal first and last positions mean at most one occurrence. They are also equal when
        // both are npos, so the next check demands that the warning is there at all.
        EXPECT_EQ(run.err.find(warning), run.err.rfind(warning)) << form << "\n" << run.err;
        EXPECT_NE(run.err.find(warning), std::string::npos) << form;
    }
}

TEST(ManyFiles, QuietPrintsOneVerdictLineAFile)
{
    const DayFolder day;
    const RunResult run = day.run({"-q"});
    EXPECT_EQ(run.exitCode, EXIT_FLIGHT_CHANGED);
    // One line a file in the order of the arguments, then the summary. Literals are split where a
    // letter from a to f follows a hex escape, as in "ge\x94" "ffnet"; "ge\x84ndert" needs no
    // split, since n is no hex digit.
    const std::vector<std::string> lines = {
        "17HD3MV1.igc: OK! Die Flugdaten wurden nicht ge\x84ndert! OK! Die Flugaufgabe wurde nicht ge\x84ndert!",
        "17HD3MV2.igc: OK! Die Flugdaten wurden nicht ge\x84ndert! OK! Die Flugaufgabe wurde nicht ge\x84ndert!",
        "sub/17HD3MV1.igc: ACHTUNG! Die Flugdaten wurden ge\x84ndert! Zeile 20 weicht ab, erwartet: "
        "B1000005045123N00605678EA005000051003N",
        "cut/17HD3MV1.igc: Fehler! Entschl\x81sselung der Signatur nicht m\x94glich.",
        "gone/17HD3MV1.igc: Fehler! Datei gone/17HD3MV1.igc kann nicht ge\x94"
        "ffnet werden.",
        "flight.igc: Fehler! Ung\x81ltiger Dateiname flight.igc.",
        "Dateien: 6, unver\x84ndert: 2 (mit Warnung: 1), ge\x84ndert: 1, nicht pr\x81"
        "fbar: 3",
    };
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    EXPECT_EQ(run.out, out);
    // Standard error keeps the warnings, not the fatal messages the lines carry.
    EXPECT_EQ(run.err, day.programs.verify("17HD3MV2.igc").err);
}

// RFC 4180: fields separated by commas, a quoted field's quotes doubled, CR LF after each row.
std::vector<std::vector<std::string>> csvRows(const std::string& text)
{
    // One row with one empty field is there from the start, so that back() is valid for the first
    // character.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Taken anew for each character, because adding a field or a row changes which field is
        // the last and can move the vectors' storage.
        std::string& field = rows.back().back();
        // Inside quotes, commas and line ends are plain text, and only a quote has a meaning: a
        // doubled one stands for itself, a single one ends the quoted part. So "a,""b""" is read
        // as a,"b" in one field.
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += c;
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // The 1 builds a row of one empty field, which keeps back() valid for the next row.
            // The line feed is skipped below so that it does not land in that field.
            rows.emplace_back(1);
            ++i;
        } else {
            // A carriage return without a line feed, or a line feed alone, ends up here and stays
            // in the field.
            field += c;
        }
    }
    // The last CR LF has opened a row that holds nothing. Dropping it also makes an empty text
    // give no rows.
    if (rows.back() == std::vector<std::string>(1)) rows.pop_back();
    return rows;
}

// The CSV carries the values of the JSON, one column a field, with the page's columns; a
// name a spreadsheet would take for a formula starts with an apostrophe, and a name with
// commas and quotes comes back as it is.
TEST(ManyFiles, CsvRowsCarryTheJsonFields)
{
    DayFolder day;
    // Three folders begin with a character that gets the apostrophe; the fourth needs quoting and
    // doubled quotes. Their files are appended to the names, so the changed file is still the
    // first that does not pass.
    for (const char* folder : {"=1+2", "@SUM(A1)", "a,\"b\"", "-x"}) {
        fs::create_directory(day.programs / folder);
        writeFileText(day.programs / folder / "17HD3MV1.igc", signedSampleText());
        day.names.push_back(std::string(folder) + "/17HD3MV1.igc");
    }
    const RunResult csv = day.run({"--csv"});
    const RunResult json = day.run({"--json"});
    EXPECT_EQ(csv.exitCode, EXIT_FLIGHT_CHANGED);
    EXPECT_EQ(csv.err, json.err);
    const std::vector<std::vector<std::string>> rows = csvRows(csv.out);
    // The header and one row a file, so the CSV has no summary row.
    ASSERT_EQ(rows.size(), day.names.size() + 1) << csv.out;
    EXPECT_TRUE(
        csv.out.starts_with("file,result,exit_code,message,message_en,line_number,line_expected,warnings,"
                            "date,serial,maker,flight_number,pilot,glider_type,glider_id,competition_id,"
                            "competition_class,firmware,task,records,first_fix,last_fix\r\n"))
        << csv.out;
    const std::vector<std::string>& header = rows[0];

    std::vector<nlohmann::json> verdicts;
    std::istringstream lines(json.out);
    // The JSON form prints one object a line. A line that is no JSON makes parse throw, which
    // fails the test.
    for (std::string line; std::getline(lines, line);) verdicts.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(verdicts.size(), day.names.size());
    for (std::size_t i = 0; i < day.names.size(); ++i) {
        const std::vector<std::string>& row = rows[i + 1];
        const nlohmann::json& verdict = verdicts[i];
        // Stops the test on a short row, since the columns below are read by the header's index.
        ASSERT_EQ(row.size(), header.size()) << day.names[i];
        const std::string name = day.names[i];
        // These are the starting characters among this test's names, not a full list of what
        // counts as a formula.
        const bool formula = name[0] == '=' || name[0] == '@' || name[0] == '-';
        EXPECT_EQ(row[0], (formula ? "'" : "") + name);
        EXPECT_EQ(verdict["file"], name);
        EXPECT_EQ(row[1], verdict["result"]);
        EXPECT_EQ(row[2], std::to_string(verdict["exit_code"].get<int>()));
        EXPECT_EQ(row[3], verdict["message"]);
        EXPECT_EQ(row[4], verdict["message_en"]);
        // A verdict without a named line must leave both columns empty; joining them checks the
        // two at once.
        if (verdict["line"].is_null()) {
            EXPECT_EQ(row[5] + row[6], "") << name;
        } else {
            EXPECT_EQ(row[5], std::to_string(verdict["line"]["number"].get<int>()));
            EXPECT_EQ(row[6], verdict["line"]["expected"]);
        }
        // Several warnings share one column as "code: text", with " | " between them and none in
        // front of the first.
        std::string warnings;
        for (const auto& warning : verdict["warnings"]) {
            warnings += (warnings.empty() ? "" : " | ") + warning["code"].get<std::string>() + ": " +
                        warning["text"].get<std::string>();
        }
        EXPECT_EQ(row[7], warnings) << name;
        // From column 8, "date", the header's names are also the keys of the "signed" object,
        // which lets one loop compare them all. The object is const here, so operator[] needs each
        // of those keys to exist.
        for (std::size_t column = 8; column < header.size(); ++column) {
            const nlohmann::json& value =
                verdict["signed"].is_null() ? nlohmann::json() : verdict["signed"][header[column]];
            // Null becomes an empty column. Strings are taken with get, because dump would put
            // quotes around them; a number such as 3 is dumped as 3.
            const std::string expected = value.is_null()     ? ""
                                         : value.is_string() ? value.get<std::string>()
                                                             : value.dump();
            EXPECT_EQ(row[column], expected) << name << " " << header[column];
        }
    }
}

TEST(ManyFiles, LogtransConvertsEachFileAsAloneThenTheSummary)
{
    InstalledPrograms programs;
    const SampleFlight sample = handWrittenSample();
    const dsf::TestKey& key = dsf::testKey(SAMPLE_KEY);
    // 17HD3MV1 has a flight and a task container, 17HD3MV2 a flight alone. 17HD3MV3 is no
    // container, 17HD3MV4 is never written, and "flight.dsf" is a bad name, which makes the three
    // errors of the summary.
    writeFileBytes(programs / "17HD3MV1.dsf", dsf::containerBytes(dsf::flightContainer(sample.flight, key)));
    writeFileBytes(programs / "17HD3MV1.dfo",
                   dsf::containerBytes(dsf::taskContainer(dsf::taskBlock(*sample.task), key)));
    writeFileBytes(programs / "17HD3MV2.dsf", dsf::containerBytes(dsf::flightContainer(sample.flight, key)));
    writeFileText(programs / "17HD3MV3.dsf", "no container\n");
    const std::vector<std::string> arguments = {"17HD3MV1.dsf", "17HD3MV3.dsf", "17HD3MV2.dsf", "17HD3MV4.dsf",
                                                "flight.dsf"};
    std::string out;
    std::string err;
    for (const std::string& argument : arguments) {
        const RunResult alone = programs.convert(argument);
        appendRun(out, alone.out);
        err += alone.err;
    }
    // Takes away what the single runs wrote, so that the files found at the end can only come from
    // the combined run. A failed remove means that a single run wrote nothing.
    for (const char* written : {"17HD3MV1.igc", "17HD3MV2.igc"}) ASSERT_TRUE(fs::remove(programs / written));
    appendRun(out, "Dateien: 5, konvertiert: 2 (mit Warnung: 0), ge\x84ndert: 0, Fehler: 3\n");
    const RunResult all = runProgram(programs.logtrans, arguments, {.workDir = programs.dir.path()});
    // The second argument, 17HD3MV3.dsf, is the first that fails, and its code stands although two
    // more files fail after it.
    EXPECT_EQ(all.exitCode, EXIT_WRONG_FORMAT);
    EXPECT_EQ(all.out, out);
    EXPECT_EQ(all.err, err);
    EXPECT_TRUE(fs::exists(programs / "17HD3MV1.igc"));
    EXPECT_TRUE(fs::exists(programs / "17HD3MV2.igc"));
}

}  // namespace
