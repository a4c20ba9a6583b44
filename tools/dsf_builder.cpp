/*
 * Builds signed flight and task containers in memory, along with the records, blocks and keys they
 * are made of. A fixture is turned into the bytes to be signed (flightStream for a flight, the raw
 * block for a task), those are hashed with MD5, and signDigest raises the digest to the key's
 * private exponent. The container then lists the data items, the signature and the public key
 * parts, and containerBytes lays them out as one byte string. Big numbers are held in Bytes with
 * the least significant byte first, so hex text and digests are reversed on the way in. The signed
 * bytes and the item bytes are built separately and must agree.
 */
#include "dsf_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "byte_order.h"
#include "md5.h"
#include "mod_exp.h"
#include "mp_arith.h"

namespace dsf {

namespace {

constexpr std::size_t AREA_UNITS = 80;  // the signature check's 1280-bit number areas
// A unit is 16 bits wide, so 80 units take 160 bytes.
constexpr std::size_t AREA_BYTES = 2 * AREA_UNITS;

// Low byte first whatever the host's byte order: 0x1234 is appended as 34 12.
void appendLe16(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// The low half goes first, so 0x12345678 becomes 78 56 34 12.
void appendLe32(Bytes& out, uint32_t value)
{
    appendLe16(out, static_cast<uint16_t>(value));
    appendLe16(out, static_cast<uint16_t>(value >> 16));
}

// Shared by the date item and the signed stream, which keeps the four date bytes the same in both.
void appendDate(Bytes& out, FlightDate date)
{
    out.push_back(date.day);
    out.push_back(date.month);
    appendLe16(out, date.year);
}

std::string trim(std::string_view text)
{
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

// A number (least significant byte first) in an 80-unit area.
std::array<MpUnit, AREA_UNITS> areaOf(const Bytes& number)
{
    std::array<MpUnit, AREA_UNITS> area{};
    std::array<uint8_t, AREA_BYTES> bytes{};
    // Copying into a zeroed buffer first means a short number is filled up with zeros at its high
    // end. Bytes beyond 160 are dropped.
    std::copy_n(number.begin(), std::min(number.size(), bytes.size()), bytes.begin());
    for (std::size_t i = 0; i < AREA_UNITS; ++i) area[i] = loadLe16(bytes.data() + 2 * i);
    return area;
}

// The leading zeros of a number stored low byte first are at the back of the vector. Zero itself
// becomes an empty vector, which callers have to expect.
Bytes withoutLeadingZeros(Bytes number)
{
    while (!number.empty() && number.back() == 0) number.pop_back();
    return number;
}

// Brings the number to the full width of the key, rounded up to whole bytes. With 512 bits the
// exponent bytes 01 00 01 grow to 64 bytes, the added zeros being the high end. A number wider
// than the key is cut.
Bytes keyPartBytes(const Bytes& number, uint16_t bits)
{
    Bytes out = number;
    out.resize((bits + 7u) / 8u, 0);
    return out;
}

}  // namespace

// ---- keys -------------------------------------------------------------------------

std::string hexOfNumber(const Bytes& littleEndian)
{
    Bytes number = withoutLeadingZeros(littleEndian);
    if (number.empty()) return "0";
    std::string hex;
    char pair[3];
    // Walks from the most significant byte down. FF 0A gives "0AFF", which the step after the loop
    // shortens to "AFF".
    for (auto it = number.rbegin(); it != number.rend(); ++it) {
        std::snprintf(pair, sizeof pair, "%02X", *it);
        hex += pair;
    }
    // One test is enough: the top byte is not zero, so at most its first digit can be "0".
    if (hex[0] == '0') hex.erase(0, 1);
    return hex;
}

// Returns nothing for an empty text, a lone "0x" or any character that is no hex digit. The text
// "0" is valid and gives an empty vector, not a missing result.
std::optional<Bytes> numberOfHex(std::string_view hex)
{
    if (hex.size() >= 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) hex.remove_prefix(2);
    if (hex.empty()) return std::nullopt;
    Bytes number;
    int nibbles = 0;
    uint8_t current = 0;
    // Reads from the last digit, so bytes come out lowest first and an odd number of digits needs
    // no padding in front. "AFF" gives FF from its last two digits, then 0A from the one left
    // over.
    for (auto it = hex.rbegin(); it != hex.rend(); ++it) {
        char c = *it;
        int value;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else
            return std::nullopt;
        // Digits with an even count before them fill the low half of the byte, the others the high
        // half.
        current = static_cast<uint8_t>(current | (value << (4 * (nibbles % 2))));
        if (++nibbles % 2 == 0) {
            number.push_back(current);
            current = 0;
        }
    }
    // Stores the half-filled top byte of a number with an odd count of digits; without this its
    // first digit would be lost.
    if (nibbles % 2 != 0) number.push_back(current);
    return withoutLeadingZeros(number);
}

std::optional<TestKey> readTestKey(const std::string& path)
{
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::map<std::string, std::string> fields;
    std::string line;
    while (std::getline(in, line)) {
        std::string text = trim(line);
        if (text.empty() || text[0] == '#') continue;
        // The name ends at the first space. A line with none is skipped without an error, and when
        // a name occurs twice the later value replaces the earlier one.
        std::size_t blank = text.find(' ');
        if (blank == std::string::npos) continue;
        fields[text.substr(0, blank)] = trim(std::string_view(text).substr(blank + 1));
    }
    // A missing field has to be caught here, because the fields[...] lookups below would quietly
    // create an empty entry for it.
    for (const char* name : {"bits", "modulus", "publicExponent", "privateExponent"}) {
        if (!fields.count(name)) return std::nullopt;
    }
    TestKey key;
    std::size_t slash = path.find_last_of("/\\");
    // The key is named after its file, without folder and ending; the name is also what
    // trustedKeyLine writes. Without a slash the whole path is the file name.
    key.name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (key.name.size() > 4 && key.name.ends_with(".txt")) key.name.resize(key.name.size() - 4);
    // Text that is no number gives 0 here, which the check further down refuses along with numbers
    // that are not valid hex.
    key.bits = static_cast<uint16_t>(std::strtoul(fields["bits"].c_str(), nullptr, 10));
    auto modulus = numberOfHex(fields["modulus"]);
    auto publicExponent = numberOfHex(fields["publicExponent"]);
    auto privateExponent = numberOfHex(fields["privateExponent"]);
    if (!modulus || !publicExponent || !privateExponent || key.bits == 0) return std::nullopt;
    key.modulus = *modulus;
    key.publicExponent = *publicExponent;
    key.privateExponent = *privateExponent;
    return key;
}

std::string testKeyPath(std::string_view name)
{
    return std::string(DSF_TEST_KEYS_DIR) + "/" + std::string(name) + ".txt";
}

const TestKey& testKey(std::string_view name)
{
    // Each key file is read once per run. References into a std::map stay valid while other
    // entries are added, so the returned key can be kept. The std::less<> comparison allows a
    // lookup by string_view without building a string.
    static std::map<std::string, TestKey, std::less<>> cache;
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    std::string path = testKeyPath(name);
    std::optional<TestKey> key = readTestKey(path);
    // A key that cannot be read ends the process, so callers get a usable reference and have
    // nothing to check.
    if (!key) {
        std::fprintf(stderr, "dsf_fixtures: cannot read test key %s\n", path.c_str());
        std::abort();
    }
    return cache.emplace(std::string(name), *key).first->second;
}

std::string trustedKeyLine(const TestKey& key)
{
    return hexOfNumber(key.modulus) + " " + hexOfNumber(key.publicExponent) + " " + key.name;
}

// ---- signing ----------------------------------------------------------------------

Digest md5Of(const Bytes& data)
{
    Md5Context context;
    md5Init(context);
    md5UpdateBytes(context, data);
    Digest digest;
    md5Final(digest.data(), context);
    return digest;
}

// Computes number to the power of the private exponent, modulo the key's modulus. The three inputs
// and the result must share the same area size, which is why they all go through areaOf or
// AREA_UNITS.
Bytes signNumber(const Bytes& number, const TestKey& key)
{
    auto base = areaOf(number);
    auto exponent = areaOf(key.privateExponent);
    auto modulus = areaOf(key.modulus);
    std::array<MpUnit, AREA_UNITS> result{};
    // The signature check's working size: 80 units, 1280 bits.
    int16_t status = mpModExp(mpWorkingSize(AREA_UNITS), result.data(), base.data(), exponent.data(), modulus.data());
    if (status != 0) {
        std::fprintf(stderr, "dsf_fixtures: signing with %s failed, status %d\n", key.name.c_str(), status);
        std::abort();
    }
    // The signature takes the key's width in whole bytes, not the area's 160: a 1024-bit key gives
    // 128 bytes. High zero bytes are kept, so the length depends on the key alone.
    Bytes signature((key.bits + 7u) / 8u, 0);
    for (std::size_t i = 0; i < signature.size(); ++i) {
        // Unpacks the 16-bit units low byte first: byte 4 is the low half of unit 2 and byte 5 its
        // high half.
        signature[i] = static_cast<uint8_t>(result[i / 2] >> (8 * (i % 2)));
    }
    return signature;
}

Bytes signDigest(const Digest& digest, const TestKey& key)
{
    // The digest's first byte counts as the most significant one, while signNumber expects the
    // least significant first, hence the reversal. The 16 digest bytes make up the whole number
    // that is signed.
    Bytes number(digest.rbegin(), digest.rend());
    return signNumber(number, key);
}

// ---- containers -------------------------------------------------------------------

int Container::find(uint8_t tag, int n) const
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The count n goes down only on items with the wanted tag, because && stops before n-- on
        // the others. So n = 0 finds the first match and n = 1 the second; the result is an index
        // into items.
        if (items[i].tag == tag && n-- == 0) return static_cast<int>(i);
    }
    return -1;
}

Bytes containerBytes(const Container& container)
{
    // The order is fixed: header, the optional extra byte, the items, then whatever trails. No
    // item length is written, so a reader has to work out from the tag and the payload where the
    // next item starts.
    Bytes out(container.header.begin(), container.header.end());
    if (container.writeSkippedByte) out.push_back(container.skippedByte);
    for (const Item& item : container.items) {
        out.push_back(item.tag);
        out.insert(out.end(), item.payload.begin(), item.payload.end());
    }
    out.insert(out.end(), container.trailing.begin(), container.trailing.end());
    return out;
}

Bytes truncated(Bytes bytes, std::size_t length)
{
    // Only ever shortens; without the test, resize would fill a shorter input up with zeros.
    if (bytes.size() > length) bytes.resize(length);
    return bytes;
}

Item unusedItem(uint16_t value)
{
    Item item{TAG_UNUSED, {}};
    appendLe16(item.payload, value);
    return item;
}

Item versionItem(uint16_t containerVersion)
{
    Item item{TAG_VERSION, {}};
    appendLe16(item.payload, containerVersion);
    return item;
}

Item serialItem(int32_t serialNumber)
{
    Item item{TAG_SERIAL, {}};
    // The cast keeps the bit pattern, so a negative serial number is stored in two's complement:
    // -1 becomes FF FF FF FF.
    appendLe32(item.payload, static_cast<uint32_t>(serialNumber));
    return item;
}

Item dateItem(FlightDate date)
{
    Item item{TAG_DATE, {}};
    appendDate(item.payload, date);
    return item;
}

Item datumItem(uint8_t gpsDatum) { return Item{TAG_GPS_DATUM, {gpsDatum}}; }

// The payload is a 16-bit count, the size of one record, then the records. The override changes
// the written count alone, not the records that follow, so the two can be made to differ.
Item recordBlockItem(const std::vector<FlightRecord>& records, uint8_t recordSize,
                     std::optional<uint16_t> countOverride)
{
    Item item{TAG_RECORDS, {}};
    appendLe16(item.payload, countOverride.value_or(static_cast<uint16_t>(records.size())));
    item.payload.push_back(recordSize);
    for (const FlightRecord& record : records) {
        // Each record takes exactly recordSize bytes: a smaller size cuts it, a larger one adds
        // zeros. flightStream has the same rule, and a change to one without the other would make
        // the signature not fit the records.
        for (std::size_t i = 0; i < recordSize; ++i) {
            item.payload.push_back(i < record.bytes.size() ? record.bytes[i] : 0);
        }
    }
    return item;
}

// Without a given bit count it is taken from the length of the value. A key whose width is not a
// multiple of 8 needs it passed in: a 1020-bit key has a 128-byte signature, which would be
// written as 1024 bits.
Item signatureItem(const Bytes& value, std::optional<uint16_t> bitCount, uint8_t filler)
{
    Item item{TAG_SIGNATURE, {}};
    appendLe16(item.payload, bitCount.value_or(static_cast<uint16_t>(8 * value.size())));
    item.payload.push_back(filler);
    item.payload.insert(item.payload.end(), value.begin(), value.end());
    return item;
}

// Laid out like the signature item, except that the third byte tells which part of the key
// follows.
Item keyPartItem(uint8_t kind, const Bytes& value, std::optional<uint16_t> bitCount)
{
    Item item{TAG_KEY_PART, {}};
    appendLe16(item.payload, bitCount.value_or(static_cast<uint16_t>(8 * value.size())));
    item.payload.push_back(kind);
    item.payload.insert(item.payload.end(), value.begin(), value.end());
    return item;
}

Item emptyItem() { return Item{TAG_EMPTY, {}}; }
Item taskBlockItem(const TaskBlock& block) { return Item{TAG_TASK_BLOCK, bytesOf(block)}; }
Item oldTaskItem(const OldTaskBlock& block) { return Item{TAG_OLD_TASK, bytesOf(block)}; }
Item rawItem(uint8_t tag, Bytes payload) { return Item{tag, std::move(payload)}; }

// Gives the public half of the key alone, exponent before modulus. Both are padded to the key's
// width so that their length agrees with the bit count written in front of them.
std::vector<Item> keyItems(const TestKey& key)
{
    return {keyPartItem(KEY_PART_EXPONENT, keyPartBytes(key.publicExponent, key.bits), key.bits),
            keyPartItem(KEY_PART_MODULUS, keyPartBytes(key.modulus, key.bits), key.bits)};
}

// ---- flight containers ------------------------------------------------------------

uint8_t storedRecordSize(const FlightFixture& flight)
{
    // A size set in the fixture wins over the one that belongs to the version, even when it is 0.
    if (flight.recordSize) return *flight.recordSize;
    return static_cast<uint8_t>(isExtendedForm(flight.containerVersion) ? RECORD_SIZE_EXTENDED : RECORD_SIZE_OLDER);
}

// The exact bytes the flight's signature covers: values only, without tags, record count or record
// size. Their order must stay as it is, since any change gives another digest.
Bytes flightStream(const FlightFixture& flight)
{
    Bytes stream;
    appendLe32(stream, static_cast<uint32_t>(flight.serialNumber));
    // Date and datum are part of the digest only in the extended form. In the older form the
    // container still has items for them, but their values do not affect the signature.
    if (isExtendedForm(flight.containerVersion)) {
        appendDate(stream, flight.flightDate);
        stream.push_back(flight.gpsDatum);
    }
    uint8_t size = storedRecordSize(flight);
    for (const FlightRecord& record : flight.records) {
        for (std::size_t i = 0; i < size; ++i) stream.push_back(i < record.bytes.size() ? record.bytes[i] : 0);
    }
    return stream;
}

// Takes the signature as given and does not compare it with the flight, so a container can also be
// built around a value made from other data or another key.
Container flightContainerWithSignature(const FlightFixture& flight, const TestKey& key, const Bytes& signature)
{
    Container container;
    container.items = {versionItem(flight.containerVersion),
                       serialItem(flight.serialNumber),
                       dateItem(flight.flightDate),
                       datumItem(flight.gpsDatum),
                       recordBlockItem(flight.records, storedRecordSize(flight)),
                       signatureItem(signature, key.bits)};
    for (Item& item : keyItems(key)) container.items.push_back(std::move(item));
    return container;
}

Container flightContainer(const FlightFixture& flight, const TestKey& key)
{
    return flightContainerWithSignature(flight, key, signDigest(md5Of(flightStream(flight)), key));
}

FlightRecord fix(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t latDegrees, uint16_t latMinutes,
                 uint8_t lonDegrees, uint16_t lonMinutes, uint8_t flags, int16_t pressureAltitude, int16_t gpsAltitude,
                 uint16_t kind)
{
    // The values are matched to the fields by position, and the record's order differs from the
    // parameters': flags come before the position, and both degrees before both minutes. Several
    // neighbours have the same type, so a swap would compile unnoticed.
    FixRecord view{kind,       hours,      minutes,    seconds,          flags,      latDegrees,
                   lonDegrees, latMinutes, lonMinutes, pressureAltitude, gpsAltitude};
    return toRecord(view);
}

FlightRecord photoMark(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t latDegrees, uint16_t latMinutes,
                       uint8_t lonDegrees, uint16_t lonMinutes, uint8_t flags, int16_t pressureAltitude,
                       int16_t gpsAltitude)
{
    return fix(hours, minutes, seconds, latDegrees, latMinutes, lonDegrees, lonMinutes, flags, pressureAltitude,
               gpsAltitude, RECORD_PHOTO_MARK);
}

FlightRecord switchEvent(uint8_t switchState, uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t stamp1,
                         uint8_t stamp2, uint8_t stamp3)
{
    SwitchRecord view{RECORD_SWITCH, switchState, hours, minutes, seconds, stamp1, stamp2, stamp3, {}};
    return toRecord(view);
}

FlightRecord recordOfKind(uint16_t kind)
{
    FlightRecord record;
    // The kind goes into the first two bytes, low byte first; nothing else in the record is set
    // here.
    storeLe16(record.bytes.data(), kind);
    return record;
}

// ---- task containers --------------------------------------------------------------

std::string pointSlotText(const PointText& point)
{
    // The name is cut or padded to a fixed width so that the latitude starts at the same column in
    // every slot, one blank after the name. The last resize brings the whole text to the slot's
    // length.
    std::string text = point.name.substr(0, POINT_NAME_LENGTH);
    text.resize(POINT_NAME_LENGTH, ' ');
    text += ' ';
    text += point.latitude;
    text += ' ';
    text += point.longitude;
    text.resize(SLOT_TEXT_LENGTH, ' ');
    return text;
}

// The slot number must be a valid index, as it is not checked. Longer text is cut, shorter text is
// followed by blanks, and the terminator is written after the full text length, so a slot needs
// one character more than that.
void setSlot(TaskBlock& block, int slot, std::string_view text)
{
    char* target = block.slots[slot];
    std::memset(target, ' ', SLOT_TEXT_LENGTH);
    std::memcpy(target, text.data(), std::min(text.size(), SLOT_TEXT_LENGTH));
    target[SLOT_TEXT_LENGTH] = '\0';
}

TaskBlock taskBlock(const TaskFixture& task)
{
    // Starts from a blank block, so a point the task does not have leaves its slot as
    // blankTaskBlock made it.
    TaskBlock block = blankTaskBlock();
    setSlot(block, SLOT_PILOT, task.pilot);
    setSlot(block, SLOT_GLIDER_TYPE, task.gliderType);
    setSlot(block, SLOT_COMPETITION_CLASS, task.competitionClass);
    setSlot(block, SLOT_GLIDER_ID, task.gliderId);
    setSlot(block, SLOT_TASK_TYPE, task.taskType);
    setSlot(block, SLOT_START_TYPE, task.startType);
    if (task.takeoff) setSlot(block, SLOT_TAKEOFF, pointSlotText(*task.takeoff));
    if (task.start) setSlot(block, SLOT_START, pointSlotText(*task.start));
    // The position in the list picks the slot, and an empty entry is passed over without closing
    // the gap: with a first and a third turn point, the second slot stays blank. Entries beyond
    // the last slot are ignored.
    for (std::size_t i = 0; i < task.turnPoints.size() && i < static_cast<std::size_t>(TURN_POINT_SLOTS); ++i) {
        if (task.turnPoints[i])
            setSlot(block, SLOT_TURNPOINT + static_cast<int>(i), pointSlotText(*task.turnPoints[i]));
    }
    if (task.finish) setSlot(block, SLOT_FINISH, pointSlotText(*task.finish));
    block.flightDate = task.flightDate;
    block.flightNumber = task.flightNumber;
    block.serialNumber = task.serialNumber;
    block.firmwareVersion = task.firmwareVersion;
    return block;
}

void setOldString(OldTaskBlock& block, int index, std::string_view text)
{
    char* target = block.strings[index];
    // Unlike the newer slots these strings are filled up with zeros. Copying one byte less than
    // the size leaves a terminator even when the text is cut.
    std::memset(target, 0, OLD_TASK_STRING_SIZE);
    std::memcpy(target, text.data(), std::min(text.size(), OLD_TASK_STRING_SIZE - 1));
}

OldTaskBlock oldTaskBlock(const TaskFixture& task, std::string_view spare)
{
    // Built by way of the newer block, so that points are formatted in one place and both layouts
    // hold the same text.
    TaskBlock full = taskBlock(task);
    OldTaskBlock block;
    // bytesOf copies the struct's memory as it is, and that copy is signed, so all of it needs a
    // known value before the fields are set.
    std::memset(&block, 0, sizeof block);
    auto slotText = [&full](int slot) {
        std::string text(full.slots[slot], SLOT_TEXT_LENGTH);
        // Removes the blank padding of the newer slot. A slot of blanks gives npos, which wraps to
        // 0 when 1 is added, so the string is empty.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    // The first ten strings match slots 0 to 9 by number. Beyond these only the finish slot is
    // carried over; text in the other slots has no place in the older layout.
    for (int k = 0; k < 10; ++k) setOldString(block, k, slotText(k));
    setOldString(block, 10, spare);
    setOldString(block, OLD_TASK_FINISH_STRING, slotText(SLOT_FINISH));
    block.flightDate = task.flightDate;
    block.flightNumber = task.flightNumber;
    block.serialNumber = task.serialNumber;
    block.firmwareVersion = task.firmwareVersion;
    return block;
}

Bytes bytesOf(const TaskBlock& block)
{
    // An exact image of the struct, in the host's byte order and with any padding it has. The item
    // payload and the signed bytes both come from here, which keeps them equal.
    Bytes bytes(sizeof block);
    std::memcpy(bytes.data(), &block, sizeof block);
    return bytes;
}

Bytes bytesOf(const OldTaskBlock& block)
{
    Bytes bytes(sizeof block);
    std::memcpy(bytes.data(), &block, sizeof block);
    return bytes;
}

Container taskContainer(const TaskBlock& block, const TestKey& key)
{
    Container container;
    // The signature covers the whole block image, including the date, serial number and firmware
    // at its end, so the block has to be complete before this call.
    container.items = {taskBlockItem(block), signatureItem(signDigest(md5Of(bytesOf(block)), key), key.bits)};
    for (Item& item : keyItems(key)) container.items.push_back(std::move(item));
    return container;
}

Container oldTaskContainer(const OldTaskBlock& block, const TestKey& key)
{
    Container container;
    // Differs from taskContainer in the data item alone; signature and key parts are made the same
    // way.
    container.items = {oldTaskItem(block), signatureItem(signDigest(md5Of(bytesOf(block)), key), key.bits)};
    for (Item& item : keyItems(key)) container.items.push_back(std::move(item));
    return container;
}

}  // namespace dsf
