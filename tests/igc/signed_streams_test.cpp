// The running digest of a flight stream against the digest of the whole stream: advanced
// in steps of any size it gives the same digest, and it is not taken for a stream whose
// bytes before the records, record size or records are not the ones it ran over.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "signed_streams.h"

namespace {

using Digest = std::array<uint8_t, MD5_DIGEST_SIZE>;

Digest wholeDigest(const FlightStream& stream)
{
    Md5Context context;
    md5Init(context);
    digestFlightStream(context, stream);
    Digest digest{};
    md5Final(digest.data(), context);
    return digest;
}

FlightStream randomStream(std::mt19937& random, std::vector<FlightRecord>& records, std::size_t count)
{
    records.resize(count);
    for (FlightRecord& record : records) {
        for (uint8_t& byte : record.bytes) byte = static_cast<uint8_t>(random());
    }
    FlightStream stream;
    stream.serialNumber = static_cast<int32_t>(random());
    stream.flightDate = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                         static_cast<uint16_t>(random())};
    stream.gpsDatum = static_cast<uint8_t>(random());
    stream.containerVersion = random() % 2 == 0 ? OLDER_FORM_LAST_VERSION : OLDER_FORM_LAST_VERSION + 1;
    stream.recordSize = RECORD_SLOT_SIZE;
    stream.records = records;
    return stream;
}

TEST(RunningFlightDigest, AdvancedInStepsOfAnySizeItGivesTheWholeStreamsDigest)
{
    std::mt19937 random(23);
    std::vector<FlightRecord> records;
    records.reserve(2000);  // an array even for no records
    for (int trial = 0; trial < 400; ++trial) {
        const std::size_t count = trial < 60 ? static_cast<std::size_t>(trial) : random() % 2000;
        const FlightStream stream = randomStream(random, records, count);
        RunningFlightDigest running;
        startRunningFlightDigest(running, stream);
        for (std::size_t there = 0; there < count;) {
            there = std::min(count, there + random() % 9);
            advanceRunningFlightDigest(running, there);
            if (random() % 4 == 0) advanceRunningFlightDigest(running, there);
        }
        Md5Context context;
        ASSERT_TRUE(finishRunningFlightDigest(running, stream, context)) << count;
        Digest digest{};
        md5Final(digest.data(), context);
        ASSERT_EQ(digest, wholeDigest(stream)) << count << " records, version " << stream.containerVersion;
    }
}

TEST(RunningFlightDigest, ItIsNotTakenForAnotherStream)
{
    std::mt19937 random(29);
    std::vector<FlightRecord> records;
    FlightStream stream = randomStream(random, records, 100);
    stream.containerVersion = OLDER_FORM_LAST_VERSION + 1;
    RunningFlightDigest running;
    startRunningFlightDigest(running, stream);
    advanceRunningFlightDigest(running, 100);
    std::vector<FlightRecord> copy = records;
    std::vector<FlightStream> others(7, stream);
    others[0].serialNumber += 1;
    others[1].flightDate.day += 1;
    others[2].flightDate.year += 1;
    others[3].gpsDatum += 1;
    others[4].containerVersion = OLDER_FORM_LAST_VERSION;
    others[5].recordSize = RECORD_SIZE_OLDER;
    others[6].records = copy;
    for (const FlightStream& other : others) {
        Md5Context context{};
        context.state[0] = 7;
        EXPECT_FALSE(finishRunningFlightDigest(running, other, context));
        EXPECT_EQ(context.state[0], 7u);
    }
    // Records of fewer bytes than their slots are not digested as they run.
    stream.recordSize = RECORD_SIZE_OLDER;
    RunningFlightDigest notStarted;
    startRunningFlightDigest(notStarted, stream);
    advanceRunningFlightDigest(notStarted, 100);
    Md5Context context;
    EXPECT_FALSE(finishRunningFlightDigest(notStarted, stream, context));
    EXPECT_FALSE(finishRunningFlightDigest(RunningFlightDigest{}, stream, context));
}

}  // namespace
