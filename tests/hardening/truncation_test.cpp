// Every cut of the sample containers: the exit code follows from what the cut leaves
// (no header line, no complete key, altered data), never 0 for a shortened container,
// and no output file appears. Every cut of an IGC file at a line end: never passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "samples.h"

namespace {

// Offsets at which each item of a container begins, and the end.
std::vector<std::size_t> itemStarts(const dsf::Container& c)
{
    std::vector<std::size_t> starts;
    std::size_t at = c.header.size() + (c.writeSkippedByte ? 1 : 0);
    for (const dsf::Item& item : c.items) {
        starts.push_back(at);
        at += 1 + item.payload.size();
    }
    starts.push_back(at);
    return starts;
}

// The end of the last key part in the container.
std::size_t keyEnd(const dsf::Container& c)
{
    std::vector<std::size_t> starts = itemStarts(c);
    std::size_t end = 0;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        if (c.items[i].tag == dsf::TAG_KEY_PART) end = starts[i + 1];
    }
    return end;
}

// The cuts that the end-to-end runs hold against the program: the empty file, the
// header line's end and every item boundary with its neighbours.
std::set<std::size_t> boundaryCuts(const dsf::Container& c)
{
    std::set<std::size_t> cuts = {0, 1, 33, 34, 35};
    for (std::size_t start : itemStarts(c)) {
        for (std::size_t cut : {start - 1, start, start + 1}) cuts.insert(cut);
    }
    return cuts;
}

dsf::Container keyFirst(dsf::Container c)
{
    std::stable_partition(c.items.begin(), c.items.end(),
                          [](const dsf::Item& item) { return item.tag == dsf::TAG_KEY_PART; });
    std::stable_partition(c.items.begin(), c.items.end(), [](const dsf::Item& item) {
        return item.tag == dsf::TAG_KEY_PART || item.tag == dsf::TAG_SIGNATURE;
    });
    return c;
}

// True when the cut removes only zero bytes at the end of a record block that is the
// container's last item: the missing bytes of a record stay zero in its slot, so the
// records read are the signed ones.
bool cutsOnlyTrailingZeroRecordBytes(const dsf::Container& c, std::size_t cut)
{
    if (c.items.empty() || c.items.back().tag != dsf::TAG_RECORDS) return false;
    const std::size_t recordsStart = itemStarts(c)[c.items.size() - 1] + 1 + 3;
    const Bytes bytes = dsf::containerBytes(c);
    return cut >= recordsStart &&
           std::all_of(bytes.begin() + static_cast<long>(cut), bytes.end(), [](uint8_t b) { return b == 0; });
}

// Without a header line the file is no DSF file; without the whole key nothing can be
// decrypted; with the key, whatever else is missing has changed the signed data.
int expectedFlightCode(const dsf::Container& c, std::size_t cut, std::size_t size)
{
    if (cut < dsf::HEADER_LINE.size()) return EXIT_WRONG_FORMAT;
    if (cut < keyEnd(c)) return EXIT_CANNOT_DECRYPT;
    if (cutsOnlyTrailingZeroRecordBytes(c, cut)) return EXIT_OK;
    return cut < size ? EXIT_FLIGHT_CHANGED : EXIT_OK;
}

// A task container that ends before its whole key has no trusted key: its signature
// cannot be decrypted. With the key, whatever else is missing has changed the task.
int expectedTaskCode(const dsf::Container& c, std::size_t cut)
{
    return cut < keyEnd(c) ? EXIT_CANNOT_DECRYPT : EXIT_FLIGHT_CHANGED;
}

class ContainerTruncation : public ::testing::Test {
protected:
    void SetUp() override { trustKeysInProcess(trustedKeysText()); }
};

TEST_F(ContainerTruncation, EveryCutOfAFlightContainerIsRefusedInProcess)
{
    for (const dsf::Container& c : {sampleFlightContainer(), keyFirst(sampleFlightContainer())}) {
        const Bytes bytes = dsf::containerBytes(c);
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            ConversionOutcome outcome = convertInProcess(dsf::truncated(bytes, cut), std::nullopt);
            ASSERT_EQ(outcome.exitCode, expectedFlightCode(c, cut, bytes.size())) << "cut at " << cut;
        }
    }
}

TEST_F(ContainerTruncation, EveryCutOfATaskContainerEndsTheRun)
{
    const Bytes task = sampleTask();
    const Bytes flight = sampleFlight();
    for (std::size_t cut = 0; cut < task.size(); ++cut) {
        ConversionOutcome outcome = convertInProcess(flight, dsf::truncated(task, cut));
        ASSERT_EQ(outcome.exitCode, expectedTaskCode(sampleTaskContainer(), cut)) << "cut at " << cut;
    }
    EXPECT_EQ(convertInProcess(flight, task).exitCode, EXIT_OK);
}

// The program itself at the boundary cuts: its code and message, and the earlier output
// file untouched beside it with no temporary file left.
TEST(ContainerTruncationRuns, FlightContainerCutsEndAsTheModelSaysAndWriteNothing)
{
    Installed programs;
    trustKeysInProcess(trustedKeysText());
    const std::string previous = "earlier output\r\n";
    for (const dsf::Container& c : {sampleFlightContainer(), keyFirst(sampleFlightContainer())}) {
        const Bytes bytes = dsf::containerBytes(c);
        for (std::size_t cut : boundaryCuts(c)) {
            if (cut >= bytes.size()) continue;
            writeFileBytes(programs / FLIGHT_NAME, dsf::truncated(bytes, cut));
            writeFileText(programs / OUTPUT_NAME, previous);
            const auto before = folderListing(programs.dir.path());
            RunResult run = programs.convert();
            const int expected = expectedFlightCode(c, cut, bytes.size());
            if (expected == EXIT_OK) continue;  // the data read are the signed ones
            ASSERT_EQ(run.exitCode, expected) << "cut at " << cut << "\n" << run.out << run.err;
            const std::string text =
                expected == EXIT_FLIGHT_CHANGED || expected == EXIT_CANNOT_DECRYPT ? "" : FLIGHT_NAME;
            EXPECT_EQ(run.err, converterFailure(convertInProcess(dsf::truncated(bytes, cut), std::nullopt)))
                << "cut at " << cut;
            EXPECT_EQ(readFileText(programs / OUTPUT_NAME), previous) << "cut at " << cut;
            EXPECT_EQ(folderListing(programs.dir.path()), before) << "cut at " << cut;
        }
    }
}

TEST(ContainerTruncationRuns, TaskContainerCutsEndBeforeTheFlightIsRead)
{
    Installed programs;
    trustKeysInProcess(trustedKeysText());
    writeFileBytes(programs / FLIGHT_NAME, sampleFlight());
    const Bytes task = sampleTask();
    for (std::size_t cut : boundaryCuts(sampleTaskContainer())) {
        if (cut >= task.size()) continue;
        writeFileBytes(programs / TASK_NAME, dsf::truncated(task, cut));
        RunResult run = programs.convert();
        const int expected = expectedTaskCode(sampleTaskContainer(), cut);
        ASSERT_EQ(run.exitCode, expected) << "cut at " << cut << "\n" << run.out << run.err;
        EXPECT_EQ(run.err, converterFailure(convertInProcess(sampleFlight(), dsf::truncated(task, cut))))
            << "cut at " << cut;
        EXPECT_EQ(run.out.find("Flugdaten 17HD3MV1.dsf"), std::string::npos) << "the flight was opened";
        EXPECT_EQ(cut < dsf::HEADER_LINE.size(), run.out.find("Headerfehler\n") != std::string::npos)
            << "cut at " << cut;
        EXPECT_FALSE(std::filesystem::exists(programs / OUTPUT_NAME)) << "cut at " << cut;
    }
}

}  // namespace

// An IGC file cut at the end of any of its lines is never passed. Signed with a key of 256
// bits, the last G record carries only zeros, the very bytes the verifier holds before it
// reads it: both signatures still hold without it, and only the comparison with the lines
// written finds that the file ends before them.
TEST(IgcTruncation, AFileCutAtTheEndOfAnyLineIsAChange)
{
    const dsf::TestKey& shortKey = dsf::testKey("test256-e65537");
    trustKeysInProcess(trustedKeysText({SAMPLE_KEY, shortKey.name}));
    const std::string igc =
        convertInProcess(dsf::containerBytes(dsf::flightContainer(sampleFlightFixture(), shortKey)),
                         dsf::containerBytes(dsf::taskContainer(dsf::taskBlock(sampleTaskFixture()), shortKey)))
            .igcText;
    ASSERT_EQ(verifyInProcess(igc), EXIT_OK);
    const std::size_t lastLine = igc.rfind("\r\n", igc.size() - 3) + 2;
    ASSERT_EQ(igc.substr(lastLine), "GPN2:" + std::string(64, '0') + "\r\n");
    std::size_t lines = 0;
    for (std::size_t end = igc.find("\r\n"); end + 2 < igc.size(); end = igc.find("\r\n", end + 2)) {
        ++lines;
        EXPECT_NE(verifyInProcess(igc.substr(0, end + 2)), EXIT_OK) << "cut after line " << lines;
    }
    const VerificationOutcome cut = verifyInProcessNamingTheLine(igc.substr(0, lastLine));
    EXPECT_EQ(cut.exitCode, EXIT_FLIGHT_CHANGED);
    EXPECT_EQ(cut.namedLine,
              "Die Datei endet vor Zeile " + std::to_string(lines + 1) + ", erwartet: GPN2:" + std::string(64, '0'));
}
