// The types every subject of the platform layer shares: a handle in the platform's own terms,
// what a handle says about the file behind it, what a walk saw of an item, and the answers of
// opens that may meet a link or something else than was seen.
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

// What a walk saw of an item, confirmed on the item itself when it is opened and again once
// its data is read: the same file (identity), still of the size and change time seen.
struct item_stamp {
    file_identity identity;
    std::uint64_t size = 0;
    std::int64_t change_time = 0;  // in the platform's own unit; only ever compared
    bool operator==(const item_stamp&) const = default;
};

// An open of a name the tool does not follow links at: a link there is is_link.
enum class open_status { ok, failed, is_link };

// An open of an item a walk saw: changed when what stands at the name now is not that item
// (another file, a link, gone) or no longer as it was seen; out_of_handles when the process may
// open no more files.
enum class reopen_status { ok, changed, failed, out_of_handles };

}  // namespace platform
