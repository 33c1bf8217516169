#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// How many bytes this process has caused to be read from storage since it
// started (what the page cache already held does not count); nothing where
// the system does not tell.
std::optional<int64_t> bytesReadFromStorage();

// The same from the text of the system's input and output counts of a
// process (lines "name: value", among them "read_bytes").
std::optional<int64_t> bytesReadFromStorage(std::string_view counts);

} // namespace platform
