#pragma once
// Test fixtures: builds DSF flight and task containers from plain structs, signs them
// with a test key and returns their bytes. Used by the test suites and by make-dsf.
//
// A container is a header line, one skipped byte and a list of tagged items. The
// high-level builders (flightContainer, taskContainer) lay out the items a recorder
// writes, in its order, and sign them; every item stays editable before `containerBytes`
// serialises the container, so a test can omit, repeat, reorder or corrupt any tag:
//
//     dsf::FlightFixture flight;                       // version 257, serial, date ...
//     flight.records = {dsf::fix(12, 0, 0, 50, 45123, 6, 5678, FLAG_VALID, 500, 510)};
//     dsf::Container c = dsf::flightContainer(flight, dsf::testKey("test512-e65537"));
//     c.items.erase(c.items.begin() + c.find(dsf::TAG_KEY_PART));   // drop the exponent
//     std::vector<uint8_t> bytes = dsf::containerBytes(c);
//
// Signatures are plain RSA over the MD5 digest, no padding: the digest read as a
// big-endian number, raised to the private exponent modulo the modulus with the
// project's own mpModExp.
//
// The keys are the test key pairs of tests/data/keys (TEST DATA ONLY).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flight_record.h"
#include "task_block.h"

namespace dsf {

using Bytes = std::vector<uint8_t>;

// The header line every container starts with (34 bytes, CR LF included).
inline constexpr std::string_view HEADER_LINE = "Dravinko-Security-Format (c)1995\r\n";

// Tags of the container format.
inline constexpr uint8_t TAG_UNUSED = 1;       // 2 bytes, skipped
inline constexpr uint8_t TAG_VERSION = 2;      // 16-bit containerVersion
inline constexpr uint8_t TAG_SERIAL = 3;       // 32-bit serialNumber
inline constexpr uint8_t TAG_RECORDS = 4;      // record block
inline constexpr uint8_t TAG_SIGNATURE = 5;    // bit count, one byte, value
inline constexpr uint8_t TAG_KEY_PART = 6;     // bit count, kind, value
inline constexpr uint8_t TAG_EMPTY = 7;        // no payload
inline constexpr uint8_t TAG_DATE = 9;         // day, month, 16-bit year
inline constexpr uint8_t TAG_OLD_TASK = 10;    // 408-byte OldTaskBlock
inline constexpr uint8_t TAG_TASK_BLOCK = 11;  // 956-byte TaskBlock
inline constexpr uint8_t TAG_GPS_DATUM = 16;   // 1 byte

inline constexpr uint8_t KEY_PART_EXPONENT = 1;
inline constexpr uint8_t KEY_PART_MODULUS = 2;

// ---- keys -------------------------------------------------------------------------

// A test key pair; numbers least significant byte first, without leading zero bytes
// beyond the key's size ((bits + 7) / 8 bytes for the modulus).
struct TestKey {
    std::string name;
    uint16_t bits = 0;
    Bytes modulus;
    Bytes publicExponent;
    Bytes privateExponent;
};

// Reads the text form of a key ("bits", "modulus", "publicExponent", "privateExponent"
// lines, hexadecimal most significant digit first, "#" comments). Returns nullopt when
// the file cannot be read or lacks a line.
std::optional<TestKey> readTestKey(const std::string& path);
// The path of tests/data/keys/NAME.txt in the source tree.
std::string testKeyPath(std::string_view name);
// The key NAME from tests/data/keys/NAME.txt of the source tree; aborts the test
// program when it is missing (a broken checkout, not a test outcome).
const TestKey& testKey(std::string_view name);
// "<modulus hex> <exponent hex> <label>" for a trusted-keys.txt (label: the key name).
std::string trustedKeyLine(const TestKey& key);

// Hexadecimal (most significant digit first) of a number stored least significant byte
// first, and back. Leading zeros are dropped ("0" for zero).
std::string hexOfNumber(const Bytes& littleEndian);
std::optional<Bytes> numberOfHex(std::string_view hex);

// ---- signing ----------------------------------------------------------------------

using Digest = std::array<uint8_t, 16>;

Digest md5Of(const Bytes& data);
// digest^privateExponent mod modulus, least significant byte first, exactly
// (bits + 7) / 8 bytes. `digest` is read as a big-endian number (byte 0 most significant).
Bytes signDigest(const Digest& digest, const TestKey& key);
// The same with an arbitrary number (least significant byte first) in place of the
// digest, e.g. to sign a padded value. The number must be below the modulus.
Bytes signNumber(const Bytes& number, const TestKey& key);

// ---- containers -------------------------------------------------------------------

// One tagged record: the tag byte and the payload bytes exactly as they follow it.
struct Item {
    uint8_t tag = 0;
    Bytes payload;
};

struct Container {
    std::string header{HEADER_LINE};  // written as it stands, no line end added
    uint8_t skippedByte = 0;          // the byte after the header line
    bool writeSkippedByte = true;     // false: the tags follow the header line directly
    std::vector<Item> items;
    Bytes trailing;  // raw bytes after the last item (e.g. a cut tag)

    // Index of the n-th item (from 0) with this tag; -1 when there is none.
    int find(uint8_t tag, int n = 0) const;
};

Bytes containerBytes(const Container& container);
// The bytes cut to `length` (for containers that end inside a payload).
Bytes truncated(Bytes bytes, std::size_t length);

// Items by tag. The payloads follow the container layout; nothing is checked, so any
// value (an oversize count, a wrong bit count) can be written.
Item unusedItem(uint16_t value = 0);
Item versionItem(uint16_t containerVersion);
Item serialItem(int32_t serialNumber);
Item dateItem(FlightDate date);
Item datumItem(uint8_t gpsDatum);
// recordCount, recordSize, then the first recordSize bytes of each record. A count
// override writes that count but still only the given records.
Item recordBlockItem(const std::vector<FlightRecord>& records, uint8_t recordSize,
                     std::optional<uint16_t> countOverride = std::nullopt);
// Bit count, one filler byte, then the value. Without a bit count: 8 * value size.
Item signatureItem(const Bytes& value, std::optional<uint16_t> bitCount = std::nullopt, uint8_t filler = 0);
// Bit count and kind, then the value (written for every kind as given; pass an empty
// value for a kind that carries none).
Item keyPartItem(uint8_t kind, const Bytes& value, std::optional<uint16_t> bitCount = std::nullopt);
Item emptyItem();
Item taskBlockItem(const TaskBlock& block);
Item oldTaskItem(const OldTaskBlock& block);
Item rawItem(uint8_t tag, Bytes payload = {});

// The key's two parts as a recorder writes them: exponent (kind 1), modulus (kind 2),
// each with the key's bit count.
std::vector<Item> keyItems(const TestKey& key);

// ---- flight containers ------------------------------------------------------------

struct FlightFixture {
    uint16_t containerVersion = 257;
    int32_t serialNumber = 4711;
    FlightDate flightDate{17, 7, 2001};
    uint8_t gpsDatum = 0;
    std::vector<FlightRecord> records;
    // Bytes stored per record; default 16 for version 257 and above, 14 below.
    std::optional<uint8_t> recordSize;
};

uint8_t storedRecordSize(const FlightFixture& flight);
// What the flight signature covers: the serial number, for versions above 256 the date
// and the datum byte, then the first recordSize bytes of each record.
Bytes flightStream(const FlightFixture& flight);
// Tags 2, 3, 9, 16, 4, 5 and the key parts 6/1 and 6/2, signed with `key`. The items
// for date and datum are written for every version (the digest covers them only above
// version 256, as the recorder's).
Container flightContainer(const FlightFixture& flight, const TestKey& key);
// The same items, unsigned: the signature item carries `signature` as given.
Container flightContainerWithSignature(const FlightFixture& flight, const TestKey& key, const Bytes& signature);

// Records.
FlightRecord fix(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t latDegrees, uint16_t latMinutes,
                 uint8_t lonDegrees, uint16_t lonMinutes, uint8_t flags, int16_t pressureAltitude, int16_t gpsAltitude,
                 uint16_t kind = RECORD_FIX);
FlightRecord photoMark(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t latDegrees, uint16_t latMinutes,
                       uint8_t lonDegrees, uint16_t lonMinutes, uint8_t flags, int16_t pressureAltitude,
                       int16_t gpsAltitude);
FlightRecord switchEvent(uint8_t switchState, uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t stamp1 = 0,
                         uint8_t stamp2 = 0, uint8_t stamp3 = 0);
FlightRecord recordOfKind(uint16_t kind);

// ---- task containers --------------------------------------------------------------

// One task point as its slot spells it.
struct PointText {
    std::string name;       // at most 20 characters
    std::string latitude;   // 7 characters, e.g. "505030N"
    std::string longitude;  // 8 characters, e.g. "0061540E"
};
// "<name padded to 20> <latitude> <longitude>   " as a 40-character slot text.
std::string pointSlotText(const PointText& point);

struct TaskFixture {
    std::string pilot = "Hans Mustermann";
    std::string gliderType = "ASW 24";
    std::string competitionClass = "Standard";
    std::string gliderId = "D-1234";
    std::string taskType = "Dreieck";
    std::string startType = "Windenstart";
    std::optional<PointText> takeoff;
    std::optional<PointText> start;
    std::vector<std::optional<PointText>> turnPoints;  // up to 14; nullopt: vacant slot
    std::optional<PointText> finish;
    FlightDate flightDate{17, 7, 2001};
    int16_t flightNumber = 1;
    int32_t serialNumber = 4711;
    uint16_t firmwareVersion = 0x0203;  // low byte major, high byte minor
};

// The block a recorder signs: every slot 40 characters, blank-padded, terminated; point
// slots without a point hold the vacant pattern; the fill byte is 0.
TaskBlock taskBlock(const TaskFixture& task);
// Sets slot `slot` to `text` padded with blanks to 40 characters and terminated.
void setSlot(TaskBlock& block, int slot, std::string_view text);
// The older layout: strings 0 to 9 from slots 0 to 9 (cut to 32 characters), string 11
// from the finish slot, string 10 `spare`; the tail copied.
OldTaskBlock oldTaskBlock(const TaskFixture& task, std::string_view spare = "");
void setOldString(OldTaskBlock& block, int index, std::string_view text);

Bytes bytesOf(const TaskBlock& block);
Bytes bytesOf(const OldTaskBlock& block);

// Tag 11 with the block, tag 5 with its signature, the key parts.
Container taskContainer(const TaskBlock& block, const TestKey& key);
// Tag 10 with the old block, tag 5 with its signature (over the 408 bytes), the key.
Container oldTaskContainer(const OldTaskBlock& block, const TestKey& key);

}  // namespace dsf
