#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A file opened for reading from its start to its end. The calls that fail
// leave the errno of the failure in error() (systemErrorText in
// save_file.h gives its text).
class ReadFile {
public:
    ReadFile() = default;
    ~ReadFile();
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    // Opens the file at `path` (bytes); false when it cannot be opened or
    // is a folder.
    bool open(const std::string& path);

    // Reads up to `size` bytes, fewer only at the end of the file; 0 at the
    // end or on a failure (error() then tells).
    size_t read(char* buffer, size_t size);

    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

} // namespace platform
