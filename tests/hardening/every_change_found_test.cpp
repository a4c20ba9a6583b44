// Every change of one character in a signed file's records, and every record line
// repeated or left out, is found: only a comment line's text and the carriage returns of
// the line ends may change. Run in-process through the verifier's code, on the bytes in
// memory and on a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_lines.h"
#include "samples.h"

namespace {

struct Span {
    std::size_t start;   // of the line in the text
    std::size_t length;  // without its line end
};

std::vector<Span> lineSpans(const std::string& text)
{
    std::vector<Span> spans;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        spans.push_back({start, end - start});
        start = end + 2;
    }
    return spans;
}

// A byte other than `c` that keeps the line a line: the neighbouring byte value.
char otherCharacter(char c) { return c == '\n' - 1 ? '\n' + 1 : static_cast<char>(c ^ 1); }

class EveryChange : public ::testing::Test {
protected:
    void SetUp() override { trustKeysInProcess(trustedKeysText()); }

    // From bytes in memory and from a file, which a changed file is read from again: the
    // same verdict and the same line named.
    static void expectFound(const std::string& changed, const std::string& what)
    {
        const VerificationOutcome held = verifyInProcessNamingTheLine(changed);
        ASSERT_NE(held.exitCode, EXIT_OK) << what;
        ASSERT_TRUE(isVerifierCode(held.exitCode)) << what;
        const VerificationOutcome read = verifyInProcessFromFile(changed);
        ASSERT_EQ(read.exitCode, held.exitCode) << what;
        ASSERT_EQ(read.namedLine, held.namedLine) << what;
    }
};

TEST_F(EveryChange, OfOneCharacterInARecordIsFound)
{
    for (const std::string* original : {&sampleIgcWithTask(), &sampleIgcWithoutTask()}) {
        ASSERT_EQ(verifyInProcess(*original), EXIT_OK);
        for (const Span& line : lineSpans(*original)) {
            // Every byte of the line and its line feed; the carriage return may go.
            for (std::size_t at = line.start; at <= line.start + line.length + 1; ++at) {
                const std::string where = "line at " + std::to_string(line.start) + ", byte " + std::to_string(at);
                std::string replaced = *original;
                replaced[at] = otherCharacter(replaced[at]);
                expectFound(replaced, where + " replaced");
                if (at != line.start + line.length) {
                    expectFound(std::string(*original).erase(at, 1), where + " deleted");
                }
                for (char inserted : {' ', '0', 'L', '\r'}) {
                    expectFound(std::string(*original).insert(at, 1, inserted), where + " inserted before");
                }
            }
        }
    }
}

TEST_F(EveryChange, OfARecordLineRepeatedOrLeftOutIsFound)
{
    for (const std::string* original : {&sampleIgcWithTask(), &sampleIgcWithoutTask()}) {
        for (const Span& line : lineSpans(*original)) {
            const std::string withEnd = original->substr(line.start, line.length + 2);
            expectFound(std::string(*original).insert(line.start, withEnd), withEnd + " repeated");
            expectFound(std::string(*original).erase(line.start, withEnd.size()), withEnd + " left out");
        }
    }
}

// Lines that rebuild nothing, or only what the file already gives, added before any line:
// the signatures still hold, so the comparison with the written lines must find them.
TEST_F(EveryChange, OfALineThatRebuildsNothingAddedIsFound)
{
    const char* const added[] = {"F1200000102", "K120000",           "HFXXXTEST:1",
                                 "E120000XYZ",  "I023637REX3838EON", "HFDTM100GPSDATUM: WGS-84"};
    for (const std::string* original : {&sampleIgcWithTask(), &sampleIgcWithoutTask()}) {
        for (const Span& line : lineSpans(*original)) {
            for (const char* text : added) {
                expectFound(std::string(*original).insert(line.start, std::string(text) + "\r\n"),
                            std::string(text) + " added before line at " + std::to_string(line.start));
            }
        }
    }
}

// More lines than are held for the comparison, short comments: the file is compared by
// reading it again, and passes or fails as a held one does.
TEST_F(EveryChange, InAFileOfMoreLinesThanAreHeldIsFoundAsWell)
{
    const std::string& original = sampleIgcWithTask();
    const std::size_t afterFirstLine = original.find("\r\n") + 2;
    std::string comments;
    while (comments.size() < HELD_LINES_LIMIT * 2) comments += "L\r\n";
    const std::string commented = std::string(original).insert(afterFirstLine, comments);
    EXPECT_EQ(verifyInProcess(commented), EXIT_OK);
    EXPECT_EQ(verifyInProcessFromFile(commented).exitCode, EXIT_OK);
    expectFound(std::string(commented).insert(commented.size() - 100, "F1200000102\r\n"), "a line added");
    expectFound(std::string(commented).insert(afterFirstLine + comments.size(), "F1200000102\r\n"), "a line added");
}

TEST_F(EveryChange, OfACommentOrALineEndsCarriageReturnPasses)
{
    const std::string& original = sampleIgcWithTask();
    std::string changed;
    for (const Span& line : lineSpans(original)) {
        changed += 'L';
        changed.append(original, line.start, line.length);
        changed += "\t\x01\x7F\xFF\r\n";
        changed += original.substr(line.start, line.length) + "\n";
    }
    EXPECT_EQ(verifyInProcess(changed), EXIT_OK);
    EXPECT_EQ(verifyInProcessFromFile(changed).exitCode, EXIT_OK);
}

}  // namespace
