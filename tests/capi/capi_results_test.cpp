// The C API gives what the programs give on the same inputs: the exit code, every console
// byte and the IGC file's bytes, with logtrans and logverif run as processes beside a key
// file of the same keys; and what the programs do not print (the JSON verdict, the named
// line, the warnings, the fixes) as the library's C++ calls give it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "capi_runs.h"
#include "console.h"
#include "dsf_builder.h"
#include "program_folder.h"
#include "scratch_dir.h"
#include "trusted_keys.h"
#include "verdict_json.h"
#include "verify.h"

namespace {

// logtrans run on the files of a case in a program folder.
SeenConversion convertWithLogtrans(const std::string& keysText, const std::string& flightName, const Bytes& flight,
                                   const std::optional<Bytes>& task)
{
    ProgramFolder folder(keysText);
    writeFileBytes(folder / flightName, flight);
    const std::string stem = std::filesystem::path(flightName).stem().string();
    if (task) writeFileBytes(folder / (stem + ".dfo"), *task);
    const RunResult run = folder.convert(flightName);
    SeenConversion seen{run.exitCode, run.out, run.err, std::nullopt, {}, {}};
    if (std::filesystem::exists(folder / (stem + ".igc"))) seen.igc = readFileText(folder / (stem + ".igc"));
    return seen;
}

struct ConversionCase {
    const char* what;
    std::string flightName;
    Bytes flight;
    std::optional<Bytes> task;
    std::string keysText;
};

std::vector<ConversionCase> conversionCases()
{
    const std::string sampleKeys = sampleKeysText();
    const std::string wideKeys = trustedKeysText({"test1024-e65537"});
    const std::string builtKeys = trustedKeysText();
    const Bytes notAContainer = {'n', 'o', ' ', 'D', 'S', 'F', '\r', '\n'};
    return {
        {"the sample with its task", "91JD0011.dsf", sampleFlight(), sampleTask(), sampleKeys},
        {"the sample without a task", "91JD0011.dsf", sampleFlight(), std::nullopt, sampleKeys},
        {"a key that is not trusted", "91JD0011.dsf", sampleFlight(), sampleTask(), trustedKeysText({"test512-e3"})},
        {"a key wider than the G records", "91JD0011.dsf", builtFlight("test1024-e65537"), builtTask("test1024-e65537"),
         wideKeys},
        {"a changed record", "91JD0011.dsf", builtFlight(SAMPLE_KEY, true), builtTask(SAMPLE_KEY), builtKeys},
        {"a changed task", "91JD0011.dsf", builtFlight(SAMPLE_KEY), builtTask(SAMPLE_KEY, true), builtKeys},
        {"an empty task container", "91JD0011.dsf", sampleFlight(), Bytes{}, sampleKeys},
        {"not a container", "91JD0011.dsf", notAContainer, std::nullopt, sampleKeys},
        {"a name that is not a short name", "flight.dsf", sampleFlight(), std::nullopt, sampleKeys},
        {"a name ending in .igc", "91JD0011.IGC", sampleFlight(), std::nullopt, sampleKeys},
    };
}

TEST(CapiConversion, GivesTheCodeConsoleAndIgcFileOfLogtrans)
{
    for (const ConversionCase& c : conversionCases()) {
        SCOPED_TRACE(c.what);
        const KeysHandle keys = keysFromText(c.keysText);
        const SeenConversion program = convertWithLogtrans(c.keysText, c.flightName, c.flight, c.task);
        SeenConversion library = convertThroughC(c.flight, c.task, c.flightName, keys.get());
        EXPECT_EQ(library.exitCode, program.exitCode);
        EXPECT_EQ(library.out, program.out);
        EXPECT_EQ(library.err, program.err);
        EXPECT_EQ(library.igc, program.igc);
        // The warnings are what the program prints on standard error besides its messages.
        for (const SeenWarning& warning : library.warnings) {
            EXPECT_NE(program.err.find(warning.text + "\n"), std::string::npos) << warning.text;
        }
    }
}

TEST(CapiConversion, NamesTheIgcFileAndWarnsOfAWideKey)
{
    const KeysHandle sampleKeys = keysFromText(sampleKeysText());
    const SeenConversion sample =
        convertThroughC(sampleFlight(), sampleTask(), "flights/91JD0011.dsf", sampleKeys.get());
    EXPECT_EQ(sample.exitCode, LOGTOOLS_EXIT_OK);
    EXPECT_EQ(sample.igcName, "flights/91JD0011.igc");
    EXPECT_TRUE(sample.warnings.empty());

    const KeysHandle wideKeys = keysFromText(trustedKeysText({"test1024-e65537"}));
    const SeenConversion wide =
        convertThroughC(builtFlight("test1024-e65537"), std::nullopt, "91JD0011.dsf", wideKeys.get());
    EXPECT_EQ(wide.exitCode, LOGTOOLS_EXIT_OK);
    ASSERT_EQ(wide.warnings.size(), 1u);
    EXPECT_EQ(wide.warnings[0].code, "wide_key");
    EXPECT_NE(wide.warnings[0].text.find("1024 Bit"), std::string::npos);

    const SeenConversion refused = convertThroughC(sampleFlight(), std::nullopt, "91JD0011.igc", sampleKeys.get());
    EXPECT_EQ(refused.exitCode, LOGTOOLS_EXIT_OUTPUT_IS_INPUT);
    EXPECT_EQ(refused.igc, std::nullopt);
    EXPECT_EQ(refused.igcName, "");
}

// logverif run on a file of a case in a program folder.
SeenVerdict verifyWithLogverif(const std::string& keysText, const std::string& fileName, const std::string& igc)
{
    ProgramFolder folder(keysText);
    writeFileText(folder / fileName, igc);
    const RunResult run = folder.verify(fileName);
    SeenVerdict seen;
    seen.exitCode = run.exitCode;
    seen.out = run.out;
    seen.err = run.err;
    return seen;
}

// The same verification through the library's C++ call.
SeenVerdict verifyThroughCpp(const std::string& keysText, const std::string& fileName, const std::string& igc)
{
    const std::vector<TrustedKey> keys = parseTrustedKeys(keysText, "-", nullptr);
    CollectedConsole console;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(igc.data()), igc.size());
    const VerificationResult result = verifyFile(console, {fileName, {InputStatus::OK, bytes}, keys});
    SeenVerdict seen;
    seen.exitCode = result.exitCode;
    seen.result = resultWord(result.exitCode);
    seen.out = console.out;
    seen.err = console.err;
    seen.json = verdictJson(result, fileName);
    if (result.line) {
        seen.lineNumber = result.line->number;
        seen.lineExpected = result.line->expected;
    }
    for (const Warning& warning : result.warnings) {
        seen.warnings.push_back({std::string(warningCodeName(warning.code)), warning.text});
    }
    for (const Fix& fix : fixesOf(result)) {
        seen.fixes.push_back({fix.latitude, fix.longitude, fix.secondsOfDay, fix.pressureAltitude, fix.gpsAltitude,
                              fix.valid, fix.eventMark});
    }
    return seen;
}

// The sample's IGC file with the first line that starts with `kind` changed in its
// character at `column` (from 0).
std::string withLineChanged(char kind, std::size_t column)
{
    std::string igc = sampleIgc();
    const std::size_t line = igc.find(std::string("\n") + kind) + 1;
    char& c = igc[line + column];
    c = c == '9' ? '8' : '9';
    return igc;
}

struct VerificationCase {
    const char* what;
    std::string fileName;
    std::string igc;
    std::string keysText;
    int exitCode;
};

std::vector<VerificationCase> verificationCases()
{
    const std::string keys = sampleKeysText();
    const std::string igc = sampleIgc();
    const std::size_t firstFix = igc.find("\nB") + 1;
    const std::string lineTooMany = igc + igc.substr(firstFix, igc.find('\n', firstFix) + 1 - firstFix);
    return {
        {"the sample", "91JD0011.igc", igc, keys, LOGTOOLS_EXIT_OK},
        {"the sample under a path", "./91JD0011.igc", igc, keys, LOGTOOLS_EXIT_OK},
        {"the sample renamed", "91JD0021.igc", igc, keys, LOGTOOLS_EXIT_OK},
        {"a changed fix", "91JD0011.igc", withLineChanged('B', 8), keys, LOGTOOLS_EXIT_FLIGHT_CHANGED},
        {"a changed task point", "91JD0011.igc", withLineChanged('C', 3), keys, LOGTOOLS_EXIT_TASK_CHANGED},
        {"a line too many", "91JD0011.igc", lineTooMany, keys, LOGTOOLS_EXIT_FLIGHT_CHANGED},
        {"the first half", "91JD0011.igc", igc.substr(0, igc.size() / 2), keys, -1},
        {"an empty file", "91JD0011.igc", "", keys, -1},
        {"a key that is not trusted", "91JD0011.igc", igc, trustedKeysText({"test512-e3"}),
         LOGTOOLS_EXIT_CANNOT_DECRYPT},
        {"not a flight file name", "flight.igc", igc, keys, LOGTOOLS_EXIT_BAD_NAME},
    };
}

TEST(CapiVerification, GivesTheCodeAndConsoleOfLogverifAndTheRestAsTheLibrary)
{
    ASSERT_FALSE(sampleIgc().empty());
    for (const VerificationCase& c : verificationCases()) {
        SCOPED_TRACE(c.what);
        const KeysHandle keys = keysFromText(c.keysText);
        const SeenVerdict library = verifyThroughC(c.igc, c.fileName, keys.get());
        if (c.exitCode >= 0) {
            EXPECT_EQ(library.exitCode, c.exitCode);
        }
        const SeenVerdict program = verifyWithLogverif(c.keysText, c.fileName, c.igc);
        EXPECT_EQ(library.exitCode, program.exitCode);
        EXPECT_EQ(library.out, program.out);
        EXPECT_EQ(library.err, program.err);
        EXPECT_EQ(library, verifyThroughCpp(c.keysText, c.fileName, c.igc));
    }
}

TEST(CapiVerification, NamesTheChangedLineAndTheRenamedFile)
{
    const KeysHandle keys = keysFromText(sampleKeysText());
    const SeenVerdict changed = verifyThroughC(withLineChanged('B', 8), "91JD0011.igc", keys.get());
    EXPECT_EQ(changed.result, "FAILED");
    const std::string& igc = sampleIgc();
    std::size_t start = 0;
    for (uint32_t line = 1; line < changed.lineNumber && start != std::string::npos; ++line) {
        start = igc.find('\n', start) + 1;
    }
    const std::string original = igc.substr(start, igc.find("\r\n", start) - start);
    EXPECT_EQ(original.front(), 'B');
    EXPECT_EQ(changed.lineExpected, original);
    EXPECT_TRUE(changed.fixes.empty());
    EXPECT_NE(changed.json.find("\"result\":\"FAILED\""), std::string::npos) << changed.json;

    const SeenVerdict renamed = verifyThroughC(sampleIgc(), "91JD0021.igc", keys.get());
    EXPECT_EQ(renamed.result, "PASSED");
    ASSERT_EQ(renamed.warnings.size(), 1u);
    EXPECT_EQ(renamed.warnings[0].code, "renamed_file");
    EXPECT_EQ(renamed.lineNumber, 0u);
    EXPECT_EQ(renamed.lineExpected, "");
}

// The fixes as examples/91JD0011.txt describes them: 35 fixes and 2 photo marks.
TEST(CapiVerification, GivesTheSamplesFixes)
{
    const KeysHandle keys = keysFromText(sampleKeysText());
    const SeenVerdict verdict = verifyThroughC(sampleIgc(), "91JD0011.igc", keys.get());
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

}  // namespace
