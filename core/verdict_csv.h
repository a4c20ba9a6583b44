#pragma once
// A verification's verdict as a row of CSV (RFC 4180, UTF-8), the form spreadsheets and
// scoring programs import a day's folder in: the columns of the verdict's JSON object
// (verdict_json.h) made flat, as the web page exports them. The line a changed file is told
// by becomes line_number and line_expected, the warnings one cell of "code: text" joined
// by " | ", and each field of `signed` a column of its own (the task as its JSON text).
// A field that holds a comma, a quote, CR or LF is quoted with its quotes doubled, and a
// text that begins with = + - @, a tab or CR gets a leading apostrophe, so that no file
// or pilot name is taken for a formula.
#include <string>
#include <string_view>

#include "verify.h"

// The header row, with its CR LF.
std::string verdictCsvHeader();

// The verdict's row, with its CR LF.
std::string verdictCsvRow(const VerificationResult& result, std::string_view fileName);
