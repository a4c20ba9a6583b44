#pragma once
// Captures the rebuilt flight stream of the verifier's reading, for byte-exact tests.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flight_stream.h"

inline void captureInto(void* target, std::span<const uint8_t> bytes)
{
    auto* captured = static_cast<std::vector<uint8_t>*>(target);
    captured->insert(captured->end(), bytes.begin(), bytes.end());
}

inline StreamSink captureSink(std::vector<uint8_t>& captured) { return StreamSink{captureInto, &captured}; }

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

inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
