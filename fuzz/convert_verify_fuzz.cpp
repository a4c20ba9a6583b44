// logtrans and logverif together: the fuzzer's bytes describe a flight and, mostly, a task
// (values mostly as a recorder writes them, now and then any at all), which are signed in
// process with the test keys, converted and verified as the programs do. Whatever logtrans
// converts with exit code 0, logverif must pass; and a file that logtrans says logverif
// cannot check must fail as it says (16: the flight, 17: the task, 18: the task left out,
// the file passes). Anything else is a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "dsf_builder.h"
#include "fuzz_keys.h"
#include "models.h"

namespace {

constexpr const char* KEY_NAMES[] = {"test512-e65537", "test512-e65537",  "test512-e65537",
                                     "test512-e3",     "test1024-e65537", "test256-e65537"};

// Half the inputs hold only values a recorder writes (so that many convert with exit 0);
// in the others, each value is mostly one a recorder writes and now and then any.
bool tameInput = false;

bool usual(FuzzedDataProvider& in) { return tameInput || in.ConsumeIntegral<uint8_t>() < 240; }

const dsf::TestKey& keyOf(FuzzedDataProvider& in)
{
    return dsf::testKey(usual(in) ? KEY_NAMES[0] : in.PickValueInArray(KEY_NAMES));
}

uint8_t upTo(FuzzedDataProvider& in, uint8_t highest, bool any)
{
    return any ? in.ConsumeIntegral<uint8_t>() : in.ConsumeIntegralInRange<uint8_t>(0, highest);
}

FlightRecord fixOf(FuzzedDataProvider& in, uint16_t kind)
{
    const bool any = !usual(in);
    const auto altitude = [&] {
        return any ? in.ConsumeIntegral<int16_t>() : in.ConsumeIntegralInRange<int16_t>(-9999, 32767);
    };
    const uint8_t hours = upTo(in, 23, any), minutes = upTo(in, 59, any), seconds = upTo(in, 59, any),
                  flags = in.ConsumeIntegral<uint8_t>(), latDegrees = upTo(in, 90, any),
                  lonDegrees = upTo(in, 180, any);
    const auto latMinutes = in.ConsumeIntegralInRange<uint16_t>(0, any ? 65535 : 59999);
    const auto lonMinutes = in.ConsumeIntegralInRange<uint16_t>(0, any ? 65535 : 59999);
    const int16_t pressure = altitude();
    return dsf::fix(hours, minutes, seconds, latDegrees, latMinutes, lonDegrees, lonMinutes, flags, pressure,
                    altitude(), kind);
}

FlightRecord switchOf(FuzzedDataProvider& in)
{
    const bool any = !usual(in);
    const uint8_t state = any ? in.ConsumeIntegralInRange<uint8_t>(0, 3) : in.ConsumeIntegralInRange<uint8_t>(0, 1);
    const uint8_t hours = upTo(in, 23, any), minutes = upTo(in, 59, any), seconds = upTo(in, 59, any);
    const uint8_t stamp1 = upTo(in, 99, any), stamp2 = upTo(in, 99, any), stamp3 = upTo(in, 99, any);
    FlightRecord record = dsf::switchEvent(state, hours, minutes, seconds, stamp1, stamp2, stamp3);
    if (any) record.bytes[9 + in.ConsumeIntegralInRange<std::size_t>(0, 6)] = in.ConsumeIntegral<uint8_t>();
    return record;
}

FlightRecord recordOf(FuzzedDataProvider& in)
{
    const uint8_t pick = in.ConsumeIntegral<uint8_t>();
    if (pick < 150) return fixOf(in, RECORD_FIX);
    if (pick < 185) return fixOf(in, RECORD_PHOTO_MARK);
    if (pick < 250) return switchOf(in);
    return dsf::recordOfKind(in.ConsumeIntegral<uint16_t>());
}

dsf::FlightFixture flightOf(FuzzedDataProvider& in)
{
    dsf::FlightFixture flight;
    const uint8_t form = in.ConsumeIntegralInRange<uint8_t>(0, 7);
    flight.containerVersion = form < 4 ? 257 : form < 6 ? 256 : form == 6 ? 1000 : in.ConsumeIntegral<uint16_t>();
    flight.serialNumber = usual(in) ? in.ConsumeIntegralInRange<int32_t>(0, 99999) : in.ConsumeIntegral<int32_t>();
    const bool anyDate = !usual(in);
    flight.flightDate.day = anyDate ? in.ConsumeIntegral<uint8_t>() : in.ConsumeIntegralInRange<uint8_t>(1, 31);
    flight.flightDate.month = anyDate ? in.ConsumeIntegral<uint8_t>() : in.ConsumeIntegralInRange<uint8_t>(1, 12);
    flight.flightDate.year = anyDate ? in.ConsumeIntegral<uint16_t>() : in.ConsumeIntegralInRange<uint16_t>(1995, 2094);
    flight.gpsDatum = usual(in) ? 100 : in.ConsumeIntegral<uint8_t>();
    if (!usual(in)) flight.recordSize = in.ConsumeIntegralInRange<uint8_t>(0, 16);
    const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, 24);
    for (std::size_t i = 0; i < count; ++i) flight.records.push_back(recordOf(in));
    // The older form signs 14 bytes: the GPS altitude a recorder of that form does not have.
    if (!isExtendedForm(flight.containerVersion) && usual(in)) {
        for (FlightRecord& record : flight.records) record.bytes[14] = record.bytes[15] = 0;
    }
    return flight;
}

// Texts of slots: letters, digits, blanks and code page 437 letters, now and then anything.
std::string textOf(FuzzedDataProvider& in, std::size_t longest)
{
    static constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -./\x81\x84\x94";
    std::string text(in.ConsumeIntegralInRange<std::size_t>(0, longest), ' ');
    const bool any = !usual(in);
    for (char& c : text) {
        c = any ? static_cast<char>(in.ConsumeIntegral<uint8_t>())
                : LETTERS[in.ConsumeIntegralInRange<std::size_t>(0, sizeof LETTERS - 2)];
    }
    return text;
}

// "DDMMSSH" or "DDDMMSSH", mostly a position, else any characters a slot may hold there.
std::string coordinateOf(FuzzedDataProvider& in, int degreeDigits, char positive, char negative)
{
    if (!usual(in)) {
        static constexpr char SLOT_CHARACTERS[] = "0123456789NSEWnsew -+";
        std::string text(static_cast<std::size_t>(degreeDigits) + 5, ' ');
        for (char& c : text) c = SLOT_CHARACTERS[in.ConsumeIntegralInRange<std::size_t>(0, sizeof SLOT_CHARACTERS - 2)];
        return text;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%0*u%02u%02u%c", degreeDigits,
                  in.ConsumeIntegralInRange<unsigned>(0, degreeDigits == 2 ? 90 : 180),
                  in.ConsumeIntegralInRange<unsigned>(0, 59), in.ConsumeIntegralInRange<unsigned>(0, 59),
                  in.ConsumeBool() ? positive : negative);
    return text;
}

std::optional<dsf::PointText> pointOf(FuzzedDataProvider& in)
{
    if (in.ConsumeIntegral<uint8_t>() < 32) return std::nullopt;
    dsf::PointText point;
    point.name = textOf(in, 20);
    point.latitude = coordinateOf(in, 2, 'N', 'S');
    point.longitude = coordinateOf(in, 3, 'E', 'W');
    return point;
}

TaskBlock taskBlockOf(FuzzedDataProvider& in, const dsf::FlightFixture& flight)
{
    dsf::TaskFixture task;
    task.pilot = textOf(in, 40);
    task.gliderType = textOf(in, 40);
    task.takeoff = pointOf(in);
    task.start = pointOf(in);
    task.turnPoints.resize(in.ConsumeIntegralInRange<std::size_t>(0, 14));
    for (auto& point : task.turnPoints) point = pointOf(in);
    task.finish = pointOf(in);
    task.flightDate = usual(in) ? flight.flightDate : FlightDate{in.ConsumeIntegral<uint8_t>(), 7, 2001};
    task.serialNumber = usual(in) ? flight.serialNumber : in.ConsumeIntegral<int32_t>();
    task.flightNumber = in.ConsumeIntegral<int16_t>();
    task.firmwareVersion = in.ConsumeIntegral<uint16_t>();
    TaskBlock block = dsf::taskBlock(task);
    // Now and then a few bytes anywhere, the tail and the terminators included.
    for (std::size_t edits = usual(in) ? 0 : in.ConsumeIntegralInRange<std::size_t>(1, 3); edits > 0; --edits) {
        taskBlockBytes(block)[in.ConsumeIntegralInRange<std::size_t>(0, TASK_BLOCK_SIZE - 1)] =
            in.ConsumeIntegral<uint8_t>();
    }
    return block;
}

// The task container: mostly one block of tag 11, else the older layout or two blocks,
// each signed over what the converter digests.
Bytes taskContainerOf(FuzzedDataProvider& in, const dsf::FlightFixture& flight, const dsf::TestKey& flightKey)
{
    const dsf::TestKey& key = usual(in) ? flightKey : keyOf(in);
    const TaskBlock block = taskBlockOf(in, flight);
    const uint8_t layout = in.ConsumeIntegral<uint8_t>();
    if (layout < 240) return dsf::containerBytes(dsf::taskContainer(block, key));
    if (layout < 248) {
        dsf::TaskFixture task;
        task.flightDate = flight.flightDate;
        task.serialNumber = flight.serialNumber;
        return dsf::containerBytes(dsf::oldTaskContainer(dsf::oldTaskBlock(task), key));
    }
    Bytes both = dsf::bytesOf(block);
    both.insert(both.end(), both.begin(), both.end());
    dsf::Container container;
    container.items = {dsf::taskBlockItem(block), dsf::taskBlockItem(block),
                       dsf::signatureItem(dsf::signDigest(dsf::md5Of(both), key), key.bits)};
    for (dsf::Item& item : dsf::keyItems(key)) container.items.push_back(std::move(item));
    return dsf::containerBytes(container);
}

// What logverif must say of the file that logtrans ended with `converterCode` on.
bool verdictAgrees(int converterCode, int verifierCode)
{
    switch (converterCode) {
        case EXIT_OK:
        case EXIT_TASK_OF_ANOTHER_FLIGHT: return verifierCode == EXIT_OK;
        case EXIT_FLIGHT_NOT_CHECKABLE:
            return verifierCode == EXIT_FLIGHT_CHANGED || verifierCode == EXIT_CANNOT_DECRYPT;
        case EXIT_TASK_NOT_CHECKABLE: return verifierCode == EXIT_TASK_CHANGED;
        default: return true;  // nothing written
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    trustKeysInProcess(testKeysText());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    tameInput = in.ConsumeBool();
    const dsf::TestKey& key = keyOf(in);
    const dsf::FlightFixture flight = flightOf(in);
    std::optional<Bytes> task;
    if (in.ConsumeIntegral<uint8_t>() < 160) task = taskContainerOf(in, flight, key);
    const ConversionOutcome converted = convertInProcess(dsf::containerBytes(dsf::flightContainer(flight, key)), task);
    if (converted.igcText.empty()) return 0;
    const VerificationOutcome verified = verifyInProcessNamingTheLine(converted.igcText);
    if (verdictAgrees(converted.exitCode, verified.exitCode)) return 0;
    std::fprintf(stderr, "logtrans ended with %d, then logverif with %d %s\nlogtrans: %s\nthe file:\n%s\n",
                 converted.exitCode, verified.exitCode, verified.namedLine.c_str(), converted.detail.c_str(),
                 converted.igcText.c_str());
    std::abort();
}
