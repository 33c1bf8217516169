#pragma once

#include <cstddef>

namespace platform {

// Memory taken straight from the system in whole pages, backed at once
// (no page fault as it is first written), and given back to it whole.
// `bytes` is rounded up to a multiple of the page size and updated; null
// when the system has none to give.
void* mapPages(size_t& bytes) noexcept;
// Gives back what mapPages returned, with the size it set.
void unmapPages(void* block, size_t bytes) noexcept;

// Hands the memory the heap holds free back to the system, where the C
// library can; elsewhere it does nothing.
void returnFreeHeap() noexcept;

} // namespace platform
