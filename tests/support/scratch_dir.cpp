/*
 * Makes and removes the scratch folders and moves whole files in binary, so that line ends stay as
 * they are. Folder names join the process id and a counter shared by the process's instances,
 * which keeps parallel test processes and threads apart.
 */
#include "scratch_dir.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

ScratchDir::ScratchDir()
{
    static std::atomic<unsigned> counter{0};
    std::filesystem::path root = TEST_SCRATCH_ROOT;
    std::filesystem::create_directories(root);
    for (;;) {
        std::string name = "t";
        name += std::to_string(getpid());
        name += '_';
        name += std::to_string(counter++);
        path_ = root / name;
        // False means the folder already exists, perhaps left by an earlier process with the same
        // id; the next number is tried.
        if (std::filesystem::create_directory(path_)) break;
    }
}

ScratchDir::~ScratchDir()
{
    // A destructor must not throw, so errors go here and are dropped.
    std::error_code ignored;
    // Tests may take away permissions; give them back so the folder can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator enters a folder only on the next increment, so a locked folder is opened up
        // before its entries are read.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

std::vector<unsigned char> readFileBytes(const std::filesystem::path& file)
{
    // A file that cannot be opened gives an empty result, not an error.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readFileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void writeFileText(const std::filesystem::path& file, std::string_view text)
{
    writeFileBytes(file, std::vector<unsigned char>(text.begin(), text.end()));
}
