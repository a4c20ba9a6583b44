#pragma once
// A verification's verdict as one JSON object (UTF-8, one line), the form validation
// services and scoring programs read: logverif --json writes it, the web module and the
// Python package hand it over. docs/json.md lists the fields.
#include <string>
#include <string_view>

#include "verify.h"

// "PASSED" for exit code 0, "FAILED" for a changed flight or task, "ERROR" for a file that
// could not be checked; a view of a string literal, so its bytes are followed by a NUL.
std::string_view resultWord(int exitCode);

// The verdict's message as logverif prints it (German), and in English: the OK lines of a
// file that passed, else the fatal message with the file's name and the line it names.
std::string verdictMessage(const VerificationResult& result, std::string_view fileName);
std::string verdictMessageEnglish(const VerificationResult& result, std::string_view fileName);

// The signed task's points in the verdict's text, or left out of it ("points" an empty
// array) for a caller that hands them over apart from the text (the web module, in columns).
enum class TaskPoints { WRITTEN, LEFT_OUT };

// The whole object, without a line end.
std::string verdictJson(const VerificationResult& result, std::string_view fileName,
                        TaskPoints points = TaskPoints::WRITTEN);

// A JSON text of well-formed UTF-8 with every character beyond ASCII written as a \u
// escape (a pair of them above U+FFFF), DEL too: the same values in ASCII only, which a
// decoder reads fastest, the form the JSON library writes when told to keep to ASCII.
std::string asciiJson(std::string_view json);
