#include "storage_problems.h"

#include <algorithm>

#include "platform/names.h"

namespace cruncher {
namespace {

// Where names are read through a double-byte code page, a name holding the separator's byte
// holds it as the second byte of a character (Windows names hold no '\' of their own); the
// archive would split the name there all the same, so it is refused, named for what it is.
failure named_for_what_it_is(failure problem) {
    if (problem.text == failure_text::backslash_in_name &&
        platform::holds_as_second_byte(problem.subject, '\\', platform::native_path_style)) {
        problem.text = failure_text::backslash_second_byte;
    }
    return problem;
}

}  // namespace

void note_problem(storage_problems& problems, failure noted) {
    failure problem = named_for_what_it_is(std::move(noted));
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
