#include "dsf_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "byte_order.h"
#include "console_output.h"

namespace {

// A payload field read over the bytes of its current value, so that a field cut short by
// the end of the file keeps the rest of what it held.
uint16_t readLe16Over(ByteSource& input, uint16_t current)
{
    uint8_t bytes[2];
    storeLe16(bytes, current);
    readBytes(input, bytes);
    return loadLe16(bytes);
}

uint32_t readLe32Over(ByteSource& input, uint32_t current)
{
    uint8_t bytes[4];
    storeLe32(bytes, current);
    readBytes(input, bytes);
    return loadLe32(bytes);
}

uint8_t readByteOver(ByteSource& input, uint8_t current)
{
    int byte = readByte(input);
    return byte < 0 ? current : static_cast<uint8_t>(byte);
}

// The value bytes of a number with `bitCount` bits, rounded up to whole bytes.
std::size_t numberBytes(uint16_t bitCount) { return (static_cast<std::size_t>(bitCount) + 7) / 8; }

// A number into the start of its area; bytes beyond the new length keep what they held.
DsfStatus readNumberInto(ByteSource& input, NumberArea& area, uint16_t bitCount)
{
    std::size_t length = numberBytes(bitCount);
    if (length > NUMBER_AREA_BYTES) return DsfStatus::TOO_LARGE;
    readBytes(input, {areaBytes(area), length});
    return DsfStatus::OK;
}

DsfStatus readSignature(ByteSource& input, SignatureBlock& signature)
{
    uint16_t bitCount = readLe16Over(input, 0);
    skipBytes(input, 1);
    return readNumberInto(input, signature, bitCount);
}

// Kind 1 is the public exponent, kind 2 the modulus (with its bit count); after any other
// kind nothing more belongs to the part.
DsfStatus readKeyPart(ByteSource& input, PublicKey& key)
{
    uint16_t bitCount = readLe16Over(input, 0);
    uint8_t kind = readByteOver(input, 0);
    if (kind == KEY_PART_EXPONENT) return readNumberInto(input, key.exponent, bitCount);
    if (kind == KEY_PART_MODULUS) {
        if (numberBytes(bitCount) > NUMBER_AREA_BYTES) return DsfStatus::TOO_LARGE;
        key.modulusBits = bitCount;
        return readNumberInto(input, key.modulus, bitCount);
    }
    return DsfStatus::OK;
}

// Record i into slot i, from slot 0. Slots that an earlier block of the container filled
// are cleared first, so a record shorter than 16 bytes leaves the rest of its slot zero
// and records missing at the end of the file are zero slots. `filledSlots` counts the
// slots from 0 that may hold bytes (the buffer starts zeroed), which keeps the clearing
// in proportion to what was read.
DsfStatus readRecordBlock(ByteSource& input, FlightData& flight, FlightBuffer flightBuffer, std::size_t& filledSlots)
{
    uint16_t count = readLe16Over(input, flight.recordCount);
    uint8_t size = readByteOver(input, flight.recordSize);
    if (count > FLIGHT_BUFFER_SLOTS || size > RECORD_SLOT_SIZE) return DsfStatus::TOO_LARGE;
    flight.recordCount = count;
    flight.recordSize = size;
    for (std::size_t i = 0; i < std::min<std::size_t>(count, filledSlots); ++i) flightBuffer[i] = FlightRecord{};
    if (size == 0) return DsfStatus::OK;
    if (size == RECORD_SLOT_SIZE) {
        // Records as large as their slots lie back to back in the buffer as in the file:
        // one read for the whole block.
        std::span<uint8_t> slots(reinterpret_cast<uint8_t*>(flightBuffer.data()), count * RECORD_SLOT_SIZE);
        std::size_t read = readBytes(input, slots);
        filledSlots = std::max(filledSlots, (read + RECORD_SLOT_SIZE - 1) / RECORD_SLOT_SIZE);
        return DsfStatus::OK;
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t read = readBytes(input, {flightBuffer[i].bytes.data(), size});
        if (read > 0) filledSlots = std::max(filledSlots, i + 1);
        if (read < size) break;  // the file ended
    }
    return DsfStatus::OK;
}

void readDate(ByteSource& input, FlightDate& date)
{
    uint8_t bytes[4] = {date.day, date.month, 0, 0};
    storeLe16(bytes + 2, date.year);
    readBytes(input, bytes);
    date = FlightDate{bytes[0], bytes[1], loadLe16(bytes + 2)};
}

}  // namespace

FlightData emptyFlightData()
{
    FlightData flight;
    std::memset(&flight, 0, sizeof flight);
    return flight;
}

bool readHeaderLine(ByteSource& input)
{
    char line[DSF_HEADER_BUFFER];
    std::size_t length = readLineOf(input, line);
    return std::string_view(line, length) == std::string_view(DSF_HEADER_LINE);
}

void skipHeaderByte(ByteSource& input) { skipBytes(input, 1); }

DsfStatus readFlightTags(ByteSource& input, FlightData& flight, PublicKey& key, FlightBuffer flightBuffer,
                         int* unknownTag)
{
    std::size_t filledSlots = 0;
    for (int tag = readByte(input); tag >= 0; tag = readByte(input)) {
        DsfStatus status = DsfStatus::OK;
        switch (tag) {
            case TAG_UNUSED: skipBytes(input, 2); break;
            case TAG_VERSION: flight.containerVersion = readLe16Over(input, flight.containerVersion); break;
            case TAG_SERIAL:
                flight.serialNumber =
                    static_cast<int32_t>(readLe32Over(input, static_cast<uint32_t>(flight.serialNumber)));
                break;
            case TAG_RECORDS: status = readRecordBlock(input, flight, flightBuffer, filledSlots); break;
            case TAG_SIGNATURE: status = readSignature(input, flight.flightSignature); break;
            case TAG_KEY_PART: status = readKeyPart(input, key); break;
            case TAG_EMPTY: break;
            case TAG_DATE: readDate(input, flight.flightDate); break;
            case TAG_GPS_DATUM: flight.gpsDatum = readByteOver(input, flight.gpsDatum); break;
            default:
                if (unknownTag != nullptr) *unknownTag = tag;
                return DsfStatus::UNKNOWN_TAG;
        }
        if (status != DsfStatus::OK) return status;
    }
    return DsfStatus::OK;
}

DsfStatus readTaskContainer(ByteSource& input, TaskState& task, SignatureBlock& taskSignature, PublicKey& key,
                            Md5Context& digest, ConsoleSink* report, Language language)
{
    if (input.bytes.size() > TASK_CONTAINER_MAX_BYTES) return DsfStatus::TOO_LARGE;
    const Texts& texts = textsFor(language);
    if (!readHeaderLine(input) && report != nullptr) report->write(ConsoleStream::OUT, texts.headerError);
    skipHeaderByte(input);
    for (int tag = readByte(input); tag >= 0; tag = readByte(input)) {
        DsfStatus status = DsfStatus::OK;
        switch (tag) {
            case TAG_UNUSED: skipBytes(input, 2); break;
            case TAG_SIGNATURE: status = readSignature(input, taskSignature); break;
            case TAG_KEY_PART: status = readKeyPart(input, key); break;
            case TAG_EMPTY: break;
            case TAG_OLD_TASK: readOldTaskPayload(input, task, digest); break;
            case TAG_TASK_BLOCK: readTaskBlockPayload(input, task, digest); break;
            default:
                // The payload such a tag may carry is not skipped: its bytes are read as tags.
                if (report != nullptr) report->write(ConsoleStream::OUT, formatText(texts.unknownTaskTag, tag));
                break;
        }
        if (status != DsfStatus::OK) return status;
    }
    return DsfStatus::OK;
}
