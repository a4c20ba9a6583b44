/*
 * Copies a file given to logverif into a new folder under LOGVERIF_RECORD_DIR, with its name and,
 * where there is one, the key file, and does nothing while that variable is unset or empty.
 */
#include "run_recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "scratch_dir.h"

namespace {

std::filesystem::path newCaseFolder(const std::filesystem::path& root)
{
    static unsigned counter = 0;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string testName = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "run";
    for (;;) {
        std::filesystem::path folder =
            root / (testName + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // False means that the folder was already there, for instance from an earlier process with
        // the same number. The next counter value is then tried, so no recorded case is
        // overwritten.
        if (std::filesystem::create_directories(folder)) return folder;
    }
}

}  // namespace

void recordVerifiedFile(const std::filesystem::path& programFolder, const std::string& fileName)
{
    const char* root = std::getenv("LOGVERIF_RECORD_DIR");
    if (root == nullptr || *root == '\0') return;
    const std::filesystem::path file = programFolder / fileName;
    std::error_code error;
    // A name with a folder in it is left out, as is a file that does not exist.
    if (fileName.find('/') != std::string::npos || !std::filesystem::is_regular_file(file, error)) return;

    const std::filesystem::path folder = newCaseFolder(root);
    writeFileText(folder / "name", fileName);
    std::filesystem::copy_file(file, folder / "flight");
    const std::filesystem::path keys = programFolder / "trusted-keys.txt";
    if (std::filesystem::exists(keys, error)) std::filesystem::copy_file(keys, folder / "trusted-keys.txt");
}
