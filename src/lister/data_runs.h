// The data runs of the entries unpacking writes, to tell how many of them share bytes with
// another: a count, not every pair, so a million entries of one run cost no more than the runs.
#pragma once

#include <cstdint>
#include <vector>

namespace lister {

struct data_run {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// An empty run holds no bytes to share and is not kept.
void add_run(std::vector<data_run>& runs, std::uint32_t offset, std::uint32_t size);

// How many runs share at least one byte with another run (the same run given twice included).
// Sorts the runs.
[[nodiscard]] std::uint64_t runs_sharing_bytes(std::vector<data_run>& runs);

}  // namespace lister
