/*
 * Populates, in one madvise call whose result is ignored, only the whole pages that lie inside the
 * block.
 */
#include "platform/prefault.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace platform {

void prefault(void* block, size_t bytes) noexcept
{
    static const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + page - 1) & ~(page - 1);
    // With 4096-byte pages, a start of 5000 and 10000 bytes give first 8192 and end 12288, so one
    // page is populated.
    const uintptr_t end = (start + bytes) & ~(page - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

} // namespace platform
