// A flight container converted in-process as logtrans converts it (the library's run,
// without a task container); then the container's reader and the IGC writer on their
// own, so that the writer meets every record form and kind the reader lets through,
// which the run shows it only for a container whose signature holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "byte_source.h"
#include "convert.h"
#include "converted_flight.h"
#include "dsf_reader.h"
#include "exit_codes.h"
#include "fuzz_keys.h"
#include "igc_writer.h"

namespace {

void convertAsTheProgramDoes(std::span<const uint8_t> bytes)
{
    ConversionRequest request;
    request.argument = "91JD0011.dsf";
    request.flight = {InputStatus::OK, bytes};
    request.keys = testKeys();
    DiscardedConsole console;
    IgcInMemory igc;
    const int code = runConversion(console, request, igc).exitCode;
    if (conversionWroteFile(code) != igc.stored) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    convertAsTheProgramDoes(std::span<const uint8_t>(data, size));
    ByteSource input = sourceFromBytes(std::span<const uint8_t>(data, size));
    if (!readHeaderLine(input)) return 0;
    skipHeaderByte(input);

    // A buffer of exactly the program's size on the heap, so that any write past its end
    // meets AddressSanitizer's redzone.
    std::unique_ptr<FlightRecord[]> records(new FlightRecord[FLIGHT_BUFFER_SLOTS]());
    FlightData flight = emptyFlightData();
    PublicKey key{};
    int unknownTag = -1;
    const DsfStatus status =
        readFlightTags(input, flight, key, FlightBuffer(records.get(), FLIGHT_BUFFER_SLOTS), &unknownTag);
    if (status != DsfStatus::OK) return 0;
    if (flight.recordCount > FLIGHT_BUFFER_SLOTS || flight.recordSize > RECORD_SLOT_SIZE) std::abort();

    // The writer runs over whatever was read.
    TaskState task = emptyTaskState();
    SignatureBlock taskSignature{};
    const IgcContent igc = igcContentOf(flight, std::span<const FlightRecord>(records.get(), FLIGHT_BUFFER_SLOTS),
                                        taskSignature, key, task);
    std::string text;
    StringSink sink(text);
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
