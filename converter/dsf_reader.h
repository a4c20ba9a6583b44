#pragma once
// Reading the two kinds of DSF container, tag by tag. A container is the header line,
// one byte that is passed over, and tagged records up to the end of the file; each
// payload's length follows from its tag. The readers return statuses and never end the
// process: the driver turns them into exit codes and messages.
#include <cstdint>
#include <cstdio>
#include <span>

#include "byte_source.h"
#include "console.h"
#include "flight_record.h"
#include "md5.h"
#include "signature.h"
#include "task_block.h"
#include "task_decoding.h"
#include "texts.h"

constexpr char DSF_HEADER_LINE[] = "Dravinko-Security-Format (c)1995\r\n";
constexpr std::size_t DSF_HEADER_BUFFER = 80;  // the first line is read as at most 79 characters

constexpr uint8_t TAG_UNUSED = 1;
constexpr uint8_t TAG_VERSION = 2;
constexpr uint8_t TAG_SERIAL = 3;
constexpr uint8_t TAG_RECORDS = 4;
constexpr uint8_t TAG_SIGNATURE = 5;
constexpr uint8_t TAG_KEY_PART = 6;
constexpr uint8_t TAG_EMPTY = 7;
constexpr uint8_t TAG_DATE = 9;
constexpr uint8_t TAG_OLD_TASK = 10;
constexpr uint8_t TAG_TASK_BLOCK = 11;
constexpr uint8_t TAG_GPS_DATUM = 16;

constexpr uint8_t KEY_PART_EXPONENT = 1;
constexpr uint8_t KEY_PART_MODULUS = 2;

// Statuses of the readers.
enum class DsfStatus : uint8_t {
    OK = 0,
    UNKNOWN_TAG = 1,  // a flight container holds a tag it does not know
    TOO_LARGE = 2,    // a record block or a number that its area cannot hold; a task container far too long
};

// The longest task container a recorder writes is its header line and skipped byte (35
// bytes), a task block (957 with its tag), an old task block (409), a signature and both
// key parts of 1280 bits (164 each) and the tags 1 and 7 (4): 1897 bytes. A task
// container is read at most this far; a longer one is refused before its records are
// read, so that zero padding or a huge file cannot fill the console with "Kennbytefehler"
// lines.
constexpr std::size_t TASK_CONTAINER_MAX_BYTES = 65536;

// What the flight container carries besides the records; every value keeps its start
// value (zero) until a tag supplies it.
struct FlightData {
    uint16_t containerVersion;
    int32_t serialNumber;
    FlightDate flightDate;
    uint8_t gpsDatum;
    uint16_t recordCount;
    uint8_t recordSize;
    SignatureBlock flightSignature;
};

FlightData emptyFlightData();

using FlightBuffer = std::span<FlightRecord, FLIGHT_BUFFER_SLOTS>;

// Reads the first line (at most 79 characters, up to and including a line feed) and
// compares it with the header line; true when they are equal. An empty container counts
// as a mismatch.
bool readHeaderLine(ByteSource& input);
// The one byte after the header line, whatever it holds.
void skipHeaderByte(ByteSource& input);

// The tag loop of a flight container, after the header and the skipped byte: values into
// `flight`, key parts into `key`, record i of a record block into slot i of the buffer,
// which must be zeroed when the loop starts. Returns DsfStatus::OK
// at the end of the file, DsfStatus::UNKNOWN_TAG at a tag that a flight container does not hold
// (its value in *unknownTag when given), DsfStatus::TOO_LARGE at a record block of more than
// 10000 records or records longer than 16 bytes, or a signature or key part longer than
// 160 bytes; nothing of such a block or part is stored.
[[nodiscard]] DsfStatus readFlightTags(ByteSource& input, FlightData& flight, PublicKey& key, FlightBuffer flightBuffer,
                                       int* unknownTag = nullptr);

// A whole task container: the header line ("Headerfehler\n" to `report` on a mismatch,
// reading goes on), the skipped byte, then the tag loop. Unknown tags print
// "Kennbytefehler %d\n" to `report` and reading goes on with the next byte; both texts in
// the language given. Tag 10 and tag 11 payloads go into `task` and into `digest`, which
// the caller has started. `report` may be null (nothing printed). Returns DsfStatus::OK or
// DsfStatus::TOO_LARGE (a signature or key part longer than 160 bytes, or a container
// longer than TASK_CONTAINER_MAX_BYTES, which is refused before anything is read or
// printed).
[[nodiscard]] DsfStatus readTaskContainer(ByteSource& input, TaskState& task, SignatureBlock& taskSignature,
                                          PublicKey& key, Md5Context& digest, ConsoleSink* report,
                                          Language language = Language::GERMAN);
