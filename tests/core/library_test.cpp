// The library's two calls held against the programs: for each input the same exit code,
// the same bytes on both console streams and the same IGC file as logtrans and logverif
// give when they are run on the same files with the same key file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "convert.h"
#include "dsf_builder.h"
#include "library_cases.h"
#include "program_folder.h"
#include "trusted_keys.h"
#include "verdict_json.h"
#include "verify.h"

namespace {

// The expected exit code is checked against the program, and the library is then checked against
// the program's actual results. A wrong expectation in a case therefore shows up apart from a
// difference between the two.
TEST(Library, ConvertsAsLogtransDoes)
{
    for (const ConversionCase& c : conversionCases()) {
        // Made anew for each case, because many cases share one flight name and an IGC file left
        // by an earlier case would be taken for this one's output.
        ProgramFolder folder(c.keysText);
        writeFileBytes(folder / c.flightName, c.flight);
        if (c.task) writeFileBytes(folder / taskNameOf(c.flightName), *c.task);
        const RunResult program = folder.convert(c.flightName);
        EXPECT_EQ(program.exitCode, c.exitCode) << c.what;

        const LibraryConversion library = convertWithLibrary(c);
        EXPECT_EQ(library.exitCode, program.exitCode) << c.what;
        EXPECT_EQ(library.out, program.out) << c.what;
        EXPECT_EQ(library.err, program.err) << c.what;
        const std::filesystem::path written = folder / igcNameOf(c.flightName);
        // Both directions are covered. If the program wrote a file, an empty optional compares
        // unequal to its text and fails; if it wrote none, the library must not have stored one
        // either.
        if (std::filesystem::exists(written)) {
            EXPECT_EQ(library.igc, readFileText(written)) << c.what;
        } else {
            EXPECT_FALSE(library.igc) << c.what;
        }
    }
}

// Same scheme as for the conversion, but verification has no output file, so exit code and the two
// streams are the whole comparison.
TEST(Library, VerifiesAsLogverifDoes)
{
    for (const VerificationCase& c : verificationCases()) {
        ProgramFolder folder(c.keysText);
        writeFileText(folder / c.fileName, c.igc);
        const RunResult program = folder.verify(c.fileName);
        EXPECT_EQ(program.exitCode, c.exitCode) << c.what;

        const LibraryVerification library = verifyWithLibrary(c);
        EXPECT_EQ(library.exitCode, program.exitCode) << c.what;
        EXPECT_EQ(library.out, program.out) << c.what;
        EXPECT_EQ(library.err, program.err) << c.what;
    }
}

// What the result gives beside the console: the named line, the warnings, the facts.
TEST(Library, ResultsCarryTheLineTheWarningsAndTheSignedFacts)
{
    // Kept in a variable because the reference below points into the vector.
    const std::vector<VerificationCase> cases = verificationCases();
    const VerificationCase& genuine = cases.front();
    CollectedConsole console;
    std::vector<TrustedKey> keys = parseTrustedKeys(genuine.keysText, "k", nullptr);
    // The request only views these bytes, and they are used again for the renamed case, so the
    // string must live to the end of the test.
    const std::string igc = genuine.igc;
    VerificationRequest request{
        genuine.fileName, {InputStatus::OK, {reinterpret_cast<const uint8_t*>(igc.data()), igc.size()}}, keys};
    const VerificationResult passed = verifyFile(console, request);
    ASSERT_EQ(passed.exitCode, 0);
    // The fatal checks guard the dereferences after them: without facts or a task the test ends
    // here instead of reading an empty optional.
    ASSERT_TRUE(passed.facts);
    EXPECT_EQ(passed.facts->serialNumber, 4711);
    EXPECT_TRUE(passed.facts->dateSigned);
    EXPECT_EQ(passed.facts->date.day, 17);
    EXPECT_EQ(passed.facts->date.month, 7);
    EXPECT_EQ(passed.facts->date.year, 2001);
    ASSERT_TRUE(passed.facts->task);
    EXPECT_EQ(passed.facts->task->pilot, "Hans Mustermann");
    EXPECT_EQ(passed.facts->task->firmwareMajor, 3);
    EXPECT_EQ(passed.facts->task->firmwareMinor, 2);
    ASSERT_EQ(passed.facts->task->points.size(), 4u);  // takeoff, start, one turn point, finish
    EXPECT_EQ(passed.facts->task->points[2].name, "TP1");
    // 50 degrees 45 minutes 30 seconds is 50.758333, and 6 degrees 7 minutes 1 second is 6.116944.
    // The tolerance leaves room only for rounding in floating point.
    EXPECT_NEAR(*passed.facts->task->points[2].latitude, 50 + 45 / 60.0 + 30 / 3600.0, 1e-9);
    EXPECT_NEAR(*passed.facts->task->points[2].longitude, 6 + 7 / 60.0 + 1 / 3600.0, 1e-9);
    const std::vector<Fix> fixes = fixesOf(passed);
    ASSERT_EQ(fixes.size(), sampleFixCount());
    // The times in the facts must agree with the fix list taken from the same result, photo mark
    // included.
    EXPECT_EQ(passed.facts->firstFixSeconds, fixes.front().secondsOfDay);
    EXPECT_EQ(passed.facts->lastFixSeconds, fixes.back().secondsOfDay);
    EXPECT_TRUE(passed.warnings.empty());

    // Held in its own variable, since the request views it during the next call. Name and keys
    // stay as they were, so the digit is the only difference.
    const std::string changed = withOneFixDigitChanged(igc);
    request.file.bytes = {reinterpret_cast<const uint8_t*>(changed.data()), changed.size()};
    const VerificationResult failed = verifyFile(console, request);
    EXPECT_EQ(failed.exitCode, 9);
    ASSERT_TRUE(failed.line);
    // The altered fix line has other lines before it, so the line named cannot be the first.
    EXPECT_GT(failed.line->number, 1u);
    EXPECT_FALSE(failed.line->expected.empty());
    // A failed verification hands out no facts and no fixes, so a caller cannot mistake unverified
    // data for signed data.
    EXPECT_FALSE(failed.facts);
    EXPECT_TRUE(fixesOf(failed).empty());

    // Back to the genuine bytes, so that only the file name differs from the first run.
    request.file.bytes = {reinterpret_cast<const uint8_t*>(igc.data()), igc.size()};
    request.fileName = "17HD3MV2.igc";  // another flight of the day than the signed task says
    const VerificationResult renamed = verifyFile(console, request);
    // A name that disagrees is a warning and not a failure: the exit code stays 0.
    EXPECT_EQ(renamed.exitCode, 0);
    ASSERT_EQ(renamed.warnings.size(), 1u);
    EXPECT_EQ(renamed.warnings[0].code, WarningCode::RENAMED_FILE);
}

// Every part of the name that no signature covers is warned about, in the result and in
// the verdict's JSON by its code.
TEST(Library, WarnsOfWhatTheNameSaysWithoutASignature)
{
    // Keyed by the description of the case. The codes are compared as lists, so their order counts
    // as well as their presence.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"genuine", {}},
        {"renamed", {"renamed_file"}},
        {"under another maker's name", {"other_maker"}},
        {"without task", {"unsigned_flight_number"}},
        {"of the older form without task", {"other_maker", "unsigned_date", "unsigned_flight_number"}},
    };
    for (const VerificationCase& c : verificationCases()) {
        const auto codes = expected.find(c.what);
        // Cases without an entry are passed over, among them those expected to fail.
        if (codes == expected.end()) continue;
        const std::vector<TrustedKey> keys = parseTrustedKeys(c.keysText, "k", nullptr);
        CollectedConsole console;
        const VerificationResult result =
            verifyFile(console, {c.fileName, {InputStatus::OK, bytesOfText(c.igc)}, keys});
        ASSERT_EQ(result.exitCode, 0) << c.what;
        std::vector<std::string> seen;
        std::string lines;
        for (const Warning& warning : result.warnings) {
            seen.emplace_back(warningCodeName(warning.code));
            // Rebuilds what the error stream should hold, one line for each warning in order.
            // Comparing the whole text also shows that nothing else was printed there.
            lines += warning.text + "\n";
        }
        EXPECT_EQ(seen, codes->second) << c.what;
        EXPECT_EQ(console.err, lines) << c.what;
        // The codes are read back from the parsed verdict, so the JSON must list the same warnings
        // in the same order as the result.
        const nlohmann::json verdict = nlohmann::json::parse(verdictJson(result, c.fileName));
        std::vector<std::string> inJson;
        for (const auto& warning : verdict["warnings"]) inJson.push_back(warning["code"]);
        EXPECT_EQ(inJson, codes->second) << c.what;
    }
}

}  // namespace
