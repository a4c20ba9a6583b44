#include "converter_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "byte_order.h"
#include "dsf_input.h"
#include "dsf_reader.h"
#include "fatal_exit.h"
#include "igc_writer.h"
#include "input_file.h"
#include "md5.h"
#include "signature.h"
#include "task_decoding.h"
#include "trusted_keys.h"

namespace {

// Code page 437: 0x81 = u umlaut, 0x84 = a umlaut. The key's bits, the IGC file, the bits
// that travel.
constexpr const char* WIDE_KEY_WARNING =
    "Warnung: Der Schl\x81ssel hat %u Bit, die IGC-Datei %s tr\x84gt nur seine ersten %u Bit"
    " und kann von logverif nicht gepr\x81" "ft werden.\n";

// The run's state, program-wide for its whole length (a fatal exit leaves it to the end
// of the process). All number areas start zero whether or not a task container exists.
struct ConverterState {
    TaskState task;
    SignatureBlock taskSignature;
    PublicKey key;
    FlightData flight;
    NumberArea comparand;
    NumberArea decrypted;
    Md5Context digest;
    FlightRecord* flightBuffer;  // FLIGHT_BUFFER_SLOTS zeroed slots once allocated
};

ConverterState state;

void startDigest()
{
    std::memset(&state.comparand, 0, sizeof state.comparand);
    md5Init(state.digest);
}

// The task pass. Without a task file the run goes on without a task.
void checkTask(const std::string& taskFile)
{
    std::printf("\x99" "ffne Aufgabe %s: ", taskFile.c_str());
    std::FILE* file = openInputFile(taskFile.c_str());
    if (file == nullptr) {
        std::printf("Failed\n");
        return;
    }
    startDigest();
    DsfInput input = fileInput(file);
    if (readTaskContainer(input, state.task, state.taskSignature, state.key, state.digest, stdout) != DSF_OK) {
        fatalExit(EXIT_TOO_LARGE, taskFile);
    }
    digestIntoComparand(state.comparand, state.digest);
    if (!isTrustedKey(state.key)) fatalExit(EXIT_CHANGED);
    if (decryptSignature(state.decrypted, state.taskSignature, state.key) != 0) fatalExit(EXIT_CHANGED);
    if (compareNumberAreas(state.comparand, state.decrypted) != 0) fatalExit(EXIT_CHANGED);
    std::printf("\nOK! Die Flugaufgabe wurde nicht ge\x84ndert!\n\n");
    std::fclose(file);

    parseTaskPoints(state.task);  // reads the slots at fixed positions, so before the trimming
    trimTaskSlots(state.task);
    // A CR, LF or other control byte in a text that the H or C records carry would let IGC
    // readers see other lines than the ones written.
    if (!taskRecordsAreText(state.task)) fatalExit(EXIT_TASK_NOT_TEXT, taskFile);
    state.task.taskPresent = true;
}

// What the flight signature covers: the serial number, above version 256 the date and
// the datum byte, then the first recordSize bytes of each record as read.
void digestFlightStream()
{
    const FlightData& flight = state.flight;
    uint8_t serial[4];
    storeLe32(serial, static_cast<uint32_t>(flight.serialNumber));
    md5Update(state.digest, serial, sizeof serial);
    if (isExtendedForm(flight.containerVersion)) {
        uint8_t dateAndDatum[5] = {flight.flightDate.day, flight.flightDate.month, 0, 0, flight.gpsDatum};
        storeLe16(dateAndDatum + 2, flight.flightDate.year);
        md5Update(state.digest, dateAndDatum, sizeof dateAndDatum);
    }
    if (flight.recordSize == RECORD_SLOT_SIZE) {
        // Records that fill their slots lie back to back: the buffer itself is the rest of
        // the stream, digested in pieces that fit the 16-bit length of an update.
        constexpr std::size_t RECORDS_PER_UPDATE = 4000;
        static_assert(RECORDS_PER_UPDATE * RECORD_SLOT_SIZE <= UINT16_MAX);
        const auto* bytes = reinterpret_cast<const uint8_t*>(state.flightBuffer);
        for (std::size_t i = 0; i < flight.recordCount; i += RECORDS_PER_UPDATE) {
            std::size_t records = std::min<std::size_t>(RECORDS_PER_UPDATE, flight.recordCount - i);
            md5Update(state.digest, bytes + i * RECORD_SLOT_SIZE, static_cast<uint16_t>(records * RECORD_SLOT_SIZE));
        }
        return;
    }
    for (std::size_t i = 0; i < flight.recordCount; ++i) {
        md5Update(state.digest, state.flightBuffer[i].bytes.data(), flight.recordSize);
    }
}

void readFlight(const std::string& argument)
{
    std::printf("\x99" "ffne Flugdaten %s: ", argument.c_str());
    std::FILE* file = openInputFile(argument.c_str());
    if (file == nullptr) fatalExit(EXIT_CANNOT_OPEN, argument);
    std::printf("OK\n");

    DsfInput input = fileInput(file);
    if (!readHeaderLine(input)) fatalExit(EXIT_NOT_DSF, argument);
    skipHeaderByte(input);

    std::printf("Alloziere Speicher: ");
    state.flightBuffer = new (std::nothrow) FlightRecord[FLIGHT_BUFFER_SLOTS]();
    if (state.flightBuffer == nullptr) fatalExit(EXIT_NO_MEMORY);
    std::printf("OK\n");

    std::printf("Lese %s: ", argument.c_str());
    int status = readFlightTags(input, state.flight, state.key, FlightBuffer(state.flightBuffer, FLIGHT_BUFFER_SLOTS));
    if (status == DSF_UNKNOWN_TAG) fatalExit(EXIT_UNKNOWN_TAG, argument);
    if (status == DSF_TOO_LARGE) fatalExit(EXIT_TOO_LARGE, argument);
    std::printf("OK\n");
    std::fclose(file);
}

void checkFlight()
{
    std::printf("Entschl\x81ssele Signatur: ");
    if (!isTrustedKey(state.key)) fatalExit(EXIT_CANNOT_DECRYPT);
    int16_t status = decryptSignature(state.decrypted, state.flight.flightSignature, state.key);
    std::printf("Status %d -> %s\n", status, status == 0 ? "OK" : "Fehler!");
    if (status != 0) fatalExit(EXIT_CANNOT_DECRYPT);

    std::printf("Erzeuge %d Flugdaten-Signatur-Daten: ", state.flight.recordCount);
    startDigest();
    digestFlightStream();
    digestIntoComparand(state.comparand, state.digest);
    std::printf("OK\n");
    if (compareNumberAreas(state.comparand, state.decrypted) != 0) fatalExit(EXIT_CHANGED);
    std::printf("\nOK! Die Flugdaten wurden nicht ge\x84ndert!\n\n");
}

void convert(const std::string& argument, const std::string& outputFile)
{
    std::printf("Konvertierung der Flugdaten: ");
    std::fflush(stdout);
    IgcInput input;
    input.serialNumber = state.flight.serialNumber;
    input.flightDate = state.flight.flightDate;
    input.containerVersion = state.flight.containerVersion;
    input.recordCount = state.flight.recordCount;
    input.flightBuffer = std::span<const FlightRecord>(state.flightBuffer, FLIGHT_BUFFER_SLOTS);
    input.flightSignature = &state.flight.flightSignature;
    input.taskSignature = &state.taskSignature;
    input.key = &state.key;
    input.task = &state.task;
    int16_t status = writeIgcFile(outputFile, input);
    if (status == IGC_UNKNOWN_RECORD) fatalExit(EXIT_UNKNOWN_RECORD, argument);
    if (status != IGC_WRITTEN) fatalExit(EXIT_CANNOT_WRITE, outputFile);
    std::printf("OK\n");
}

// The file is written and correct, but logverif rebuilds the key from the G records alone.
void warnAboutWideKey(const std::string& outputFile)
{
    const unsigned bits = modulusBitCount(state.key);
    if (bits <= IGC_CARRIED_KEY_BITS) return;
    std::fflush(stdout);
    std::fprintf(stderr, WIDE_KEY_WARNING, bits, outputFile.c_str(), unsigned{IGC_CARRIED_KEY_BITS});
    std::fflush(stderr);
}

}  // namespace

int runConversion(const std::string& argument, const ConverterFileNames& names)
{
    state.task = emptyTaskState();
    state.flight = emptyFlightData();
    checkTask(names.taskFile);
    readFlight(argument);
    checkFlight();
    convert(argument, names.outputFile);
    warnAboutWideKey(names.outputFile);
    delete[] state.flightBuffer;
    state.flightBuffer = nullptr;
    std::fflush(stdout);
    return EXIT_OK;
}
