#include "archive_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace cruncher {

std::optional<failure> lay_out_archive(walked_files& files) {
    // string_view compares as unsigned bytes, so the order is the same on every platform.
    std::sort(files.begin(), files.end(), [](const walked_file& a, const walked_file& b) {
        return pod::name_of(a.entry) < pod::name_of(b.entry);
    });
    constexpr std::uint64_t largest_offset = std::numeric_limits<std::uint32_t>::max();
    // The walk keeps the count within 32 bits, so the directory's end is exact in 64.
    std::uint64_t at = pod::directory_end(static_cast<std::uint32_t>(files.size()));
    for (walked_file& file : files) {
        if (at > largest_offset) {
            return failure{failure_text::archive_too_large, std::string(pod::name_of(file.entry))};
        }
        file.entry.offset = static_cast<std::uint32_t>(at);
        at += file.entry.size;
    }
    return {};
}

}  // namespace cruncher
