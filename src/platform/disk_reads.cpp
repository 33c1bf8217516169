/*
 * Reads this process's input and output counts from /proc/self/io and picks out the read_bytes
 * value. The parsing overload works on any given text, independent of the file.
 */
#include "platform/disk_reads.h"

#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::optional<int64_t> bytesReadFromStorage(std::string_view counts)
{
    constexpr std::string_view kName = "read_bytes:";
    size_t at = 0;
    // Scans line by line; the first line that starts with "read_bytes:" decides the answer,
    // whether its value is valid or not.
    while (at < counts.size()) {
        size_t end = counts.find('\n', at);
        if (end == std::string_view::npos)
            end = counts.size();
        const std::string_view line = counts.substr(at, end - at);
        if (line.starts_with(kName)) {
            std::string_view value = line.substr(kName.size());
            // Leading spaces are skipped. "read_bytes: 4096" gives 4096, while a trailing unit, a
            // negative number or an empty value gives nothing.
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            int64_t bytes = 0;
            const auto [next, error] =
                std::from_chars(value.data(), value.data() + value.size(), bytes);
            if (error != std::errc() || next != value.data() + value.size() || bytes < 0)
                return std::nullopt;
            return bytes;
        }
        // For a last line with no newline, end equals size, so at moves past size and the loop
        // ends.
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<int64_t> bytesReadFromStorage()
{
    const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // The text of a single read into 512 bytes is parsed as the whole content.
    char text[512];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    // An empty read or a read error gives nothing.
    if (got <= 0)
        return std::nullopt;
    return bytesReadFromStorage(std::string_view(text, size_t(got)));
}

} // namespace platform
