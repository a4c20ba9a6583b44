#pragma once
// Both programs copied into a fresh scratch folder with a trusted-keys.txt beside them, as
// a user installs them: the end-to-end tests of both programs run them there.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process_runner.h"
#include "scratch_dir.h"

// The test key that signs the samples of the tests.
constexpr const char* SAMPLE_KEY = "test512-e65537";

// A trusted-keys file's text trusting the named test keys (tests/data/keys).
std::string trustedKeysText(const std::vector<std::string>& keyNames = {SAMPLE_KEY});

struct ProgramFolder {
    ScratchDir dir;
    std::filesystem::path logtrans;
    std::filesystem::path logverif;

    // Without `trustedKeys` the folder has no key file.
    explicit ProgramFolder(const std::optional<std::string>& trustedKeys = trustedKeysText());
    std::filesystem::path operator/(std::string_view name) const { return dir / name; }

    // A run in the folder (unless `extra` names another working folder).
    RunResult convert(const std::string& argument, const RunOptions& extra = {}) const;
    RunResult verify(const std::string& argument, const RunOptions& extra = {}) const;
};
