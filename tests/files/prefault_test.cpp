#include "prefault.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// The pages are mapped, never cleared: an area that starts and ends inside a page, an
// area of less than a page and an empty one keep every byte.
TEST(Prefault, TheBytesOfTheAreaStayAsTheyAre)
{
    std::vector<std::byte> memory(5 * PREFAULT_ALIGNMENT);
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::byte>(i * 7 + 1);
    const std::vector<std::byte> before = memory;
    const std::span<std::byte> all(memory);
    prefaultPages(all.subspan(1, 4 * PREFAULT_ALIGNMENT));
    prefaultPages(all.subspan(100, 200));
    prefaultPages(all.subspan(0, 0));
    EXPECT_EQ(memory, before);
}

}  // namespace
