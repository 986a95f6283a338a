#include "archive_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace cruncher {

std::optional<failure> lay_out_archive(std::vector<pod::pod_entry>& entries) {
    // string_view compares as unsigned bytes, so the order is the same on every platform.
    std::sort(entries.begin(), entries.end(), [](const pod::pod_entry& a, const pod::pod_entry& b) {
        return pod::name_of(a) < pod::name_of(b);
    });
    constexpr std::uint64_t largest_offset = std::numeric_limits<std::uint32_t>::max();
    // The walk keeps the count within 32 bits, so the directory's end is exact in 64.
    std::uint64_t at = pod::directory_end(static_cast<std::uint32_t>(entries.size()));
    for (pod::pod_entry& entry : entries) {
        if (at > largest_offset) {
            return failure{failure_text::archive_too_large, std::string(pod::name_of(entry))};
        }
        entry.offset = static_cast<std::uint32_t>(at);
        at += entry.size;
    }
    return {};
}

}  // namespace cruncher
