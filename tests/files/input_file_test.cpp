// Only a regular file is an input, read whole up to its end or refused beyond its bound;
// a folder, a FIFO (even without a writer, which would block) and a device are refused
// without a read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "input_file.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(InputFile, ARegularFileIsReadWholeWithinItsBound)
{
    ScratchDir dir;
    const std::vector<unsigned char> content(200000, 0x5A);  // more than one piece of a read
    writeFileBytes(dir / "file", content);
    writeFileBytes(dir / "empty", {});
    struct Case {
        const char* name;
        std::size_t maxBytes;
        InputStatus status;
        std::size_t size;
    };
    for (const Case& c : {Case{"file", content.size(), InputStatus::OK, content.size()},
                          Case{"file", content.size() - 1, InputStatus::TOO_LARGE, 0},
                          Case{"file", 0, InputStatus::TOO_LARGE, 0}, Case{"empty", 0, InputStatus::OK, 0}}) {
        InputBuffer buffer;
        buffer.data.reset(new uint8_t[3]{1, 2, 3});
        buffer.size = 3;
        EXPECT_EQ(readWholeFile((dir / c.name).c_str(), c.maxBytes, buffer), c.status) << c.name << " " << c.maxBytes;
        const std::span<const uint8_t> bytes = buffer.bytes();
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), content.begin()));
    }
}

TEST(InputFile, OnlyARegularFileOpens)
{
    ScratchDir dir;
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    writeFileBytes(dir / "file", {'x'});
    struct Case {
        fs::path path;
        InputStatus status;
        int error;  // errno after a refusal
    };
    for (const Case& c :
         {Case{dir / "file", InputStatus::OK, 0}, Case{dir / "missing", InputStatus::CANNOT_OPEN, ENOENT},
          Case{dir / "folder", InputStatus::NOT_REGULAR, EISDIR}, Case{dir / "fifo", InputStatus::NOT_REGULAR, EINVAL},
          Case{"/dev/zero", InputStatus::NOT_REGULAR, EINVAL}}) {
        InputBuffer bytes;
        errno = 0;
        EXPECT_EQ(readWholeFile(c.path.c_str(), 1 << 20, bytes), c.status) << c.path;
        if (c.status != InputStatus::OK) {
            EXPECT_EQ(errno, c.error) << c.path;
        }
        errno = 0;
        std::FILE* file = openInputFile(c.path.c_str());
        EXPECT_EQ(file != nullptr, c.status == InputStatus::OK) << c.path;
        if (file != nullptr) {
            EXPECT_EQ(std::fgetc(file), 'x');
            std::fclose(file);
        } else {
            EXPECT_EQ(errno, c.error) << c.path;
        }
    }
}

}  // namespace
