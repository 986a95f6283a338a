// One run of the packer, from the banner to the exit status.
#pragma once

#include <span>

#include "exit_status.h"

namespace cruncher {

// arguments are the command line without the program's own name; a null one is an argument
// the system could not spell exactly in its code page (Windows), and is refused.
[[nodiscard]] exit_status run_cruncher(std::span<const char* const> arguments);

}  // namespace cruncher
