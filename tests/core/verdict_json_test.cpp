// The verdict's JSON text on facts made by hand, with the bytes at the edges of the
// escaping and the numbers at the edges of their form: the text must be what the JSON
// library itself writes for the values it reads back from it (the form the verdict has
// always had), and those values must be the facts.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "console_output.h"
#include "exit_codes.h"
#include "verdict_json.h"

namespace {

using nlohmann::json;

std::string libraryForm(const std::string& text)
{
    return json::parse(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Every byte below 0x80 once: text the writer escapes itself.
std::string everyAsciiByte()
{
    std::string text;
    for (int c = 1; c < 0x80; ++c) text += static_cast<char>(c);
    return text;
}

// The same with code page 437 letters beyond ASCII.
const std::string CP437_TEXT = everyAsciiByte() + "\x81\x84\x94\xE1\xFF";

TaskPointFact point(const char* role, const std::string& name, std::optional<double> latitude,
                    std::optional<double> longitude)
{
    return {role, name, latitude, longitude};
}

VerificationResult passedWithTask(const std::string& taskText)
{
    VerificationResult result;
    result.exitCode = EXIT_OK;
    SignedFacts facts;
    facts.dateSigned = true;
    facts.date = {9, 1, 2019};
    facts.serialNumber = 46655;
    facts.maker = "Maker \"quoted\" \\ slash";
    facts.recordCount = 10000;
    facts.firstFixSeconds = 0;
    facts.lastFixSeconds = 86399;
    SignedTask task;
    task.pilot = taskText;
    task.gliderType = "Ventus";
    task.gliderId = "";
    task.competitionClass = "Offen";
    task.taskType = CP437_TEXT;
    task.startType = "\x94";
    task.flightNumber = -3;
    task.firmwareMajor = 3;
    task.firmwareMinor = 12;
    task.points = {
        point("takeoff", "Ost", 50.75194444444445, -6.094722222222222),
        point("start",
              "S\x81"
              "d",
              -0.00001, 1e-300),
        point("turnpoint", taskText, 0.0, -0.0),
        point("turnpoint", "", 180.0, -179.99999999999997),
        point("finish", "Ziel", std::nullopt, std::nullopt),
        point("finish", "NaN", std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity())};
    facts.task = task;
    result.facts = facts;
    result.warnings.push_back({WarningCode::RENAMED_FILE, taskText});
    return result;
}

TEST(VerdictJson, IsTheLibrarysOwnFormOfItsValues)
{
    const std::string text = everyAsciiByte();
    // The caller's file names, well-formed UTF-8 or not.
    const struct {
        std::string name;
        bool wellFormed;
    } names[] = {{"91JDZZZ1.igc", true},
                 {"a\"b\\c\x01\x1f\x7f.igc", true},
                 {"caf\xC3\xA9 \xE2\x82\xAC \xED\x9F\xBF \xEF\xBF\xBF \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF.igc", true},
                 {"\xFF\xFE.igc", false},
                 {"\xC0\xAF.igc", false},
                 {"\xE0\x9F\x80.igc", false},
                 {"\xE2\x82.igc", false},
                 {"\xED\xA0\x80.igc", false},
                 {"\xF0\x8F\x80\x80.igc", false},
                 {"\xF4\x90\x80\x80.igc", false},
                 {"name\xC2", false},
                 // Three times in the verdict (the file and both messages): a text that
                 // outgrows the writer's first buffer more than once.
                 {std::string(9000, 'n') + ".igc", true}};
    for (const auto& [name, wellFormed] : names) {
        SCOPED_TRACE(name.substr(0, 40));
        const std::string verdict = verdictJson(passedWithTask(text), name);
        EXPECT_EQ(verdict, libraryForm(verdict));

        const json read = json::parse(verdict);
        EXPECT_EQ(read["exit_code"], 0);
        if (wellFormed) {
            EXPECT_EQ(read["file"], name);
        } else {
            EXPECT_NE(read["file"].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos);
        }
        EXPECT_EQ(read["result"], "PASSED");
        EXPECT_TRUE(read["line"].is_null());
        const json& facts = read["signed"];
        EXPECT_EQ(facts["date"], "2019-01-09");
        EXPECT_EQ(facts["serial"], 46655);
        EXPECT_EQ(facts["maker"], "Maker \"quoted\" \\ slash");
        EXPECT_EQ(facts["first_fix"], "00:00:00");
        EXPECT_EQ(facts["last_fix"], "23:59:59");
        EXPECT_EQ(facts["firmware"], "3.12");
        EXPECT_EQ(facts["flight_number"], -3);
        EXPECT_EQ(facts["pilot"], text);
        EXPECT_EQ(facts["glider_id"], "");
        EXPECT_TRUE(facts["competition_id"].is_null());
        const json& points = facts["task"]["points"];
        ASSERT_EQ(points.size(), 6u);
        EXPECT_EQ(points[0]["latitude"], 50.75194444444445);
        EXPECT_EQ(points[1]["latitude"], -0.00001);
        EXPECT_EQ(points[1]["longitude"], 1e-300);
        EXPECT_TRUE(std::signbit(points[2]["longitude"].get<double>()));
        EXPECT_EQ(points[3]["longitude"], -179.99999999999997);
        EXPECT_EQ(points[2]["name"], text);
        EXPECT_EQ(facts["task"]["task_type"], cp437ToUtf8(CP437_TEXT));
        for (const std::size_t empty : {4u, 5u}) {
            EXPECT_TRUE(points[empty]["latitude"].is_null());
            EXPECT_TRUE(points[empty]["longitude"].is_null());
        }
        EXPECT_EQ(read["warnings"][0]["code"], "renamed_file");
        EXPECT_EQ(read["warnings"][0]["text"], text);
    }
}

// The older form signs no date, a file without a task has no task facts, a flight without
// fixes no fix times: each of those fields is null.
TEST(VerdictJson, FactsThatAreNotSignedAreNull)
{
    VerificationResult result;
    result.exitCode = EXIT_OK;
    SignedFacts facts;
    facts.serialNumber = -7;
    facts.maker = "Maker";
    result.facts = facts;
    const std::string verdict = verdictJson(result, "91JDZZZ1.igc");
    EXPECT_EQ(verdict, libraryForm(verdict));
    const json read = json::parse(verdict);
    const json& signedFacts = read["signed"];
    for (const char* field : {"date", "firmware", "first_fix", "last_fix", "flight_number", "pilot", "glider_type",
                              "glider_id", "competition_class", "competition_id", "task"}) {
        EXPECT_TRUE(signedFacts[field].is_null()) << field;
    }
    EXPECT_EQ(signedFacts["serial"], -7);
    EXPECT_EQ(signedFacts["records"], 0);
    EXPECT_EQ(signedFacts.size(), 14u);
}

TEST(VerdictJson, AFailureNamesItsLineAndHasNoFacts)
{
    VerificationResult result;
    result.exitCode = EXIT_FLIGHT_CHANGED;
    result.line = NamedLine{4294967295u, "B1\t\"\\\x94", "Zeile", "line"};
    const std::string verdict = verdictJson(result, "91JDZZZ1.igc");
    EXPECT_EQ(verdict, libraryForm(verdict));
    const json read = json::parse(verdict);
    EXPECT_EQ(read["result"], "FAILED");
    EXPECT_EQ(read["line"]["number"], 4294967295u);
    EXPECT_EQ(read["line"]["expected"], cp437ToUtf8("B1\t\"\\\x94"));
    EXPECT_TRUE(read["signed"].is_null());
    EXPECT_EQ(read["warnings"], json::array());
}

// Left out for a caller that hands the points over apart: the same text with an empty list.
TEST(VerdictJson, TheTaskPointsLeftOutAreAnEmptyListInTheSameText)
{
    const VerificationResult result = passedWithTask(everyAsciiByte());
    json written = json::parse(verdictJson(result, "91JDZZZ1.igc"));
    ASSERT_FALSE(written["signed"]["task"]["points"].empty());
    written["signed"]["task"]["points"] = json::array();
    EXPECT_EQ(verdictJson(result, "91JDZZZ1.igc", TaskPoints::LEFT_OUT), written.dump());
}

// The verdict in ASCII only, as the web module hands it over, is what the library writes
// with its own escapes for every character beyond ASCII.
TEST(VerdictJson, InAsciiOnlyTheLibrarysEscapedForm)
{
    const auto inUtf8 = [](const std::string& text) {
        return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    };
    const auto inAscii = [](const std::string& text) {
        return json::parse(text).dump(-1, ' ', true, json::error_handler_t::replace);
    };
    for (const std::string& text :
         {everyAsciiByte(), cp437ToUtf8(CP437_TEXT),
          std::string("caf\xC3\xA9 \xE2\x82\xAC \xEF\xBF\xBF \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"),
          std::string("\xFF\xC0\xAF")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(asciiJson(inUtf8(text)), inAscii(inUtf8(text)));
    }
    const std::string verdict =
        verdictJson(passedWithTask(cp437ToUtf8(CP437_TEXT)), "J\xC3\xBCrgen \xF0\x9F\x98\x80.igc");
    EXPECT_EQ(asciiJson(verdict), inAscii(verdict));
    // A byte that is not UTF-8, which no text of the verdict's writer holds, as U+FFFD.
    EXPECT_EQ(asciiJson("\"\xFF\""), "\"\\ufffd\"");
}

}  // namespace
