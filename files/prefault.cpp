#include "prefault.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

void prefaultPages(std::span<std::byte> area)
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_POPULATE_WRITE)
    const auto start = reinterpret_cast<std::uintptr_t>(area.data());
    const std::uintptr_t first = (start + PREFAULT_ALIGNMENT - 1) & ~(PREFAULT_ALIGNMENT - 1);
    const std::uintptr_t end = (start + area.size()) & ~(PREFAULT_ALIGNMENT - 1);
    // A kernel before 5.14 refuses the request; the pages then fault one by one.
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)area;
#endif
}
