#pragma once
// What the flight signature covers, fed to MD5 the same way by both programs: the
// converter over what it read from the flight container, the verifier over what it
// rebuilt from the IGC file.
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
