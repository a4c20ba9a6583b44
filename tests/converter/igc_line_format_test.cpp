// The writer's record lines against the printf formats they follow, over generated
// flights with every field value a record can hold: the B and E lines of both forms,
// the synthesised B lines of switch events and the G records; and the C lines of task
// points with any values.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "fix_line.h"
#include "igc_writer.h"
#include "random_fix.h"

namespace {

std::string printed(const char* format, auto... values)
{
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string extendedColumns(const FixRecord& f)
{
    return printed("%02d%05u%c%03d%05u%c%c%05d%05d%02d%c", f.latDegrees, f.latMinutes, latitudeLetter(f.flags),
                   f.lonDegrees, f.lonMinutes, longitudeLetter(f.flags), validityLetter(f.flags), f.pressureAltitude,
                   f.gpsAltitude, extensionValue(f.flags), eonLetter(f.flags));
}

std::string fixLine(const FixRecord& f, bool extended)
{
    if (extended) return printed("B%02d%02d%02d", f.hours, f.minutes, f.seconds) + extendedColumns(f) + "\r\n";
    return printed("B%02d%02d%02d%02d%05u%c%03d%05u%c%c%05d%02d\r\n", f.hours, f.minutes, f.seconds, f.latDegrees,
                   f.latMinutes, latitudeLetter(f.flags), f.lonDegrees, f.lonMinutes, longitudeLetter(f.flags),
                   validityLetter(f.flags), f.pressureAltitude, extensionValue(f.flags));
}

std::string switchLines(const SwitchRecord& e, const FlightRecord* neighbour)
{
    const bool on = e.switchState == SWITCH_ON;
    std::string text = printed("E%02d%02d%02d%s%02d%02d%02dFR %s\r\n", e.eventHours, e.eventMinutes, e.eventSeconds,
                               on ? "PON" : "POF", e.switchStamp1, e.switchStamp2, e.switchStamp3,
                               on ? "eingeschaltet" : "ausgeschaltet");
    text += printed("B%02d%02d%02d", e.eventHours, e.eventMinutes, e.eventSeconds);
    if (neighbour != nullptr && recordKind(*neighbour) <= RECORD_PHOTO_MARK) {
        text += extendedColumns(fixView(*neighbour));
    } else {
        text += "0000000N00000000EV000000000000N";
    }
    return text + "\r\n";
}

// What the writer must put after the I record for these records.
std::string expectedRecordLines(const std::vector<FlightRecord>& records, bool extended)
{
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const FlightRecord& r = records[i];
        if (recordKind(r) == RECORD_FIX) text += fixLine(fixView(r), extended);
        if (recordKind(r) == RECORD_PHOTO_MARK) {
            FixRecord f = fixView(r);
            text += printed(extended ? "E%02d%02d%02dPEVFoto-Markierung\r\n" : "E%02d%02d%02dMRKFoto-Markierung\r\n",
                            f.hours, f.minutes, f.seconds);
            text += fixLine(f, extended);
        }
        if (recordKind(r) == RECORD_SWITCH) {
            SwitchRecord e = switchView(r);
            if (e.switchState == SWITCH_ON) text += switchLines(e, i + 1 < records.size() ? &records[i + 1] : nullptr);
            if (e.switchState == SWITCH_OFF) text += switchLines(e, i > 0 ? &records[i - 1] : nullptr);
        }
    }
    return text;
}

std::string expectedGRecords(const SignatureBlock& flight, const SignatureBlock& task, const PublicKey& key)
{
    std::string text;
    auto record = [&text](const char* tag, const NumberArea& area, std::size_t from) {
        text += tag;
        for (std::size_t i = from; i < from + 32; ++i) text += printed("%02X", areaBytes(area)[i]);
        text += "\r\n";
    };
    record("GMD1:", flight, 0);
    record("GMD2:", flight, 32);
    record("GMD3:", task, 0);
    record("GMD4:", task, 32);
    record("GPE1:", key.exponent, 0);
    record("GPE2:", key.exponent, 32);
    record("GPN1:", key.modulus, 0);
    record("GPN2:", key.modulus, 32);
    return text;
}

// Any bytes at all in the fields, the kinds 0 to 2 only (a kind 3 ends the records).
FlightRecord randomRecord(std::mt19937& random)
{
    FlightRecord record;
    for (uint8_t& byte : record.bytes) byte = static_cast<uint8_t>(random());
    uint16_t kind = random() % 8 == 0 ? RECORD_SWITCH : random() % 16 == 0 ? RECORD_PHOTO_MARK : RECORD_FIX;
    record.bytes[0] = static_cast<uint8_t>(kind);
    record.bytes[1] = 0;
    // Switch states 0 and 1 mostly, now and then one that writes no line.
    if (kind == RECORD_SWITCH)
        record.bytes[2] = static_cast<uint8_t>(random() % 16 == 0 ? 2 + random() % 254 : random() % 2);
    return record;
}

// The content of a flight of `records` in either form, without a task.
IgcContent flightContent(std::span<const FlightRecord> records, bool extended, const SignatureBlock& flightSignature,
                         const SignatureBlock& taskSignature, const PublicKey& key)
{
    IgcContent input;
    input.containerVersion = extended ? 257 : 256;
    input.recordCount = static_cast<uint16_t>(records.size());
    input.flightBuffer = records;
    input.flightSignature = &flightSignature;
    input.taskSignature = &taskSignature;
    input.key = &key;
    return input;
}

std::string iRecordOf(bool extended) { return extended ? "I023637REX3838EON\r\n" : "I013132GSU\r\n"; }

TEST(IgcLineFormat, GeneratedFlightsFollowThePrintfFormats)
{
    std::mt19937 random(1995);
    std::vector<FlightRecord> records(FLIGHT_BUFFER_SLOTS);
    for (int flight = 0; flight < 24; ++flight) {
        for (FlightRecord& r : records) r = randomRecord(random);
        SignatureBlock flightSignature{};
        SignatureBlock taskSignature{};
        PublicKey key{};
        for (NumberArea* area : {&flightSignature, &taskSignature, &key.exponent, &key.modulus}) {
            for (std::size_t i = 0; i < NUMBER_AREA_BYTES; ++i) areaBytes(*area)[i] = static_cast<uint8_t>(random());
        }
        const bool extended = flight % 2 == 0;
        IgcContent input = flightContent(records, extended, flightSignature, taskSignature, key);
        input.serialNumber = static_cast<int32_t>(random());
        input.flightDate = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                            static_cast<uint16_t>(random())};

        std::string text;
        StringSink sink(text);
        ASSERT_EQ(writeIgcRecords(sink, input), WriteStatus::WRITTEN);

        const std::string iRecord = iRecordOf(extended);
        std::size_t body = text.find(iRecord);
        ASSERT_NE(body, std::string::npos);
        const std::string expected =
            iRecord + expectedRecordLines(records, extended) + expectedGRecords(flightSignature, taskSignature, key);
        ASSERT_EQ(text.substr(body), expected) << "flight " << flight;
    }
}

// Values as flights have them, every field within its column and often at a bound of
// it, so that nearly every line takes the writer's one-go formatting; now and then a
// value wider than its column or negative. Written through sinks that lend the writer
// room of several sizes and through one that lends none.
// A string behind a sink that lends room of exactly `beyond` bytes more than the writer
// asks for, or none.
class RoomOfSize final : public IgcSink {
public:
    RoomOfSize(std::string& text, std::optional<std::size_t> beyond) : text_(text), beyond_(beyond) {}

private:
    bool writeLine(std::string_view bytes) override
    {
        text_ += bytes;
        return true;
    }
    std::span<char> lendRoom(std::size_t atLeast) override
    {
        if (!beyond_) return {};
        room_.assign(atLeast + *beyond_, '#');
        return room_;
    }
    void keepRoom(std::size_t used) override { text_.append(room_, 0, used); }

    std::string& text_;
    std::optional<std::size_t> beyond_;
    std::string room_;
};

// No room, then rooms of one line, of one line and part of another, of many.
const std::optional<std::size_t> ROOMS_BEYOND[] = {std::nullopt, 0, FIX_LINE_ROOM - 1, 4000};

FlightRecord everyDayRecord(std::mt19937& random)
{
    FixRecord f = fixWithinColumns(random);
    if (random() % 32 == 0) f.kind = RECORD_PHOTO_MARK;
    if (random() % 64 == 0) f.hours = static_cast<uint8_t>(100 + random() % 156);
    if (random() % 64 == 0) f.pressureAltitude = static_cast<int16_t>(-1 - static_cast<int>(random() % 32768));
    if (random() % 64 == 0) f.gpsAltitude = static_cast<int16_t>(-1 - static_cast<int>(random() % 32768));
    return toRecord(f);
}

TEST(IgcLineFormat, FixLinesOfEveryDayValuesFollowThePrintfFormats)
{
    std::mt19937 random(2001);
    std::vector<FlightRecord> records(FLIGHT_BUFFER_SLOTS);
    const SignatureBlock zeros{};
    const PublicKey key{};
    for (int flight = 0; flight < 8; ++flight) {
        for (FlightRecord& r : records) r = everyDayRecord(random);
        const bool extended = flight % 2 == 0;
        IgcContent input = flightContent(records, extended, zeros, zeros, key);
        const std::string iRecord = iRecordOf(extended);
        const std::string expected =
            iRecord + expectedRecordLines(records, extended) + expectedGRecords(zeros, zeros, key);
        const auto body = [&iRecord](const std::string& text) { return text.substr(text.find(iRecord)); };
        std::string text;
        StringSink stringSink(text);
        ASSERT_EQ(writeIgcRecords(stringSink, input), WriteStatus::WRITTEN);
        ASSERT_EQ(body(text), expected) << "flight " << flight;
        for (const std::optional<std::size_t> beyond : ROOMS_BEYOND) {
            text.clear();
            RoomOfSize sink(text, beyond);
            ASSERT_EQ(writeIgcRecords(sink, input), WriteStatus::WRITTEN);
            ASSERT_EQ(body(text), expected)
                << "flight " << flight << ", room beyond " << (beyond ? std::to_string(*beyond) : "none");
        }
    }
}

}  // namespace

namespace {

struct WrittenForms {
    std::string written;
    std::string alternative;
};

// Keeps the last line written, and both forms where the writer had a choice.
class FormsSink final : public IgcSink {
public:
    WrittenForms forms;

private:
    bool writeLine(std::string_view bytes) override
    {
        forms.written = bytes;
        return true;
    }
    bool writeChoiceLine(std::string_view written, std::string_view alternative) override
    {
        forms.written = written;
        forms.alternative = alternative;
        return true;
    }
};

// The C line of a task point against "C%02d%05u%c%03d%05u%c%05d%s": any coordinates, point
// numbers of either sign, names with a zero byte in them, and the hemisphere letters a
// decoding may leave as zero bytes, where the other form is offered too.
TEST(IgcLineFormat, TaskPointLinesFollowThePrintfFormat)
{
    std::mt19937 random(14);
    auto task = std::make_unique<TaskState>(emptyTaskState());
    const std::string hemispheres = std::string("NSEW") + '\0';
    for (int i = 0; i < 100000; ++i) {
        TaskPoint& p = task->points[0];
        p.pointNumber = static_cast<int16_t>(random());
        p.latDeg = static_cast<uint8_t>(random());
        p.latMin = static_cast<uint8_t>(random() % 2 ? random() % 60 : random());
        p.latSec = static_cast<uint8_t>(random() % 2 ? random() % 60 : random());
        p.lonDeg = static_cast<uint8_t>(random());
        p.lonMin = static_cast<uint8_t>(random());
        p.lonSec = static_cast<uint8_t>(random());
        p.latHem = hemispheres[random() % hemispheres.size()];
        p.lonHem = hemispheres[random() % hemispheres.size()];
        for (char& c : p.pointName) c = static_cast<char>(32 + random() % 95);
        if (random() % 3 == 0) p.pointName[random() % POINT_NAME_LENGTH] = '\0';
        p.pointName[POINT_NAME_LENGTH] = static_cast<char>(random());  // beyond the name: never written

        FormsSink sink;
        writeTaskPointLine(sink, *task, 0);
        const WrittenForms& forms = sink.forms;
        const std::string_view wholeName(p.pointName, POINT_NAME_LENGTH);
        const std::string name(wholeName.substr(0, wholeName.find('\0')));
        const auto line = [&](char latHem, char lonHem) {
            char text[160];
            const int length = std::snprintf(
                text, sizeof text, "C%02d%05u%c%03d%05u%c%05d%s\r\n", p.latDeg, thousandthsOfMinute(p.latMin, p.latSec),
                latHem, p.lonDeg, thousandthsOfMinute(p.lonMin, p.lonSec), lonHem, p.pointNumber, name.c_str());
            return std::string(text, static_cast<std::size_t>(length));
        };
        ASSERT_EQ(forms.written, line(p.latHem == '\0' ? 'N' : p.latHem, p.lonHem == '\0' ? 'E' : p.lonHem));
        const bool choice = p.latHem == '\0' || p.lonHem == '\0';
        ASSERT_EQ(forms.alternative, choice ? line(p.latHem, p.lonHem) : std::string());
    }
}

}  // namespace
