// A flight container read in-process as logtrans reads it: the header line, the skipped
// byte, the tag loop into the 10000-slot buffer, then, for a trusted key, the signature
// check over the flight stream and the IGC text of the records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "byte_order.h"
#include "byte_source.h"
#include "dsf_reader.h"
#include "fuzz_keys.h"
#include "converted_flight.h"
#include "igc_writer.h"
#include "md5.h"
#include "signature.h"
#include "task_decoding.h"
#include "trusted_keys.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    trustTestKeys();
    silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ByteSource input = sourceFromBytes(std::span<const uint8_t>(data, size));
    if (!readHeaderLine(input)) return 0;
    skipHeaderByte(input);

    // A buffer of exactly the program's size on the heap, so that any write past its end
    // meets AddressSanitizer's redzone.
    std::unique_ptr<FlightRecord[]> records(new FlightRecord[FLIGHT_BUFFER_SLOTS]());
    FlightData flight = emptyFlightData();
    PublicKey key{};
    int unknownTag = -1;
    const DsfStatus status = readFlightTags(input, flight, key, FlightBuffer(records.get(), FLIGHT_BUFFER_SLOTS), &unknownTag);
    if (status != DsfStatus::OK) return 0;
    if (flight.recordCount > FLIGHT_BUFFER_SLOTS || flight.recordSize > RECORD_SLOT_SIZE) std::abort();

    bool trusted = isTrustedKey(key);
    if (trusted) {
        NumberArea decrypted{};
        NumberArea comparand{};
        Md5Context digest;
        md5Init(digest);
        digestFlightStream(digest, flightStreamOf(flight, std::span<const FlightRecord>(records.get(), FLIGHT_BUFFER_SLOTS)));
        digestIntoComparand(comparand, digest);
        int16_t modExpStatus = 0;
        (void)verifyComparand(comparand, decrypted, flight.flightSignature, key, modExpStatus);
    }

    // The writer runs over whatever was read (the program runs it only after the check;
    // here every record form and kind reaches it).
    TaskState task = emptyTaskState();
    SignatureBlock taskSignature{};
    const IgcContent igc = igcContentOf(flight, std::span<const FlightRecord>(records.get(), FLIGHT_BUFFER_SLOTS),
                                        taskSignature, key, task);
    std::string text;
    IgcSink sink = stringSink(text);
    (void)writeIgcRecords(sink, igc);  // every record form and kind reaches it; the status is not what is checked
    // Every line the writer makes fits the verifier's line reader: at most 77 characters
    // before its CR LF.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) std::abort();  // every line ends in CR LF
        if (end - start > 77) std::abort();
        start = end + 2;
    }
    return 0;
}
