// The first few items of a list the lister tells, and how many there are in all: the items a
// console can show are kept, the rest only counted, so a million duplicates cost no memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lister {

// More would scroll the first out of a console's view.
inline constexpr std::size_t most_lines_shown = 20;

template <typename line>
struct first_lines {
    std::vector<line> shown;
    std::uint64_t count = 0;

    void add(line item) {
        ++count;
        if (shown.size() < most_lines_shown) shown.push_back(std::move(item));
    }
};

}  // namespace lister
