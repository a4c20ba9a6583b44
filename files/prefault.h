#pragma once
// Mapping the pages of a large area of memory at once. A fresh page of memory is mapped at
// its first touch, one page fault each; for the 160000 bytes of flight records that is 40
// faults, which on a virtual machine cost more than reading the whole IGC file. Asking the
// system for all of them in one call costs a fraction of that.
#include <cstddef>
#include <span>

// The size to align an area to so that all of it lies in whole pages.
constexpr std::size_t PREFAULT_ALIGNMENT = 4096;

// Maps every whole page inside `area` now, for writing (Linux: MADV_POPULATE_WRITE), unless
// its first and its last whole page are mapped already, as they are in memory used before.
// Where the system cannot, nothing changes: each page is then mapped at its first touch,
// as always. The bytes are left as they are.
void prefaultPages(std::span<std::byte> area);
