#include "verdict_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "console_output.h"
#include "exit_codes.h"
#include "messages.h"
#include "texts.h"

namespace {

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

// "%02u" of the value's last two digits.
std::string twoDigits(unsigned value)
{
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// ---- the JSON text ----------------------------------------------------------------------
// Written straight into one buffer in the form nlohmann's dump gives (no spaces, the keys of
// an object in the byte order of their names, numbers in their shortest form, invalid
// UTF-8 replaced by U+FFFD), the form the verdict has always had; no tree of values.

// The text as it is written: each piece copied into a buffer that doubles when it is full.
// A verdict is some 600 pieces, and an append to a std::string is a call of its own in
// the C++ library of WebAssembly builds, which keeps them out of line.
class JsonText {
public:
    JsonText() { grow(INITIAL_BYTES); }
    JsonText(const JsonText&) = delete;
    JsonText& operator=(const JsonText&) = delete;

    JsonText& operator+=(char c)
    {
        if (size_ == buffer_.size()) grow(1);
        data_[size_++] = c;
        return *this;
    }
    JsonText& operator+=(std::string_view text) { return append(text.data(), text.size()); }
    JsonText& append(const char* bytes, std::size_t count)
    {
        if (buffer_.size() - size_ < count) grow(count);
        std::memcpy(data_ + size_, bytes, count);
        size_ += count;
        return *this;
    }
    JsonText& append(const char* first, const char* last)
    {
        return append(first, static_cast<std::size_t>(last - first));
    }

    std::string taken() &&
    {
        buffer_.resize(size_);
        return std::move(buffer_);
    }

private:
    static constexpr std::size_t INITIAL_BYTES = 4096;
    // Apart from the appends, where it would be inlined at each: it is rarely needed.
    [[gnu::noinline]] void grow(std::size_t more);

    std::string buffer_;
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

void JsonText::grow(std::size_t more)
{
    buffer_.resize(std::max(2 * buffer_.size(), size_ + more));
    data_ = buffer_.data();
}

// The length of the well-formed UTF-8 sequence at the start of `text` (Unicode's table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing above U+10FFFF),
// 0 when there is none.
std::size_t wellFormedSequenceAt(std::string_view text)
{
    const auto byte = [text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const auto inRange = [](unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; };
    const unsigned lead = byte(0);
    if (lead < 0x80) return 1;
    if (inRange(lead, 0xC2, 0xDF)) return inRange(byte(1), 0x80, 0xBF) ? 2 : 0;
    if (inRange(lead, 0xE0, 0xEF)) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return inRange(byte(1), low, high) && inRange(byte(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (inRange(lead, 0xF0, 0xF4)) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return inRange(byte(1), low, high) && inRange(byte(2), 0x80, 0xBF) && inRange(byte(3), 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// The character of the well-formed UTF-8 sequence of `length` bytes that `text` starts with.
uint32_t characterOf(std::string_view text, std::size_t length)
{
    constexpr uint32_t LEAD_BITS[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    uint32_t character = static_cast<unsigned char>(text[0]) & LEAD_BITS[length];
    for (std::size_t i = 1; i < length; ++i) character = character << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
    return character;
}

// \u and the UTF-16 code unit in four lower-case hex digits, as the library writes it.
template <typename Text>
void appendUnicodeEscape(Text& out, uint32_t unit)
{
    constexpr char HEX[] = "0123456789abcdef";
    const char escape[] = {
        '\\', 'u', HEX[(unit >> 12) & 0x0F], HEX[(unit >> 8) & 0x0F], HEX[(unit >> 4) & 0x0F], HEX[unit & 0x0F]};
    out.append(escape, sizeof escape);
}

bool isWellFormedUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = wellFormedSequenceAt(text.substr(at));
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// The bytes a JSON string escapes, all below 0x80.
bool escapedInJson(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\'; }

void appendString(JsonText& out, std::string_view text)
{
    // Bytes that are not UTF-8, which the caller's file name may hold, are replaced by the
    // library itself.
    if (!isWellFormedUtf8(text)) {
        out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    const char* const end = text.data() + text.size();
    for (const char* at = text.data(); at != end;) {
        // The bytes up to the next one that is escaped, as they are.
        const char* const plainEnd = std::find_if(at, end, escapedInJson);
        out.append(at, plainEnd);
        if (plainEnd == end) break;
        const char c = *plainEnd;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: appendUnicodeEscape(out, static_cast<unsigned char>(c));
        }
        at = plainEnd + 1;
    }
    out += '"';
}

// Text in code page 437: ASCII as it is, the rest converted to UTF-8 first.
void appendText(JsonText& out, const std::string& cp437)
{
    const bool plain = std::all_of(cp437.begin(), cp437.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80 && !escapedInJson(c); });
    if (!plain) {
        appendString(out, cp437ToUtf8(cp437));
        return;
    }
    out += '"';
    out += cp437;
    out += '"';
}

template <typename Integer>
void appendInteger(JsonText& out, Integer value)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, end.ptr);
}

void appendNumber(JsonText& out, const std::optional<double>& value)
{
    if (!value || !std::isfinite(*value)) {
        out += "null";
        return;
    }
    char digits[64];
    out.append(digits, nlohmann::detail::to_chars(std::begin(digits), std::end(digits), *value));
}

// The fields of one object, each key given in turn in the byte order of the keys.
class JsonObject {
public:
    explicit JsonObject(JsonText& out) : out_(out) { out_ += '{'; }
    ~JsonObject() { out_ += '}'; }
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    // The key and its colon; the value follows.
    JsonText& key(std::string_view name)
    {
        if (!first_) out_ += ',';
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
        return out_;
    }

private:
    JsonText& out_;
    bool first_ = true;
};

void appendTimeOfDay(JsonText& out, const std::optional<uint32_t>& seconds)
{
    if (!seconds) {
        out += "null";
        return;
    }
    appendString(out,
                 twoDigits(*seconds / 3600) + ":" + twoDigits(*seconds / 60 % 60) + ":" + twoDigits(*seconds % 60));
}

void appendPoint(JsonText& out, const TaskPointFact& point)
{
    JsonObject object(out);
    appendNumber(object.key("latitude"), point.latitude);
    appendNumber(object.key("longitude"), point.longitude);
    appendText(object.key("name"), point.name);
    appendString(object.key("role"), point.role);
}

void appendTask(JsonText& out, const SignedTask& task, TaskPoints form)
{
    JsonObject object(out);
    appendInteger(object.key("flight_number"), task.flightNumber);
    JsonText& points = object.key("points");
    points += '[';
    const std::size_t written = form == TaskPoints::WRITTEN ? task.points.size() : 0;
    for (std::size_t i = 0; i < written; ++i) {
        if (i != 0) points += ',';
        appendPoint(points, task.points[i]);
    }
    points += ']';
    appendText(object.key("start_type"), task.startType);
    appendText(object.key("task_type"), task.taskType);
}

void appendSigned(JsonText& out, const SignedFacts& facts, TaskPoints points)
{
    const SignedTask* task = facts.task ? &*facts.task : nullptr;
    auto taskText = [task](JsonText& to, const std::string SignedTask::*field) {
        if (task) {
            appendText(to, task->*field);
        } else {
            to += "null";
        }
    };
    JsonObject object(out);
    taskText(object.key("competition_class"), &SignedTask::competitionClass);
    object.key("competition_id") += "null";
    JsonText& date = object.key("date");
    if (facts.dateSigned) {
        appendString(date, std::to_string(facts.date.year) + "-" + twoDigits(facts.date.month) + "-" +
                               twoDigits(facts.date.day));
    } else {
        date += "null";
    }
    JsonText& firmware = object.key("firmware");
    if (task) {
        appendString(firmware, std::to_string(task->firmwareMajor) + "." + std::to_string(task->firmwareMinor));
    } else {
        firmware += "null";
    }
    appendTimeOfDay(object.key("first_fix"), facts.firstFixSeconds);
    JsonText& flightNumber = object.key("flight_number");
    if (task) {
        appendInteger(flightNumber, task->flightNumber);
    } else {
        flightNumber += "null";
    }
    taskText(object.key("glider_id"), &SignedTask::gliderId);
    taskText(object.key("glider_type"), &SignedTask::gliderType);
    appendTimeOfDay(object.key("last_fix"), facts.lastFixSeconds);
    appendString(object.key("maker"), facts.maker);
    taskText(object.key("pilot"), &SignedTask::pilot);
    appendInteger(object.key("records"), facts.recordCount);
    appendInteger(object.key("serial"), facts.serialNumber);
    JsonText& taskField = object.key("task");
    if (task) {
        appendTask(taskField, *task, points);
    } else {
        taskField += "null";
    }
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

std::string asciiJson(std::string_view json)
{
    std::string out;
    out.reserve(json.size() + json.size() / 8);
    // DEL too, as the library's own ASCII form has it.
    const auto escaped = [](char c) { return static_cast<unsigned char>(c) >= 0x7F; };
    for (auto at = json.begin(); at != json.end();) {
        const auto plainEnd = std::find_if(at, json.end(), escaped);
        out.append(at, plainEnd);
        if (plainEnd == json.end()) break;
        const std::string_view rest = json.substr(static_cast<std::size_t>(plainEnd - json.begin()));
        const std::size_t length = wellFormedSequenceAt(rest);
        // A byte that is not UTF-8, which no text of the verdict's writer holds, as U+FFFD.
        const uint32_t character = length == 0 ? 0xFFFD : characterOf(rest, length);
        if (character > 0xFFFF) {
            appendUnicodeEscape(out, 0xD800 + ((character - 0x10000) >> 10));
            appendUnicodeEscape(out, 0xDC00 + ((character - 0x10000) & 0x3FF));
        } else {
            appendUnicodeEscape(out, character);
        }
        at = plainEnd + static_cast<std::ptrdiff_t>(std::max<std::size_t>(length, 1));
    }
    return out;
}

std::string verdictJson(const VerificationResult& result, std::string_view fileName, TaskPoints points)
{
    JsonText out;
    {
        JsonObject verdict(out);
        appendInteger(verdict.key("exit_code"), result.exitCode);
        appendString(verdict.key("file"), fileName);
        JsonText& line = verdict.key("line");
        if (result.line) {
            JsonObject named(line);
            appendText(named.key("expected"), result.line->expected);
            appendInteger(named.key("number"), result.line->number);
        } else {
            line += "null";
        }
        // The name is the caller's bytes; the texts around it are code page 437.
        appendString(verdict.key("message"), withName(cp437ToUtf8(verdictMessage(result, "%s")), fileName));
        appendString(verdict.key("message_en"), withName(cp437ToUtf8(verdictMessageEnglish(result, "%s")), fileName));
        appendString(verdict.key("result"), resultWord(result.exitCode));
        JsonText& facts = verdict.key("signed");
        if (result.facts) {
            appendSigned(facts, *result.facts, points);
        } else {
            facts += "null";
        }
        JsonText& warnings = verdict.key("warnings");
        warnings += '[';
        for (std::size_t i = 0; i < result.warnings.size(); ++i) {
            if (i != 0) warnings += ',';
            JsonObject warning(warnings);
            appendString(warning.key("code"), warningCodeName(result.warnings[i].code));
            appendText(warning.key("text"), result.warnings[i].text);
        }
        warnings += ']';
    }
    return std::move(out).taken();
}
