#include "signed_streams.h"

#include <algorithm>

#include "byte_order.h"

void digestFlightStream(Md5Context& digest, const FlightStream& stream)
{
    uint8_t serial[4];
    storeLe32(serial, static_cast<uint32_t>(stream.serialNumber));
    md5Update(digest, serial, sizeof serial);
    if (isExtendedForm(stream.containerVersion)) {
        uint8_t dateAndDatum[5] = {stream.flightDate.day, stream.flightDate.month, 0, 0, stream.gpsDatum};
        storeLe16(dateAndDatum + 2, stream.flightDate.year);
        md5Update(digest, dateAndDatum, sizeof dateAndDatum);
    }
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
