// Seeded random byte changes in the sample containers and in the converter's IGC text.
// Whatever a change does, each program ends with a code from its table, and a code of 0
// means the signed content is what it was: the converter writes exactly the IGC file of
// the unaltered containers, the verifier passes only a file whose lines are the
// unaltered file's (comment lines and line ends aside). Thousands of cases run in-process; a sample of them runs the
// programs, which must agree with the in-process run.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "igc_text.h"
#include "samples.h"

namespace {

constexpr unsigned SEED = 20240607;

// Bytes a change writes: any value, with the ones that steer a reader weighted up.
uint8_t changedByte(std::mt19937& random, uint8_t old)
{
    static const uint8_t steering[] = {0,    1,    2,    3,    4,   5,    6,   7,   9,   10,  11,  16,  0xFF,
                                       0x7F, 0x80, '\r', '\n', ' ', '\t', '0', '9', '-', '+', ':', 'A', 'L'};
    switch (random() % 4) {
        case 0: return static_cast<uint8_t>(random());
        case 1: return steering[random() % sizeof steering];
        case 2: return static_cast<uint8_t>(old ^ (1u << (random() % 8)));
        default: return static_cast<uint8_t>(std::isalpha(old) ? old ^ 0x20 : old + 1);  // case flip, next digit
    }
}

template <typename Text>
Text withChanges(Text bytes, std::mt19937& random, std::string& description)
{
    const int count = 1 + static_cast<int>(random() % 3);
    std::ostringstream what;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = random() % bytes.size();
        const auto old = static_cast<uint8_t>(bytes[at]);
        const uint8_t now = changedByte(random, old);
        bytes[at] = static_cast<typename Text::value_type>(now);
        what << "[" << at << "] " << int(old) << "->" << int(now) << " ";
    }
    description = what.str();
    return bytes;
}

class ByteChanges : public ::testing::Test {
protected:
    void SetUp() override { trustKeysInProcess(trustedKeysText()); }
};

TEST_F(ByteChanges, ChangedContainersNeverConvertToAnythingButTheSignedFlight)
{
    const Bytes flight = sampleFlight();
    const Bytes task = sampleTask();
    const std::string expected = sampleIgcWithTask();
    std::mt19937 random(SEED);
    int accepted = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string what;
        const bool changeTask = i % 2 == 1;
        const Bytes f = changeTask ? flight : withChanges(flight, random, what);
        const Bytes t = changeTask ? withChanges(task, random, what) : task;
        ConversionOutcome outcome = convertInProcess(f, t);
        ASSERT_TRUE(isConverterCode(outcome.exitCode)) << outcome.exitCode << " case " << i << ": " << what;
        if (outcome.exitCode == EXIT_OK) {
            ++accepted;
            ASSERT_EQ(outcome.igcText, expected) << "case " << i << (changeTask ? " (task) " : " (flight) ") << what;
        }
    }
    // Changes that touch only unsigned bytes (the byte after the header line, a tag 1
    // payload, the task container's header line) pass; most do not.
    EXPECT_LT(accepted, 4000 / 4);
}

TEST_F(ByteChanges, ChangedIgcFilesPassOnlyWhenTheirLinesAreTheSignedFilesLines)
{
    std::mt19937 random(SEED + 1);
    for (const std::string* original : {&sampleIgcWithTask(), &sampleIgcWithoutTask()}) {
        ASSERT_EQ(verifyInProcess(*original), EXIT_OK);
        const std::vector<std::string> lines = significantLines(*original);
        for (int i = 0; i < 4000; ++i) {
            std::string what;
            const std::string changed = withChanges(*original, random, what);
            const int exitCode = verifyInProcess(changed);
            ASSERT_TRUE(isVerifierCode(exitCode)) << exitCode << " case " << i << ": " << what;
            if (exitCode == EXIT_OK) {
                ASSERT_EQ(significantLines(changed), lines) << "case " << i << ": " << what;
            }
        }
    }
}

// The programs on a sample of the same kind of changes: the code the in-process run
// predicts, the output file only after a pass and then exactly the predicted text, the
// earlier output untouched otherwise.
TEST(ByteChangeRuns, TheConverterAgreesWithItsReadingCode)
{
    Installed programs;
    trustKeysInProcess(trustedKeysText());
    const Bytes flight = sampleFlight();
    const Bytes task = sampleTask();
    const std::string previous = "earlier output\r\n";
    std::mt19937 random(SEED + 2);
    for (int i = 0; i < 120; ++i) {
        std::string what;
        const bool changeTask = i % 3 == 2;
        const Bytes f = changeTask ? flight : withChanges(flight, random, what);
        const Bytes t = changeTask ? withChanges(task, random, what) : task;
        writeFileBytes(programs / FLIGHT_NAME, f);
        writeFileBytes(programs / TASK_NAME, t);
        writeFileText(programs / OUTPUT_NAME, previous);
        const ConversionOutcome predicted = convertInProcess(f, t);
        RunResult run = programs.convert();
        ASSERT_EQ(run.signal, 0) << "case " << i << ": " << what;
        ASSERT_EQ(run.exitCode, predicted.exitCode) << "case " << i << ": " << what << "\n" << run.out << run.err;
        if (run.exitCode == EXIT_OK) {
            EXPECT_EQ(readFileText(programs / OUTPUT_NAME), predicted.igcText) << "case " << i;
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(readFileText(programs / OUTPUT_NAME), previous) << "case " << i;
            std::string text;
            if (run.exitCode == EXIT_TOO_LARGE) text = changeTask ? TASK_NAME : FLIGHT_NAME;
            if (run.exitCode == EXIT_TASK_NOT_TEXT) text = TASK_NAME;
            if (run.exitCode == EXIT_UNKNOWN_TAG || run.exitCode == EXIT_WRONG_FORMAT) text = FLIGHT_NAME;
            EXPECT_EQ(run.err, converterFailure(predicted)) << "case " << i;
        }
        EXPECT_EQ(folderListing(programs.dir.path()).size(), 6u) << "a temporary file was left, case " << i;
    }
}

TEST(ByteChangeRuns, TheVerifierAgreesWithItsReadingCode)
{
    Installed programs;
    trustKeysInProcess(trustedKeysText());
    std::mt19937 random(SEED + 3);
    for (int i = 0; i < 120; ++i) {
        std::string what;
        const std::string changed = withChanges(i % 2 ? sampleIgcWithTask() : sampleIgcWithoutTask(), random, what);
        writeFileText(programs / OUTPUT_NAME, changed);
        RunResult run = programs.verify();
        ASSERT_EQ(run.signal, 0) << "case " << i << ": " << what;
        const VerificationOutcome predicted = verifyInProcessNamingTheLine(changed);
        ASSERT_EQ(run.exitCode, predicted.exitCode) << "case " << i << ": " << what << "\n" << run.out << run.err;
        const std::string text = predicted.exitCode == EXIT_UNKNOWN_TAG ? OUTPUT_NAME : "";
        const std::string named = predicted.namedLine.empty() ? "" : predicted.namedLine + "\n";
        EXPECT_EQ(run.err, predicted.exitCode == EXIT_OK ? "" : verifierMessage(predicted.exitCode, text) + named)
            << "case " << i;
    }
}

}  // namespace
