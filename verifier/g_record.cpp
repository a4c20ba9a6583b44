/*
 * Turns the hexadecimal text after a G line's colon into bytes of a signature or key number: the
 * tag picks the number and one of its 32-byte halves, and the digits fill that half in place.
 */
#include "g_record.h"

#include <span>

#include "field_scan.h"
#include "hex_digits.h"

namespace {

void readHexBytes(std::string_view digits, std::span<uint8_t> target)
{
    // Stops at the first incomplete pair, so "ABC" stores AB and drops the C; digits beyond the
    // target are ignored.
    for (std::size_t i = 0; i < target.size() && 2 * i + 1 < digits.size(); ++i) {
        int high = hexDigitValue(digits[2 * i]);
        int low = hexDigitValue(digits[2 * i + 1]);
        // An unreadable pair still uses up its position, so later bytes do not shift.
        if (high < 0 || low < 0) continue;
        target[i] = static_cast<uint8_t>(high * 16 + low);
    }
}

// Part 1 of an area is its bytes 32 to 63.
std::span<uint8_t> areaPart(NumberArea& area, std::size_t part)
{
    return std::span<uint8_t>(areaBytes(area) + part * G_RECORD_BYTES, G_RECORD_BYTES);
}

}  // namespace

void parseGRecord(std::string_view line, SignatureBlock& flightSignature, SignatureBlock& taskSignature, PublicKey& key)
{
    std::string_view tag = textFromColumn(line, 2).substr(0, 3);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;

    struct Target {
        std::string_view tag;
        NumberArea* area;
        std::size_t part;
    } const targets[] = {
        {"MD1", &flightSignature, 0}, {"MD2", &flightSignature, 1}, {"MD3", &taskSignature, 0},
        {"MD4", &taskSignature, 1},   {"PE1", &key.exponent, 0},    {"PE2", &key.exponent, 1},
        {"PN1", &key.modulus, 0},     {"PN2", &key.modulus, 1},
    };
    for (const Target& target : targets) {
        if (target.tag == tag) {
            readHexBytes(line.substr(colon + 1), areaPart(*target.area, target.part));
            return;
        }
    }
}
