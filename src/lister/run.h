// One run of the lister, from the banner to the exit status.
#pragma once

#include <cstdint>
#include <span>

#include "entry_listing.h"

namespace lister {

// arguments are the command line without the program's own name; a null one is an argument
// the system could not spell exactly in its code page (Windows), and is refused. The outcome's
// status is the run's exit status; where the run got as far as the directory, it also tells
// how many entries unpacking would write.
[[nodiscard]] listing_outcome run_lister(std::span<const char* const> arguments);

}  // namespace lister
