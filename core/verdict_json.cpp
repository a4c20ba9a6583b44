#include "verdict_json.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "cp437.h"
#include "exit_codes.h"
#include "messages.h"

namespace {

using nlohmann::json;

// The English verdicts by exit code, "%s" standing for the file's name.
const char* englishMessage(int exitCode)
{
    switch (exitCode) {
    case EXIT_NO_MEMORY: return "Error! Not enough memory.";
    case EXIT_UNKNOWN_TAG: return "Error! Unknown record in file %s.";
    case EXIT_CANNOT_OPEN: return "Error! File %s cannot be opened.";
    case EXIT_BAD_NAME: return "Error! Invalid file name %s.";
    case EXIT_CANNOT_DECRYPT: return "Error! The signature cannot be decrypted.";
    case EXIT_FLIGHT_CHANGED: return "WARNING! The flight data were changed!";
    case EXIT_TASK_CHANGED: return "WARNING! The task declaration was changed!";
    case EXIT_TOO_LARGE: return "Error! File %s is too large for an IGC file.";
    default: return "Error.";
    }
}

// A message from the tables as one line: no BEL, no empty lines around it.
std::string oneLine(std::string_view text)
{
    while (!text.empty() && (text.front() == '\n' || text.front() == '\a')) text.remove_prefix(1);
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    return std::string(text);
}

std::string withName(std::string_view format, std::string_view fileName)
{
    const std::size_t at = format.find("%s");
    if (at == std::string_view::npos) return std::string(format);
    return std::string(format.substr(0, at)).append(fileName).append(format.substr(at + 2));
}

bool passedWithTask(const VerificationResult& result) { return result.facts && result.facts->task; }

std::string twoDigits(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02u", value % 100);
    return text;
}

json timeOfDay(const std::optional<uint32_t>& seconds)
{
    if (!seconds) return nullptr;
    return twoDigits(*seconds / 3600) + ":" + twoDigits(*seconds / 60 % 60) + ":" + twoDigits(*seconds % 60);
}

json text(const std::string& cp437) { return utf8FromCp437(cp437); }

json taskJson(const SignedTask& task)
{
    json points = json::array();
    for (const TaskPointFact& point : task.points) {
        points.push_back({{"role", point.role},
                          {"name", text(point.name)},
                          {"latitude", point.latitude ? json(*point.latitude) : json(nullptr)},
                          {"longitude", point.longitude ? json(*point.longitude) : json(nullptr)}});
    }
    return {{"flight_number", task.flightNumber}, {"task_type", text(task.taskType)},
            {"start_type", text(task.startType)}, {"points", points}};
}

json signedJson(const SignedFacts& facts)
{
    const SignedTask* task = facts.task ? &*facts.task : nullptr;
    auto taskText = [task](const std::string SignedTask::*field) { return task ? text(task->*field) : json(nullptr); };
    json date = nullptr;
    if (facts.dateSigned) {
        date = std::to_string(facts.date.year) + "-" + twoDigits(facts.date.month) + "-" + twoDigits(facts.date.day);
    }
    return {{"date", date},
            {"serial", facts.serialNumber},
            {"maker", facts.maker},
            {"flight_number", task ? json(task->flightNumber) : json(nullptr)},
            {"pilot", taskText(&SignedTask::pilot)},
            {"glider_type", taskText(&SignedTask::gliderType)},
            {"glider_id", taskText(&SignedTask::gliderId)},
            {"competition_id", nullptr},
            {"competition_class", taskText(&SignedTask::competitionClass)},
            {"firmware", task ? json(std::to_string(task->firmwareMajor) + "." + std::to_string(task->firmwareMinor))
                              : json(nullptr)},
            {"task", task ? taskJson(*task) : json(nullptr)},
            {"records", facts.recordCount},
            {"first_fix", timeOfDay(facts.firstFixSeconds)},
            {"last_fix", timeOfDay(facts.lastFixSeconds)}};
}

}  // namespace

std::string_view resultWord(int exitCode)
{
    if (exitCode == EXIT_OK) return "PASSED";
    if (exitCode == EXIT_FLIGHT_CHANGED || exitCode == EXIT_TASK_CHANGED) return "FAILED";
    return "ERROR";
}

std::string verdictMessage(const VerificationResult& result, std::string_view fileName)
{
    if (result.exitCode == EXIT_OK) {
        std::string message = oneLine(FLIGHT_UNCHANGED_TEXT);
        if (passedWithTask(result)) message += " " + oneLine(TASK_UNCHANGED_TEXT);
        return message;
    }
    std::string message = oneLine(fatalMessageText(verifierMessages(), result.exitCode, fileName));
    if (result.line) message += " " + result.line->description;
    return message;
}

std::string verdictMessageEnglish(const VerificationResult& result, std::string_view fileName)
{
    if (result.exitCode == EXIT_OK) {
        return passedWithTask(result) ? "OK! The flight data and the task declaration were not changed!"
                                      : "OK! The flight data were not changed!";
    }
    std::string message = withName(englishMessage(result.exitCode), fileName);
    if (result.line) {
        message += " Line " + std::to_string(result.line->number) +
                   (result.line->expected.empty() ? std::string(" should not be there.")
                                                  : ": expected \"" + result.line->expected + "\".");
    }
    return message;
}

std::string verdictJson(const VerificationResult& result, std::string_view fileName)
{
    const std::string name(fileName);
    json warnings = json::array();
    for (const Warning& warning : result.warnings) {
        warnings.push_back({{"code", warningCodeName(warning.code)}, {"text", text(warning.text)}});
    }
    json line = nullptr;
    if (result.line) line = {{"number", result.line->number}, {"expected", text(result.line->expected)}};
    // The name is the caller's bytes; the texts around it are code page 437.
    const json verdict = {{"file", name},
                          {"result", resultWord(result.exitCode)},
                          {"exit_code", result.exitCode},
                          {"message", withName(utf8FromCp437(verdictMessage(result, "%s")), name)},
                          {"message_en", withName(utf8FromCp437(verdictMessageEnglish(result, "%s")), name)},
                          {"line", line},
                          {"warnings", warnings},
                          {"signed", result.facts ? signedJson(*result.facts) : json(nullptr)}};
    return verdict.dump(-1, ' ', false, json::error_handler_t::replace);
}
