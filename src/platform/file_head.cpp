/*
 * Opens a file and takes its type and size from fstat on the same descriptor. Only for a regular
 * file does it then read the requested number of leading bytes with pread, stopping early at end
 * of file or on an error. The descriptor is closed by UniqueFd on every return.
 */
#include "platform/file_head.h"

#include "platform/file_system.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileHead readFileHead(const std::string& path, size_t count)
{
    FileHead head;
    // Not blocking: opening a FIFO must not wait for a writer.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    // errno from the open is kept, and bytes stays empty.
    if (!fd.valid()) {
        head.error = errno;
        return head;
    }
    struct stat st;
    if (fstat(fd.get(), &st) != 0) {
        head.error = errno;
        return head;
    }
    head.folder = S_ISDIR(st.st_mode);
    head.regular = S_ISREG(st.st_mode);
    head.size = st.st_size;
    // Folders, FIFOs and devices return after fstat with no bytes read.
    if (!head.regular)
        return head;
    head.bytes.resize(count);
    size_t filled = 0;
    while (filled < count) {
        const ssize_t n =
            ::pread(fd.get(), head.bytes.data() + filled, count - filled, off_t(filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            head.error = errno;
            // A read error keeps the bytes already read and sets error alongside them.
            break;
        }
        if (n == 0)
            break;
        filled += size_t(n);
    }
    // Shrinks to what was read: a count of 100 on a 40-byte file gives 40 bytes.
    head.bytes.resize(filled);
    return head;
}

} // namespace platform
