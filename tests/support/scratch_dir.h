/*
 * Ties a folder on disk to the life of an object, with helpers that read or write a file in one
 * call.
 */
#pragma once
// A fresh, empty folder for one test, removed again when the test ends.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    // A copy would own the same folder, and the first destructor to run would delete it under the
    // other.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::vector<unsigned char> readFileBytes(const std::filesystem::path& file);
std::string readFileText(const std::filesystem::path& file);
// Replaces earlier content; throws std::runtime_error if the file cannot be opened.
void writeFileBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);
void writeFileText(const std::filesystem::path& file, std::string_view text);
