// The C API gives what the library's C++ calls give on the cases both programs are held
// against (tests/core/library_cases.h): the exit code, every console byte, the IGC file,
// the warnings and, for a verification, the JSON verdict, the named line and the fixes;
// and on the recorded sample of examples/ what logtrans and logverif give, run as
// processes beside a key file of the same keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capi_runs.h"
#include "program_folder.h"
#include "scratch_dir.h"

namespace {

// The sample's IGC file with the first line that starts with `kind` changed in its
// character at `column` (from 0).
std::string withLineChanged(char kind, std::size_t column)
{
    std::string igc = recordedIgc();
    const std::size_t line = igc.find(std::string("\n") + kind) + 1;
    char& c = igc[line + column];
    c = c == '9' ? '8' : '9';
    return igc;
}

TEST(CapiConversion, GivesWhatTheLibrarysCallGives)
{
    std::vector<ConversionCase> cases = conversionCases();
    // An empty task container is one, not none: the C API is given a pointer other than NULL.
    cases.push_back({"an empty task container", "91JD0011.dsf", recordedFlight(), Bytes{}, recordedKeysText(), 7});
    cases.push_back({"a name ending in .igc", "91JD0011.IGC", recordedFlight(), std::nullopt, recordedKeysText(), 13});
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SeenConversion library = convertThroughC(c);
        EXPECT_EQ(library.exitCode, c.exitCode);
        const LibraryConversion cpp = convertWithLibrary(c);
        EXPECT_EQ(library.exitCode, cpp.exitCode);
        EXPECT_EQ(library.out, cpp.out);
        EXPECT_EQ(library.err, cpp.err);
        EXPECT_EQ(library.igc, cpp.igc);
        if (c.exitCode != LOGTOOLS_EXIT_BAD_NAME && c.exitCode != LOGTOOLS_EXIT_OUTPUT_IS_INPUT) {
            EXPECT_EQ(library.igcName, igcNameOf(c.flightName));
        }
        // The warnings are lines of standard error.
        for (const SeenWarning& warning : library.warnings) {
            EXPECT_NE(library.err.find(warning.text + "\n"), std::string::npos) << warning.text;
        }
    }
}

TEST(CapiVerification, GivesWhatTheLibrarysCallGives)
{
    std::vector<VerificationCase> cases = verificationCases();
    const std::string keys = recordedKeysText();
    cases.push_back({"the recorded sample", "91JD0011.igc", recordedIgc(), keys, 0});
    cases.push_back({"the sample under a folder", "./91JD0011.igc", recordedIgc(), keys, 0});
    cases.push_back({"a changed task point", "91JD0011.igc", withLineChanged('C', 3), keys, 10});
    cases.push_back({"an empty file", "91JD0011.igc", "", keys, 7});
    for (const VerificationCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SeenVerdict library = verifyThroughC(c);
        EXPECT_EQ(library.exitCode, c.exitCode);
        EXPECT_EQ(library, verifyThroughCpp(c));
    }
}

// A run's exit code and console as a program's run gives them.
template <typename Seen>
void expectAsProgram(const Seen& seen, const RunResult& program)
{
    EXPECT_EQ(seen.exitCode, program.exitCode);
    EXPECT_EQ(seen.out, program.out);
    EXPECT_EQ(seen.err, program.err);
}

TEST(CapiPrograms, GiveTheRecordedSampleAsLogtransAndLogverifDo)
{
    const std::string keysText = recordedKeysText();
    const KeysHandle keys = keysFromText(keysText);
    ProgramFolder folder(keysText);
    writeFileBytes(folder / "91JD0011.dsf", recordedFlight());
    writeFileBytes(folder / "91JD0011.dfo", recordedTask());
    const RunResult logtrans = folder.convert("91JD0011.dsf");
    const SeenConversion conversion = convertThroughC(recordedFlight(), recordedTask(), "91JD0011.dsf", keys.get());
    expectAsProgram(conversion, logtrans);
    ASSERT_EQ(conversion.igc, readFileText(folder / "91JD0011.igc"));

    for (const std::string& igc : {recordedIgc(), withLineChanged('B', 8)}) {
        writeFileText(folder / "91JD0011.igc", igc);
        const RunResult logverif = folder.verify("91JD0011.igc");
        const SeenVerdict verdict = verifyThroughC(igc, "91JD0011.igc", keys.get());
        expectAsProgram(verdict, logverif);
    }
}

TEST(CapiConversion, NamesTheIgcFileAndWritesOneLogverifCannotCheck)
{
    const KeysHandle keys = keysFromText(recordedKeysText());
    const SeenConversion sample = convertThroughC(recordedFlight(), recordedTask(), "flights/91JD0011.dsf", keys.get());
    EXPECT_EQ(sample.exitCode, LOGTOOLS_EXIT_OK);
    EXPECT_EQ(sample.igcName, "flights/91JD0011.igc");
    EXPECT_TRUE(sample.warnings.empty());
    const SeenConversion refused = convertThroughC(recordedFlight(), std::nullopt, "91JD0011.igc", keys.get());
    EXPECT_EQ(refused.exitCode, LOGTOOLS_EXIT_OUTPUT_IS_INPUT);
    EXPECT_EQ(refused.igc, std::nullopt);
    EXPECT_EQ(refused.igcName, "");

    // A key wider than the G records carry: the file is written, and the code says that
    // logverif cannot check it.
    int wideKeys = 0;
    for (const ConversionCase& c : conversionCases()) {
        if (c.keysText != trustedKeysText({"test1024-e65537"})) continue;
        ++wideKeys;
        const SeenConversion wide = convertThroughC(c);
        EXPECT_EQ(wide.exitCode, LOGTOOLS_EXIT_FLIGHT_NOT_CHECKABLE);
        EXPECT_TRUE(wide.igc);
        EXPECT_NE(wide.err.find("1024 Bit"), std::string::npos) << wide.err;
    }
    EXPECT_EQ(wideKeys, 1);
}

TEST(CapiVerification, NamesTheChangedLineAndTheRenamedFile)
{
    const KeysHandle keys = keysFromText(recordedKeysText());
    const SeenVerdict changed = verifyThroughC(withLineChanged('B', 8), "91JD0011.igc", keys.get());
    EXPECT_EQ(changed.result, "FAILED");
    const std::string& igc = recordedIgc();
    std::size_t start = 0;
    for (uint32_t line = 1; line < changed.lineNumber && start != std::string::npos; ++line) {
        start = igc.find('\n', start) + 1;
    }
    const std::string original = igc.substr(start, igc.find("\r\n", start) - start);
    EXPECT_EQ(original.front(), 'B');
    EXPECT_EQ(changed.lineExpected, original);
    EXPECT_TRUE(changed.fixes.empty());
    EXPECT_NE(changed.json.find("\"result\":\"FAILED\""), std::string::npos) << changed.json;

    const SeenVerdict renamed = verifyThroughC(recordedIgc(), "91JD0021.igc", keys.get());
    EXPECT_EQ(renamed.result, "PASSED");
    ASSERT_EQ(renamed.warnings.size(), 1u);
    EXPECT_EQ(renamed.warnings[0].code, "renamed_file");
    EXPECT_EQ(renamed.lineNumber, 0u);
    EXPECT_EQ(renamed.lineExpected, "");
}

// The fixes as examples/91JD0011.txt describes them: 35 fixes and 2 photo marks.
TEST(CapiVerification, GivesTheSamplesFixes)
{
    const KeysHandle keys = keysFromText(recordedKeysText());
    const SeenVerdict verdict = verifyThroughC(recordedIgc(), "91JD0011.igc", keys.get());
    ASSERT_EQ(verdict.exitCode, LOGTOOLS_EXIT_OK) << verdict.err;
    EXPECT_EQ(verdict.fixes.size(), 37u);
    ASSERT_GE(verdict.fixes.size(), 12u);
    const SeenFix first{50 + 29.933 / 60, 9 + 56.250 / 60, 11 * 3600, 950, 975, true, false};
    EXPECT_NEAR(verdict.fixes[0].latitude, first.latitude, 1e-9);
    EXPECT_NEAR(verdict.fixes[0].longitude, first.longitude, 1e-9);
    EXPECT_EQ(verdict.fixes[0].secondsOfDay, first.secondsOfDay);
    EXPECT_EQ(verdict.fixes[0].pressureAltitude, first.pressureAltitude);
    EXPECT_EQ(verdict.fixes[0].gpsAltitude, first.gpsAltitude);
    EXPECT_TRUE(verdict.fixes[0].valid);
    EXPECT_FALSE(verdict.fixes[0].eventMark);
    const SeenFix& photo = verdict.fixes[11];
    EXPECT_EQ(photo.secondsOfDay, 11u * 3600 + 27 * 60 + 30);
    EXPECT_TRUE(photo.eventMark);
}

// A verifier gives logtools_verify's verdicts, one file after another on the memory of the
// one before (each verdict freed at once), and with every verdict kept, read after the
// verifier is gone.
TEST(CapiVerifier, GivesTheVerdictsOfVerify)
{
    std::vector<VerificationCase> cases = verificationCases();
    cases.push_back({"the recorded sample", "91JD0011.igc", recordedIgc(), recordedKeysText(), 0});
    std::vector<KeysHandle> keys;
    std::vector<SeenVerdict> direct;
    for (const VerificationCase& c : cases) {
        keys.push_back(keysFromText(c.keysText));
        direct.push_back(verifyThroughC(c.igc, c.fileName, keys.back().get()));
    }
    VerifierHandle verifier(logtools_verifier_new());
    ASSERT_TRUE(verifier);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const VerdictHandle verdict = verifyWith(verifier.get(), cases[i].igc, cases[i].fileName, keys[i].get());
            EXPECT_EQ(seenVerdictOf(verdict.get()), direct[i]) << cases[i].what << ", round " << round;
        }
    }
    std::vector<VerdictHandle> kept;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        kept.push_back(verifyWith(verifier.get(), cases[i].igc, cases[i].fileName, keys[i].get()));
    }
    verifier.reset();
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(seenVerdictOf(kept[i].get()), direct[i]) << cases[i].what;

    const KeysHandle sampleKeys = keysFromText(recordedKeysText());
    const VerdictHandle withoutVerifier = verifyWith(nullptr, recordedIgc(), "91JD0011.igc", sampleKeys.get());
    EXPECT_EQ(seenVerdictOf(withoutVerifier.get()), direct.back());
    logtools_verifier_free(nullptr);
}

// A verdict's JSON and fixes are made when first asked for: from what the verdict holds,
// not from the caller's bytes, which may be gone by then; asked for again, the same.
TEST(CapiVerification, MakesJsonAndFixesAfterTheBytesAreGone)
{
    const KeysHandle keys = keysFromText(recordedKeysText());
    const SeenVerdict direct = verifyThroughC(recordedIgc(), "91JD0011.igc", keys.get());
    ASSERT_EQ(direct.exitCode, LOGTOOLS_EXIT_OK) << direct.err;
    auto bytes = std::make_unique<std::string>(recordedIgc());
    const VerdictHandle verdict(
        logtools_verify(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), "91JD0011.igc", keys.get()));
    bytes->assign(bytes->size(), 'X');
    bytes.reset();
    EXPECT_EQ(seenVerdictOf(verdict.get()), direct);
    EXPECT_EQ(seenVerdictOf(verdict.get()), direct);
}

}  // namespace
