#pragma once

#include <cstddef>

namespace platform {

// Writes all of data to standard output (file descriptor 1), going on after
// a write that a signal interrupted or cut short. Returns 0, or the errno
// value of the write that failed (EPIPE when the reader has gone and
// SIGPIPE is ignored).
int writeStandardOutput(const char* data, size_t size);

// Closes standard output, so that an error the system reports only when the
// file is closed (a full disk on a network file system) is seen. Returns 0
// or the errno value.
int closeStandardOutput();

} // namespace platform
