// parseFixRecord against sscanf with the fix line formats themselves, over generated B
// lines: the converter's own lines of both layouts, and the same lines with characters
// replaced, inserted and cut, so that every way a conversion can skip white space, take
// a sign, stop early or run past its column is met.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "flight_stream.h"

namespace {

struct Columns {
    int16_t extensionStart;
    int16_t extensionEnd;
    int16_t eonColumn;
};

// The record the fix line formats give, read with sscanf: "%2d%2d%2d%2d%5u%1c%3d%5u%1c%1c%5d"
// and "%5d" more when the text after the letter has 35 characters or more; the extension
// value "%<width>d" at its column, the EON letter at its column.
FlightRecord scanfRecord(const std::string& line, const Columns& columns)
{
    int number[4] = {0, 0, 0, 0};
    unsigned latMinutes = 0;
    unsigned lonMinutes = 0;
    int lonDegrees = 0;
    int pressure = 0;
    int gps = 0;
    char latLetter = '\0';
    char lonLetter = '\0';
    char validity = '\0';
    const char* text = line.c_str() + 1;
    if (std::strlen(text) < 35) {
        std::sscanf(text, "%2d%2d%2d%2d%5u%1c%3d%5u%1c%1c%5d", &number[0], &number[1], &number[2], &number[3],
                    &latMinutes, &latLetter, &lonDegrees, &lonMinutes, &lonLetter, &validity, &pressure);
    } else {
        std::sscanf(text, "%2d%2d%2d%2d%5u%1c%3d%5u%1c%1c%5d%5d", &number[0], &number[1], &number[2], &number[3],
                    &latMinutes, &latLetter, &lonDegrees, &lonMinutes, &lonLetter, &validity, &pressure, &gps);
    }
    int extension = 3;
    if (columns.extensionStart != 0) {
        extension = 0;
        const int width = columns.extensionEnd - columns.extensionStart + 1;
        if (width >= 1 && static_cast<std::size_t>(columns.extensionStart) <= line.size()) {
            char format[16];
            std::snprintf(format, sizeof format, "%%%dd", width);
            std::sscanf(line.c_str() + columns.extensionStart - 1, format, &extension);
        }
        extension &= 0x0F;
    }
    char eon = 'Y';
    if (columns.eonColumn != 0) {
        eon = static_cast<std::size_t>(columns.eonColumn) <= line.size() ? line[columns.eonColumn - 1] : '\0';
    }
    FixRecord fix{};
    fix.hours = static_cast<uint8_t>(number[0]);
    fix.minutes = static_cast<uint8_t>(number[1]);
    fix.seconds = static_cast<uint8_t>(number[2]);
    fix.latDegrees = static_cast<uint8_t>(number[3]);
    fix.latMinutes = static_cast<uint16_t>(latMinutes);
    fix.lonDegrees = static_cast<uint8_t>(lonDegrees);
    fix.lonMinutes = static_cast<uint16_t>(lonMinutes);
    fix.pressureAltitude = static_cast<int16_t>(pressure);
    fix.gpsAltitude = static_cast<int16_t>(gps);
    fix.flags = flagsFromLetters(latLetter, lonLetter, validity, eon, extension);
    return toRecord(fix);
}

// A fix line as the converter writes it, with field values from the whole range a
// record holds.
std::string writtenLine(std::mt19937& random, bool extended)
{
    char line[96];
    auto byte = [&random] { return static_cast<int>(random() % 256); };
    auto altitude = [&random] { return static_cast<int>(static_cast<int16_t>(random())) / (random() % 2 ? 1 : 8); };
    const char* letters[] = {"NS", "EW", "AV", "YN"};
    char lat = letters[0][random() % 2];
    char lon = letters[1][random() % 2];
    char valid = letters[2][random() % 2];
    if (extended) {
        std::snprintf(line, sizeof line, "B%02d%02d%02d%02d%05u%c%03d%05u%c%c%05d%05d%02d%c", byte() % 100,
                      byte() % 100, byte() % 100, byte() % 100, static_cast<unsigned>(random() % 65536), lat,
                      byte(), static_cast<unsigned>(random() % 65536), lon, valid, altitude(), altitude(),
                      byte() % 16, letters[3][random() % 2]);
    } else {
        std::snprintf(line, sizeof line, "B%02d%02d%02d%02d%05u%c%03d%05u%c%c%05d%02d", byte() % 100, byte() % 100,
                      byte() % 100, byte() % 100, static_cast<unsigned>(random() % 65536), lat, byte(),
                      static_cast<unsigned>(random() % 65536), lon, valid, altitude(), byte() % 16);
    }
    return line;
}

// Replaces, inserts or removes a few characters, or cuts the line.
void damage(std::string& line, std::mt19937& random)
{
    constexpr std::string_view alphabet = "0123456789 \t+-NSEWAVYx";
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits && line.size() > 1; ++e) {
        std::size_t at = 1 + random() % (line.size() - 1);
        char c = alphabet[random() % alphabet.size()];
        switch (random() % 4) {
        case 0: line.insert(at, 1, c); break;
        case 1: line.erase(at, 1); break;
        case 2: line.resize(at); break;
        default: line[at] = c; break;
        }
    }
}

TEST(FixLineScan, GeneratedLinesReadAsTheScanfFormatsReadThem)
{
    const Columns extendedColumns{36, 37, 38};  // "I023637REX3838EON"
    const Columns olderColumns{31, 32, 31};     // "I013132GSU"
    const Columns noColumns{0, 0, 0};           // no I record
    std::mt19937 random(2001);
    for (int i = 0; i < 400'000; ++i) {
        const bool extended = random() % 2 == 0;
        std::string line = writtenLine(random, extended);
        if (random() % 2 == 0) damage(line, random);
        const Columns& columns = random() % 8 == 0 ? noColumns : extended ? extendedColumns : olderColumns;

        FlightReading reading;
        reading.extensionStart = columns.extensionStart;
        reading.extensionEnd = columns.extensionEnd;
        reading.eonColumn = columns.eonColumn;
        FlightRecord record{};
        parseFixRecord(reading, line, record);
        FlightRecord expected = scanfRecord(line, columns);
        ASSERT_EQ(record.bytes, expected.bytes) << '"' << line << '"';
    }
}

}  // namespace
