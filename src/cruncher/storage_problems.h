// The items of a walked tree that cannot be stored, gathered so that one run tells them all:
// the first few in entry order (byte order of their stored paths) kept to be named, every one
// counted, so a tree of a million problems costs no more memory than one of twenty.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "dialogue.h"

namespace cruncher {

struct storage_problems {
    std::vector<failure> first;  // in entry order; the first decides the run's status
    std::uint64_t count = 0;
    std::set<failure_text> kinds;  // of every one, named or not, for what to do about each
};

// How many are named; more would scroll the first out of a console's view.
inline constexpr std::size_t most_problems_named = 20;

void note_problem(storage_problems& problems, failure problem);

}  // namespace cruncher
