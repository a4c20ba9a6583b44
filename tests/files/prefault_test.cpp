#include "prefault.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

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

#if defined(__linux__)
// The whole pages inside the area are in memory once it returns, before anything touched
// them; the pages around it are not. A fresh anonymous mapping has none in memory.
TEST(Prefault, TheWholePagesInsideTheAreaAreMapped)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (page != PREFAULT_ALIGNMENT) GTEST_SKIP() << "pages of " << page << " bytes";
#if defined(MADV_POPULATE_WRITE)
    void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    const bool kernelMapsAhead = madvise(probe, page, MADV_POPULATE_WRITE) == 0;
    munmap(probe, page);
    if (!kernelMapsAhead) GTEST_SKIP() << "the kernel maps no pages ahead (MADV_POPULATE_WRITE came with Linux 5.14)";
#else
    GTEST_SKIP() << "the system headers know no MADV_POPULATE_WRITE";
#endif
    constexpr std::size_t PAGES = 8;
    void* mapping = mmap(nullptr, PAGES * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    const auto resident = [&] {
        std::vector<unsigned char> pages(PAGES);
        EXPECT_EQ(mincore(mapping, PAGES * page, pages.data()), 0);
        std::vector<bool> inMemory;
        for (unsigned char p : pages) inMemory.push_back((p & 1) != 0);
        return inMemory;
    };
    ASSERT_EQ(resident(), std::vector<bool>(PAGES, false));
    auto* bytes = static_cast<std::byte*>(mapping);
    prefaultPages({bytes + 100, 6 * page});  // pages 1 to 5 whole, 0 and 6 in part
    EXPECT_EQ(resident(), (std::vector<bool>{false, true, true, true, true, true, false, false}));
    munmap(mapping, PAGES * page);
}
#endif

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
// Fresh memory, never touched, is mapped by the call, every whole page of the area.
TEST(Prefault, FreshPagesAreMapped)
{
    constexpr std::size_t PAGES = 8;
    void* fresh = mmap(nullptr, PAGES * PREFAULT_ALIGNMENT, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(fresh, MAP_FAILED);
    if (madvise(fresh, PREFAULT_ALIGNMENT, MADV_POPULATE_WRITE) != 0) {
        munmap(fresh, PAGES * PREFAULT_ALIGNMENT);
        GTEST_SKIP() << "the kernel maps no pages on request";
    }
    // The first page is mapped now; the last is not, so the area is mapped as a whole.
    prefaultPages({static_cast<std::byte*>(fresh), PAGES * PREFAULT_ALIGNMENT});
    unsigned char mapped[PAGES] = {};
    ASSERT_EQ(mincore(fresh, PAGES * PREFAULT_ALIGNMENT, mapped), 0);
    for (std::size_t page = 0; page < PAGES; ++page) EXPECT_EQ(mapped[page] & 1, 1) << page;
    munmap(fresh, PAGES * PREFAULT_ALIGNMENT);
}
#endif

}  // namespace
