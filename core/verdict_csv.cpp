/*
 * Renders a verification result as one CSV row and supplies the matching header. The row is read
 * back from the verdict's JSON text, column by column in the order of two name tables that the
 * header uses too. Values pass through a cell step that handles formulas and quoting before the
 * row is joined.
 */
#include "verdict_csv.h"

#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "verdict_json.h"

namespace {

using nlohmann::json;

constexpr const char* ROW_END = "\r\n";

// The order here is the column order of header and row. The two line columns and the warnings are
// built specially; the other names are looked up as JSON keys.
constexpr std::array<const char*, 8> VERDICT_COLUMNS = {"file",       "result",      "exit_code",     "message",
                                                        "message_en", "line_number", "line_expected", "warnings"};
constexpr std::array<const char*, 14> SIGNED_COLUMNS = {
    "date",        "serial",    "maker",          "flight_number",     "pilot",
    "glider_type", "glider_id", "competition_id", "competition_class", "firmware",
    "task",        "records",   "first_fix",      "last_fix"};

// A spreadsheet may evaluate a cell that begins with one of these characters. The empty test comes
// first because front() needs a character.
bool looksLikeFormula(std::string_view text)
{
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// Quotes a cell holding a comma, quote or line break and doubles inner quotes: a"b becomes "a""b".
std::string quotedWhereNeeded(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// A JSON value as a cell: null empty, a text as it is, anything else as its JSON text.
std::string cell(const json& value)
{
    if (value.is_null()) return {};
    // Numbers and other non-texts skip the formula test, so -5 stays -5. Invalid UTF-8 is
    // replaced, where the default handler would throw.
    if (!value.is_string()) return quotedWhereNeeded(value.dump(-1, ' ', false, json::error_handler_t::replace));
    std::string text = value.get<std::string>();
    // Before quoting, so that the apostrophe lands inside the quotes: =1,2 becomes "'=1,2".
    if (looksLikeFormula(text)) text.insert(0, 1, '\'');
    return quotedWhereNeeded(text);
}

// Joins all warnings into one cell as "code: text | code: text"; without warnings the text is
// empty.
std::string warningsText(const json& warnings)
{
    std::string text;
    for (const json& warning : warnings) {
        if (!text.empty()) text += " | ";
        text += warning["code"].get<std::string>() + ": " + warning["text"].get<std::string>();
    }
    return text;
}

// Expects cells already quoted, since it adds commas without looking at their content.
std::string joinedRow(const std::vector<std::string>& cells)
{
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) row.append(i == 0 ? "" : ",").append(cells[i]);
    return row + ROW_END;
}

}  // namespace

std::string verdictCsvHeader()
{
    std::vector<std::string> names(VERDICT_COLUMNS.begin(), VERDICT_COLUMNS.end());
    names.insert(names.end(), SIGNED_COLUMNS.begin(), SIGNED_COLUMNS.end());
    return joinedRow(names);
}

std::string verdictCsvRow(const VerificationResult& result, std::string_view fileName)
{
    // The row is made from the JSON object, so that both forms always carry the same values.
    const json verdict = json::parse(verdictJson(result, fileName));
    const json& line = verdict["line"];
    std::vector<std::string> cells;
    for (const std::string_view column : VERDICT_COLUMNS) {
        if (column == "line_number" || column == "line_expected") {
            cells.push_back(line.is_null() ? "" : cell(line[column == "line_number" ? "number" : "expected"]));
        } else if (column == "warnings") {
            cells.push_back(cell(json(warningsText(verdict["warnings"]))));
        } else {
            // The JSON is const, so a lookup inserts nothing and the key must exist; a new column
            // name needs its key in the JSON.
            cells.push_back(cell(verdict[std::string(column)]));
        }
    }
    const json& facts = verdict["signed"];
    for (const char* column : SIGNED_COLUMNS) {
        // A missing fact still gets an empty cell, which keeps each row at 22 cells under the
        // header.
        cells.push_back(facts.is_object() && facts.contains(column) ? cell(facts[column]) : std::string());
    }
    return joinedRow(cells);
}
