// The C API's own contract: key sets from a text and from a file, the calls' answers to
// NULL arguments and NULL handles, and the version.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "capi_runs.h"
#include "program_folder.h"
#include "scratch_dir.h"
#include "texts.h"
#include "trusted_keys.h"

namespace {

// Copies by pointer and length, so the text needs no terminating NUL. Needs a live key set, as the
// pointer goes straight into the string constructor.
std::string warningsOf(const logtools_keys* keys)
{
    std::size_t length = 0;
    const char* text = logtools_keys_warnings(keys, &length);
    return std::string(text, length);
}

TEST(CapiKeys, FromATextTrustTheLinesOfTheKeyFormAndTellTheOthers)
{
    const std::string text = "# two keys and a line that is none\n" + trustedKeysText({"test512-e3"}) +
                             "not a key\r\n" + trustedKeysText({"test512-e65537"});
    const KeysHandle keys = keysFromText(text);
    ASSERT_TRUE(keys);
    EXPECT_EQ(logtools_keys_count(keys.get()), 2u);
    // The C++ parser is the reference: the C API must give the same warning text, with "-" as the
    // name of the source.
    std::string expected;
    EXPECT_EQ(parseTrustedKeys(text, "-", &expected).size(), 2u);
    EXPECT_EQ(warningsOf(keys.get()), expected);
    EXPECT_NE(expected.find("Zeile 3"), std::string::npos) << expected;

    // An empty text is a valid key set with no keys, which is not the same as the NULL of a
    // refused call.
    const KeysHandle none = keysFromText("");
    ASSERT_TRUE(none);
    EXPECT_EQ(logtools_keys_count(none.get()), 0u);
    EXPECT_EQ(warningsOf(none.get()), "");
    // NULL is refused only when the length claims bytes behind it; NULL with length 0 counts as
    // the empty text.
    EXPECT_EQ(logtools_keys_from_text(nullptr, 1), nullptr);
    EXPECT_TRUE(KeysHandle(logtools_keys_from_text(nullptr, 0)));
}

TEST(CapiKeys, FromAFileReadOnlyARegularFileAndSayWhyNot)
{
    ScratchDir dir;
    writeFileText(dir / "trusted-keys.txt", recordedKeysText() + "bad line\n");
    const std::string path = (dir / "trusted-keys.txt").string();
    // Starts as an error value, so the OK below proves that a successful call writes the status
    // too.
    logtools_status status = LOGTOOLS_STATUS_NO_MEMORY;
    const KeysHandle keys(logtools_keys_from_file(path.c_str(), &status));
    ASSERT_TRUE(keys);
    EXPECT_EQ(status, LOGTOOLS_STATUS_OK);
    EXPECT_EQ(logtools_keys_count(keys.get()), 1u);
    EXPECT_NE(warningsOf(keys.get()).find(path + ", Zeile"), std::string::npos) << warningsOf(keys.get());

    // One byte over the limit, the smallest size that must be refused.
    writeFileText(dir / "large.txt", std::string(LOGTOOLS_MAX_KEY_FILE_BYTES + 1, '#'));
    // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would hang
    // the test.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Refused {
        std::string path;
        logtools_status status;
    };
    const Refused refused[] = {
        {(dir / "missing.txt").string(), LOGTOOLS_STATUS_CANNOT_OPEN},
        {dir.path().string(), LOGTOOLS_STATUS_NOT_REGULAR},
        {"/dev/null", LOGTOOLS_STATUS_NOT_REGULAR},
        {(dir / "fifo").string(), LOGTOOLS_STATUS_NOT_REGULAR},  // refused without waiting for a writer
        {(dir / "large.txt").string(), LOGTOOLS_STATUS_TOO_LARGE},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.path);
        // Reset for each row, or the status left by the row before could pass for this one: three
        // rows in succession expect NOT_REGULAR.
        status = LOGTOOLS_STATUS_OK;
        EXPECT_EQ(logtools_keys_from_file(r.path.c_str(), &status), nullptr);
        EXPECT_EQ(status, r.status);
        // The status pointer is optional; a caller that passes NULL still gets the refusal as a
        // NULL handle.
        EXPECT_EQ(logtools_keys_from_file(r.path.c_str(), nullptr), nullptr);
    }
    EXPECT_EQ(logtools_keys_from_file(nullptr, &status), nullptr);
    EXPECT_EQ(status, LOGTOOLS_STATUS_INVALID_ARGUMENT);
}

TEST(CapiCalls, RefuseMissingArgumentsAndAnswerForNoHandle)
{
    // A real byte for the calls whose missing argument is the name, so that the data cannot be the
    // reason for the refusal.
    const uint8_t byte = 'A';
    EXPECT_EQ(logtools_verify(nullptr, 1, "91JD0011.igc", nullptr), nullptr);
    EXPECT_EQ(logtools_verify(&byte, 1, nullptr, nullptr), nullptr);
    EXPECT_EQ(logtools_convert(nullptr, 1, nullptr, 0, "91JD0011.dsf", nullptr), nullptr);
    EXPECT_EQ(logtools_convert(&byte, 1, nullptr, 0, nullptr, nullptr), nullptr);

    // Any value but 0 will do: the zero expected afterwards then shows that the call set the
    // length itself, even without a handle.
    std::size_t length = 99;
    // No handle gives -1 rather than 0, which would read as a successful run.
    EXPECT_EQ(logtools_verdict_exit_code(nullptr), -1);
    EXPECT_EQ(logtools_verdict_result(nullptr), nullptr);
    EXPECT_EQ(logtools_verdict_stdout(nullptr, &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(logtools_verdict_json(nullptr, nullptr), nullptr);
    EXPECT_EQ(logtools_verdict_line_number(nullptr), 0u);
    EXPECT_EQ(logtools_verdict_warning_count(nullptr), 0u);
    EXPECT_EQ(logtools_verdict_warning_code(nullptr, 0), nullptr);
    // Set again because the stdout call above has already made it 0.
    length = 99;
    EXPECT_EQ(logtools_verdict_fixes(nullptr, &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(logtools_conversion_exit_code(nullptr), -1);
    EXPECT_EQ(logtools_conversion_igc(nullptr, nullptr), nullptr);
    EXPECT_EQ(logtools_conversion_igc_name(nullptr), nullptr);
    EXPECT_EQ(logtools_conversion_warning_text(nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(logtools_keys_count(nullptr), 0u);
    // Freeing NULL must do nothing, as with free(); there is no result to compare, so the check is
    // that the test survives these calls.
    logtools_keys_free(nullptr);
    logtools_verdict_free(nullptr);
    logtools_conversion_free(nullptr);

    // Empty input is a file like any other: the programs' verdict on an empty file.
    const VerdictHandle empty(logtools_verify(nullptr, 0, "91JD0011.igc", nullptr));
    ASSERT_TRUE(empty);
    EXPECT_STREQ(logtools_verdict_result(empty.get()), "ERROR");
    // With a live verdict, index 0 is already past the end of an empty warning list, and the
    // answer is NULL, as it is for no handle.
    EXPECT_EQ(logtools_verdict_warning_code(empty.get(), 0), nullptr);
    EXPECT_EQ(logtools_verdict_fixes(empty.get(), nullptr), nullptr);
}

// The library's version is the project's, whose first two numbers the programs' banners
// show.
TEST(CapiVersion, IsTheHeadersAndThePrograms)
{
    // The macro comes from the header this test was compiled with, the function from the library
    // it is linked to; a mismatch means the two do not belong together.
    EXPECT_STREQ(logtools_version(), LOGTOOLS_VERSION);
    // The spaces on both sides keep a longer number from matching: " v1.2 " is not found in "
    // v1.20 ".
    const std::string shown =
        " v" + std::to_string(LOGTOOLS_VERSION_MAJOR) + "." + std::to_string(LOGTOOLS_VERSION_MINOR) + " ";
    for (const Language language : {Language::GERMAN, Language::ENGLISH}) {
        for (const char* line : {textsFor(language).converter.versionLine, textsFor(language).verifier.versionLine}) {
            EXPECT_NE(std::string(line).find(shown), std::string::npos) << line;
        }
    }
    // The header states the version both as a string and as three numbers; this catches a change
    // made to only one of them.
    EXPECT_EQ(std::string(LOGTOOLS_VERSION), std::to_string(LOGTOOLS_VERSION_MAJOR) + "." +
                                                 std::to_string(LOGTOOLS_VERSION_MINOR) + "." +
                                                 std::to_string(LOGTOOLS_VERSION_PATCH));
}

}  // namespace
