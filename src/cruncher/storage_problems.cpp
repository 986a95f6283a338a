#include "storage_problems.h"

#include <algorithm>

namespace cruncher {

void note_problem(storage_problems& problems, failure problem) {
    ++problems.count;
    problems.kinds.insert(problem.text);
    std::vector<failure>& first = problems.first;
    // Ordered as entries are: by the stored path's bytes (string compares them unsigned).
    const auto at =
        std::upper_bound(first.begin(), first.end(), problem,
                         [](const failure& a, const failure& b) { return a.subject < b.subject; });
    if (at == first.end() && first.size() == most_problems_named) return;
    first.insert(at, std::move(problem));
    if (first.size() > most_problems_named) first.pop_back();
}

}  // namespace cruncher
