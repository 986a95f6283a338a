// The types every subject of the platform layer shares: a handle in the platform's own terms,
// what a handle says about the file behind it, and the answer of an open that may meet a link.
#pragma once

#include <cstdint>

namespace platform {

// A file or folder handle in the platform's own terms (a descriptor or a HANDLE).
struct handle {
    std::intptr_t value = -1;
};

[[nodiscard]] constexpr bool is_open(handle h) { return h.value != -1; }

// Which file an open handle is: a name reached any other way can be told to be the same file.
struct file_identity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const file_identity&) const = default;
};

// An open of a name the tool does not follow links at: a link there is is_link.
enum class open_status { ok, failed, is_link };

}  // namespace platform
