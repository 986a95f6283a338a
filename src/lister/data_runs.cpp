#include "data_runs.h"

#include <algorithm>

namespace lister {
namespace {

std::uint64_t end_of(const data_run& run) { return std::uint64_t{run.offset} + run.size; }

}  // namespace

void add_run(std::vector<data_run>& runs, std::uint32_t offset, std::uint32_t size) {
    if (size > 0) runs.push_back({offset, size});
}

std::uint64_t runs_sharing_bytes(std::vector<data_run>& runs) {
    std::ranges::sort(runs, {}, &data_run::offset);
    // One sweep in offset order: a run that starts before the furthest end so far shares bytes
    // with the run that reaches that end, so both are counted. A run that overlaps the run
    // after it either reaches furthest itself, or lies inside the run that does and was
    // counted when it came.
    std::vector<bool> sharing(runs.size(), false);
    std::uint64_t furthest_end = 0;
    std::size_t reaching = 0;
    for (std::size_t n = 0; n < runs.size(); ++n) {
        if (runs[n].offset < furthest_end) {
            sharing[n] = true;
            sharing[reaching] = true;
        }
        if (end_of(runs[n]) > furthest_end) {
            furthest_end = end_of(runs[n]);
            reaching = n;
        }
    }
    return static_cast<std::uint64_t>(std::ranges::count(sharing, true));
}

}  // namespace lister
