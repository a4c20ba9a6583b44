#pragma once
// The rebuilt flight stream as bytes, for byte-exact tests of the reading: the serial
// number, in the extended form the date and the datum byte, then each record's signed
// bytes, written out here as the recorder lays them, independently of the digest code.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flight_rebuild.h"

inline std::vector<uint8_t> rebuiltStreamBytes(const FlightReading& reading)
{
    const FlightStream stream = rebuiltFlightStream(reading);
    const auto serial = static_cast<uint32_t>(stream.serialNumber);
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(serial), static_cast<uint8_t>(serial >> 8),
                                  static_cast<uint8_t>(serial >> 16), static_cast<uint8_t>(serial >> 24)};
    if (isExtendedForm(stream.containerVersion)) {
        bytes.insert(bytes.end(),
                     {stream.flightDate.day, stream.flightDate.month, static_cast<uint8_t>(stream.flightDate.year),
                      static_cast<uint8_t>(stream.flightDate.year >> 8), stream.gpsDatum});
    }
    for (const FlightRecord& record : stream.records) {
        bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.begin() + stream.recordSize);
    }
    return bytes;
}

// "00 0C 22" -> the bytes; blanks between bytes are optional.
inline std::vector<uint8_t> hexBytes(std::string_view hex)
{
    std::vector<uint8_t> bytes;
    std::string digits;
    for (char c : hex) {
        if (c == ' ') continue;
        digits += c;
        if (digits.size() == 2) {
            bytes.push_back(static_cast<uint8_t>(std::stoul(digits, nullptr, 16)));
            digits.clear();
        }
    }
    return bytes;
}
