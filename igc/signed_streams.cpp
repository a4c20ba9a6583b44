#include "signed_streams.h"

#include <algorithm>

#include "byte_order.h"

namespace {

// The stream's bytes before the records; returns their count.
std::size_t streamHead(const FlightStream& stream, std::array<uint8_t, FLIGHT_STREAM_HEAD_MAX>& head)
{
    storeLe32(head.data(), static_cast<uint32_t>(stream.serialNumber));
    if (!isExtendedForm(stream.containerVersion)) return 4;
    head[4] = stream.flightDate.day;
    head[5] = stream.flightDate.month;
    storeLe16(head.data() + 6, stream.flightDate.year);
    head[8] = stream.gpsDatum;
    return 9;
}

// A block is digested when the records after it fill one block more: by then the
// records' bytes have long been stored, and the words of the block read back from memory
// do not wait for the stores that wrote them.
constexpr std::size_t RECORDS_AFTER_BLOCK = RECORDS_PER_BLOCK;

}  // namespace

void digestFlightStream(Md5Context& digest, const FlightStream& stream)
{
    std::array<uint8_t, FLIGHT_STREAM_HEAD_MAX> head{};
    md5Update(digest, head.data(), static_cast<uint16_t>(streamHead(stream, head)));
    const std::size_t recordSize = std::min<std::size_t>(stream.recordSize, RECORD_SLOT_SIZE);
    if (recordSize == RECORD_SLOT_SIZE) {
        // Records that fill their slots lie back to back: the records themselves are the
        // rest of the stream, digested in pieces that fit the 16-bit length of an update.
        constexpr std::size_t RECORDS_PER_UPDATE = 4000;
        static_assert(RECORDS_PER_UPDATE * RECORD_SLOT_SIZE <= UINT16_MAX);
        static_assert(sizeof(FlightRecord) == RECORD_SLOT_SIZE);
        const auto* bytes = reinterpret_cast<const uint8_t*>(stream.records.data());
        for (std::size_t i = 0; i < stream.records.size(); i += RECORDS_PER_UPDATE) {
            std::size_t count = std::min(RECORDS_PER_UPDATE, stream.records.size() - i);
            md5Update(digest, bytes + i * RECORD_SLOT_SIZE, static_cast<uint16_t>(count * RECORD_SLOT_SIZE));
        }
        return;
    }
    for (const FlightRecord& record : stream.records) {
        md5Update(digest, record.bytes.data(), static_cast<uint16_t>(recordSize));
    }
}

void startRunningFlightDigest(RunningFlightDigest& digest, const FlightStream& stream)
{
    if (digest.records != nullptr || stream.recordSize != RECORD_SLOT_SIZE) return;
    Md5Context context;
    md5Init(context);
    digest.records = stream.records.data();
    digest.headLength = streamHead(stream, digest.head);
    std::copy(std::begin(context.state), std::end(context.state), digest.state);
    digest.blocks = 0;
    // The first block holds the head and fewer than RECORDS_PER_BLOCK records.
    static_assert(FLIGHT_STREAM_HEAD_MAX < RECORD_SLOT_SIZE);
    digest.nextBlockAfter = RECORDS_PER_BLOCK + RECORDS_AFTER_BLOCK;
}

void digestNextFlightBlock(RunningFlightDigest& digest)
{
    const auto* records = reinterpret_cast<const uint8_t*>(digest.records);
    if (digest.blocks == 0) {
        uint8_t block[MD5_BLOCK_SIZE];
        std::copy_n(digest.head.data(), digest.headLength, block);
        std::copy_n(records, MD5_BLOCK_SIZE - digest.headLength, block + digest.headLength);
        md5TransformBytes(digest.state, block);
    } else {
        md5TransformBytes(digest.state, records + MD5_BLOCK_SIZE * digest.blocks - digest.headLength);
    }
    ++digest.blocks;
    digest.nextBlockAfter += RECORDS_PER_BLOCK;
}

bool finishRunningFlightDigest(const RunningFlightDigest& digest, const FlightStream& stream, Md5Context& context)
{
    std::array<uint8_t, FLIGHT_STREAM_HEAD_MAX> head{};
    const std::size_t headLength = streamHead(stream, head);
    if (digest.records == nullptr || digest.records != stream.records.data() || stream.recordSize != RECORD_SLOT_SIZE ||
        headLength != digest.headLength || !std::equal(head.begin(), head.begin() + headLength, digest.head.begin()) ||
        digest.blocks * RECORDS_PER_BLOCK > stream.records.size()) {
        return false;
    }
    md5Init(context);
    if (digest.blocks == 0) {
        digestFlightStream(context, stream);
        return true;
    }
    std::copy(std::begin(digest.state), std::end(digest.state), context.state);
    const uint64_t bits = uint64_t{digest.blocks} * MD5_BLOCK_SIZE * 8;
    context.bitCount[0] = static_cast<uint32_t>(bits);
    context.bitCount[1] = static_cast<uint32_t>(bits >> 32);
    // The rest of the stream: the records from the end of the last block digested on.
    const auto* records = reinterpret_cast<const uint8_t*>(stream.records.data());
    const std::size_t from = MD5_BLOCK_SIZE * digest.blocks - digest.headLength;
    md5UpdateBytes(context, {records + from, stream.records.size() * RECORD_SLOT_SIZE - from});
    return true;
}
