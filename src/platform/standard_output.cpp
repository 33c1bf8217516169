#include "platform/standard_output.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

int writeStandardOutput(const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= size_t(n);
    }
    return 0;
}

int closeStandardOutput()
{
    // The descriptor is released even when close reports an interruption.
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR)
        return errno;
    return 0;
}

} // namespace platform
