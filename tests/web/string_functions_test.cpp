// The web module's memcmp and memchr (web/string_functions.cpp) against the plain byte loop
// of their definition: every start of the 16-byte blocks, every length up to past four
// blocks, a difference or a match at each place, bytes above 0x7F (compared unsigned).
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

int comparedByBytes(const unsigned char* a, const unsigned char* b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) return a[i] - b[i];
    }
    return 0;
}

const unsigned char* foundByBytes(const unsigned char* s, unsigned char c, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (s[i] == c) return s + i;
    }
    return nullptr;
}

// Bytes of every value, with no 0x0A among them.
std::vector<unsigned char> bytesWithoutLineFeeds(std::size_t count)
{
    std::vector<unsigned char> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + 11) == '\n' ? 'x' : static_cast<unsigned char>(i * 37 + 11);
    return bytes;
}

TEST(StringFunctions, MemcmpIsTheByteLoopsOrderAtEveryPlace)
{
    const std::vector<unsigned char> base = bytesWithoutLineFeeds(128);
    for (std::size_t start = 0; start < 16; ++start) {
        for (std::size_t count = 0; count <= 70; ++count) {
            std::vector<unsigned char> other = base;
            EXPECT_EQ(std::memcmp(base.data() + start, other.data() + start, count), 0);
            for (std::size_t place = 0; place < count; ++place) {
                for (const unsigned char changed : {0x00, 0x7F, 0x80, 0xFF}) {
                    other = base;
                    other[start + place] = changed;
                    SCOPED_TRACE(testing::Message() << start << " " << count << " " << place << " " << int(changed));
                    EXPECT_EQ(sign(std::memcmp(base.data() + start, other.data() + start, count)),
                              sign(comparedByBytes(base.data() + start, other.data() + start, count)));
                }
            }
        }
    }
    // The two at different places of their 16-byte blocks: the same bytes five further on.
    std::vector<unsigned char> shifted(base.size() + 5);
    std::copy(base.begin(), base.end(), shifted.begin() + 5);
    for (std::size_t start = 0; start < 16; ++start) {
        EXPECT_EQ(std::memcmp(base.data() + start, shifted.data() + 5 + start, 100), 0);
        shifted[5 + start + 90] = 0xFF;
        EXPECT_EQ(sign(std::memcmp(base.data() + start, shifted.data() + 5 + start, 100)),
                  sign(comparedByBytes(base.data() + start, shifted.data() + 5 + start, 100)));
        EXPECT_NE(std::memcmp(base.data() + start, shifted.data() + 5 + start, 100), 0);
        shifted[5 + start + 90] = base[start + 90];
    }
}

TEST(StringFunctions, MemchrFindsTheFirstByteAtEveryPlace)
{
    const std::vector<unsigned char> base = bytesWithoutLineFeeds(128);
    for (std::size_t start = 0; start < 16; ++start) {
        for (std::size_t count = 0; count <= 70; ++count) {
            const unsigned char* s = base.data() + start;
            EXPECT_EQ(std::memchr(s, '\n', count), nullptr);
            for (std::size_t place = 0; place < count; ++place) {
                std::vector<unsigned char> bytes = base;
                bytes[start + place] = '\n';
                if (place + 3 < count) bytes[start + place + 3] = '\n';
                const unsigned char* t = bytes.data() + start;
                EXPECT_EQ(std::memchr(t, '\n', count), foundByBytes(t, '\n', count)) << start << " " << count;
            }
            // The byte sought as an unsigned char: 0x10A seeks 0x0A, -1 seeks 0xFF.
            EXPECT_EQ(std::memchr(s, 0xFF, count), foundByBytes(s, 0xFF, count));
            EXPECT_EQ(std::memchr(s, -1, count), foundByBytes(s, 0xFF, count));
            EXPECT_EQ(std::memchr(s, 0x100 + base[start + count / 2], count),
                      foundByBytes(s, base[start + count / 2], count));
        }
    }
}

}  // namespace
