/*
 * Holds one read-only descriptor. open closes any earlier descriptor, refuses folders and hints
 * sequential reading. read loops over short and interrupted reads, keeping the errno of a failure
 * in error_.
 */
#include "platform/read_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

ReadFile::~ReadFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool ReadFile::open(const std::string& path)
{
    if (fd_ >= 0)
        ::close(fd_);
    error_ = 0;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    struct stat st;
    // Only a folder that fstat confirms is refused; if fstat itself fails, the file stays open.
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        error_ = EISDIR;
        return false;
    }
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

size_t ReadFile::read(char* buffer, size_t size)
{
    size_t done = 0;
    while (fd_ >= 0 && done < size) {
        const ssize_t n = ::read(fd_, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error_ = errno;
        // Zero ends the loop at the end of the file; a failure returns the bytes already gathered.
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}

} // namespace platform
