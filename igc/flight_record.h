#pragma once
// One entry of the signed flight log: a fix, a fix with photo mark, or a switch event.
//
// A slot holds 16 bytes. Containers of version 257 and above store all 16 (the extended
// form); older containers store the first 14 (no gpsAltitude). Both programs must agree
// on every byte, including the bytes a switch record leaves unused, because the verifier
// rebuilds each record from its IGC lines and digests it again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byte_order.h"

constexpr uint16_t RECORD_FIX = 0;
constexpr uint16_t RECORD_PHOTO_MARK = 1;
constexpr uint16_t RECORD_SWITCH = 2;

constexpr uint8_t FLAG_SOUTH = 0x01;
constexpr uint8_t FLAG_WEST = 0x02;
constexpr uint8_t FLAG_VALID = 0x04;
constexpr uint8_t FLAG_EON = 0x08;
constexpr uint8_t FLAG_EXTENSION_MASK = 0xF0;
constexpr int FLAG_EXTENSION_SHIFT = 4;

constexpr std::size_t RECORD_SLOT_SIZE = 16;
constexpr std::size_t RECORD_SIZE_EXTENDED = 16;
constexpr std::size_t RECORD_SIZE_OLDER = 14;
constexpr std::size_t FLIGHT_BUFFER_SLOTS = 10000;
constexpr std::size_t FLIGHT_BUFFER_BYTES = FLIGHT_BUFFER_SLOTS * RECORD_SLOT_SIZE;

// Switch states of a RECORD_SWITCH; any other value produces no IGC line.
constexpr uint8_t SWITCH_OFF = 0;
constexpr uint8_t SWITCH_ON = 1;

// containerVersion above this selects the extended (16-byte) form.
constexpr uint16_t OLDER_FORM_LAST_VERSION = 256;
constexpr bool isExtendedForm(uint16_t containerVersion) { return containerVersion > OLDER_FORM_LAST_VERSION; }

// Fix view (RECORD_FIX and RECORD_PHOTO_MARK).
struct FixRecord {
    uint16_t kind;
    uint8_t hours;
    uint8_t minutes;
    uint8_t seconds;
    uint8_t flags;
    uint8_t latDegrees;
    uint8_t lonDegrees;
    uint16_t latMinutes;  // thousandths of a minute
    uint16_t lonMinutes;  // thousandths of a minute
    int16_t pressureAltitude;
    int16_t gpsAltitude;  // extended form only
};
static_assert(sizeof(FixRecord) == 16);
static_assert(offsetof(FixRecord, kind) == 0);
static_assert(offsetof(FixRecord, hours) == 2);
static_assert(offsetof(FixRecord, minutes) == 3);
static_assert(offsetof(FixRecord, seconds) == 4);
static_assert(offsetof(FixRecord, flags) == 5);
static_assert(offsetof(FixRecord, latDegrees) == 6);
static_assert(offsetof(FixRecord, lonDegrees) == 7);
static_assert(offsetof(FixRecord, latMinutes) == 8);
static_assert(offsetof(FixRecord, lonMinutes) == 10);
static_assert(offsetof(FixRecord, pressureAltitude) == 12);
static_assert(offsetof(FixRecord, gpsAltitude) == 14);

// Switch view (RECORD_SWITCH): bytes 9 to 15 carry nothing.
struct SwitchRecord {
    uint16_t kind;
    uint8_t switchState;
    uint8_t eventHours;
    uint8_t eventMinutes;
    uint8_t eventSeconds;
    uint8_t switchStamp1;
    uint8_t switchStamp2;
    uint8_t switchStamp3;
    uint8_t unused[7];
};
static_assert(sizeof(SwitchRecord) == 16);
static_assert(offsetof(SwitchRecord, switchState) == 2);
static_assert(offsetof(SwitchRecord, eventHours) == 3);
static_assert(offsetof(SwitchRecord, eventMinutes) == 4);
static_assert(offsetof(SwitchRecord, eventSeconds) == 5);
static_assert(offsetof(SwitchRecord, switchStamp1) == 6);
static_assert(offsetof(SwitchRecord, switchStamp2) == 7);
static_assert(offsetof(SwitchRecord, switchStamp3) == 8);
static_assert(offsetof(SwitchRecord, unused) == 9);

// A record as stored: 16 raw bytes. The two views are read and written through
// copies, so a record never needs to be reinterpreted in place.
struct FlightRecord {
    std::array<uint8_t, RECORD_SLOT_SIZE> bytes{};
};
static_assert(sizeof(FlightRecord) == 16);

constexpr uint16_t recordKind(const FlightRecord& r) { return loadLe16(r.bytes.data()); }

inline FixRecord fixView(const FlightRecord& r)
{
    FixRecord v;
    std::memcpy(&v, r.bytes.data(), sizeof v);
    return v;
}
inline SwitchRecord switchView(const FlightRecord& r)
{
    SwitchRecord v;
    std::memcpy(&v, r.bytes.data(), sizeof v);
    return v;
}
inline FlightRecord toRecord(const FixRecord& v)
{
    FlightRecord r;
    std::memcpy(r.bytes.data(), &v, sizeof v);
    return r;
}
inline FlightRecord toRecord(const SwitchRecord& v)
{
    FlightRecord r;
    std::memcpy(r.bytes.data(), &v, sizeof v);
    return r;
}

// The mapping of flags to IGC letters, shared by the writer and the reader.
constexpr char latitudeLetter(uint8_t flags) { return (flags & FLAG_SOUTH) ? 'S' : 'N'; }
constexpr char longitudeLetter(uint8_t flags) { return (flags & FLAG_WEST) ? 'W' : 'E'; }
constexpr char validityLetter(uint8_t flags) { return (flags & FLAG_VALID) ? 'A' : 'V'; }
constexpr char eonLetter(uint8_t flags) { return (flags & FLAG_EON) ? 'Y' : 'N'; }
constexpr int extensionValue(uint8_t flags) { return flags >> FLAG_EXTENSION_SHIFT; }

// Reader direction: letters are compared exactly; anything else leaves its bit clear.
constexpr uint8_t flagsFromLetters(char latitude, char longitude, char validity, char eon, int extension)
{
    uint8_t flags = static_cast<uint8_t>((extension & 0x0F) << FLAG_EXTENSION_SHIFT);
    if (latitude == 'S') flags |= FLAG_SOUTH;
    if (longitude == 'W') flags |= FLAG_WEST;
    if (validity == 'A') flags |= FLAG_VALID;
    if (eon == 'Y') flags |= FLAG_EON;
    return flags;
}
