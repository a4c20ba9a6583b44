#include "verdict_json.h"

#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "console_output.h"
#include "exit_codes.h"
#include "messages.h"
#include "texts.h"

namespace {

using nlohmann::json;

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

json text(const std::string& cp437) { return cp437ToUtf8(cp437); }

json taskJson(const SignedTask& task)
{
    json points = json::array();
    for (const TaskPointFact& point : task.points) {
        points.push_back({{"role", point.role},
                          {"name", text(point.name)},
                          {"latitude", point.latitude ? json(*point.latitude) : json(nullptr)},
                          {"longitude", point.longitude ? json(*point.longitude) : json(nullptr)}});
    }
    return {{"flight_number", task.flightNumber},
            {"task_type", text(task.taskType)},
            {"start_type", text(task.startType)},
            {"points", std::move(points)}};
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

namespace {

// The verdict's message in one language: the OK lines of a file that passed, else the
// fatal message and the line it names.
std::string messageIn(Language language, const VerificationResult& result, std::string_view fileName)
{
    const Texts& texts = textsFor(language);
    if (result.exitCode == EXIT_OK) {
        std::string message = oneLine(texts.flightUnchanged);
        if (passedWithTask(result)) message.append(" ").append(oneLine(texts.taskUnchanged));
        return message;
    }
    std::string message = oneLine(fatalMessageText(texts.verifier.messages, result.exitCode, fileName));
    if (result.line) {
        message.append(" ").append(language == Language::GERMAN ? result.line->description
                                                                : result.line->descriptionEnglish);
    }
    return message;
}

}  // namespace

std::string verdictMessage(const VerificationResult& result, std::string_view fileName)
{
    return messageIn(Language::GERMAN, result, fileName);
}

std::string verdictMessageEnglish(const VerificationResult& result, std::string_view fileName)
{
    return messageIn(Language::ENGLISH, result, fileName);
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
                          {"message", withName(cp437ToUtf8(verdictMessage(result, "%s")), name)},
                          {"message_en", withName(cp437ToUtf8(verdictMessageEnglish(result, "%s")), name)},
                          {"line", std::move(line)},
                          {"warnings", std::move(warnings)},
                          {"signed", result.facts ? signedJson(*result.facts) : json(nullptr)}};
    return verdict.dump(-1, ' ', false, json::error_handler_t::replace);
}
