#include "prefault.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_POPULATE_WRITE)
namespace {

bool pageMapped(std::uintptr_t page)
{
    unsigned char state = 0;
    return mincore(reinterpret_cast<void*>(page), PREFAULT_ALIGNMENT, &state) == 0 && (state & 1) != 0;
}

}  // namespace
#endif

void prefaultPages(std::span<std::byte> area)
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_POPULATE_WRITE)
    const auto start = reinterpret_cast<std::uintptr_t>(area.data());
    const std::uintptr_t first = (start + PREFAULT_ALIGNMENT - 1) & ~(PREFAULT_ALIGNMENT - 1);
    const std::uintptr_t end = (start + area.size()) & ~(PREFAULT_ALIGNMENT - 1);
    if (end <= first) return;
    // Memory the allocator hands out again is mapped already, and asking for it again
    // still walks all its pages, several times what asking for two of them costs: its
    // first and its last page tell.
    if (pageMapped(first) && pageMapped(end - PREFAULT_ALIGNMENT)) return;
    // A kernel before 5.14 refuses the request; the pages then fault one by one.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)area;
#endif
}
