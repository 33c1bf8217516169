#pragma once

#include <cstddef>

namespace platform {

// Asks the system to back a fresh block of memory that is about to be
// filled from start to end with pages now, in one call, rather than one
// page fault at a time as the filling reaches each page. Only a hint: where
// the system cannot, the pages come as before.
void prefault(void* block, size_t bytes) noexcept;

} // namespace platform
