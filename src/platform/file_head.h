#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The first bytes of a file, read without changing it (a FIFO or a device is
// not read: it is not a regular file).
struct FileHead {
    int error = 0;        // errno of a failure to open or read; 0: read
    bool regular = false; // a regular file (links followed)
    bool folder = false;
    int64_t size = 0;  // the file's size in bytes
    std::string bytes; // its first bytes, as many as asked for and the file has
};

// Reads up to `count` bytes from the start of the file at path (bytes).
FileHead readFileHead(const std::string& path, size_t count);

} // namespace platform
