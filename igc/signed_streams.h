#pragma once
// What the flight signature covers, fed to MD5 the same way by both programs: the
// converter over what it read from the flight container, the verifier over what it
// rebuilt from the IGC file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "flight_record.h"
#include "md5.h"
#include "task_block.h"

struct FlightStream {
    int32_t serialNumber = 0;
    FlightDate flightDate{};
    uint8_t gpsDatum = 0;
    uint16_t containerVersion = 0;  // above 256: the date and the datum are signed too
    uint8_t recordSize = 0;         // bytes of each record that are signed
    std::span<const FlightRecord> records{};
};

// The serial number; in the extended form the date and the datum byte; then the first
// recordSize bytes of each record, all little-endian as they lie in memory.
void digestFlightStream(Md5Context& digest, const FlightStream& stream);

// The digest of a flight stream of 16-byte records taken while the records are rebuilt
// one after the other into one array: each block of 64 bytes is digested as soon as the
// records it covers have been there for a block's worth of records more, straight from
// the array. The digest so runs beside the reading of the records instead of after it.
// It starts from the stream's bytes before the records (serial number, date, datum) as
// they are when it starts; the stream's digest is finished from it only when those bytes,
// the record size and the array are still the same at the end.
constexpr std::size_t FLIGHT_STREAM_HEAD_MAX = 9;
struct RunningFlightDigest {
    const FlightRecord* records = nullptr;  // the array; null until started
    // The next block is digested once this many records are there.
    std::size_t nextBlockAfter = SIZE_MAX;
    std::array<uint8_t, FLIGHT_STREAM_HEAD_MAX> head{};
    std::size_t headLength = 0;
    uint32_t state[4] = {};
    std::size_t blocks = 0;  // whole blocks of the stream digested
};

// Starts the digest of `stream`, whose records begin the array, unless it is started or
// the stream's records are not whole 16-byte slots.
void startRunningFlightDigest(RunningFlightDigest& digest, const FlightStream& stream);

constexpr std::size_t RECORDS_PER_BLOCK = MD5_BLOCK_SIZE / RECORD_SLOT_SIZE;

void digestNextFlightBlock(RunningFlightDigest& digest);

// Digests the blocks that the first `count` records of the digest's array complete.
inline void advanceRunningFlightDigest(RunningFlightDigest& digest, std::size_t count)
{
    while (count >= digest.nextBlockAfter) digestNextFlightBlock(digest);
}

// Digests the next block, which the records there must complete, with `between(round)`
// done after each of the four rounds of its steps (md5TransformBytesBeside). The first
// block, which holds the stream's head, is digested before the four.
template <typename Between>
inline void digestNextFlightBlockBeside(RunningFlightDigest& digest, Between&& between)
{
    if (digest.blocks == 0) {
        digestNextFlightBlock(digest);
        for (int round = 0; round < 4; ++round) between(round);
        return;
    }
    const auto* records = reinterpret_cast<const uint8_t*>(digest.records);
    md5TransformBytesBeside(digest.state, records + MD5_BLOCK_SIZE * digest.blocks - digest.headLength, between);
    ++digest.blocks;
    digest.nextBlockAfter += RECORDS_PER_BLOCK;
}

// Sets `context` to the digest of the whole of `stream`, as digestFlightStream after
// md5Init gives it, from the running digest. False, with `context` as it was, when the
// running digest was not started or is not of that stream: other bytes before the
// records, another record size or another array.
[[nodiscard]] bool finishRunningFlightDigest(const RunningFlightDigest& digest, const FlightStream& stream,
                                             Md5Context& context);
