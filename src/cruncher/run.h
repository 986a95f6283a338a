// One run of the packer, from the banner to the exit status.
#pragma once

#include <span>

#include "exit_status.h"

namespace cruncher {

// arguments are the command line without the program's own name.
[[nodiscard]] exit_status run_cruncher(std::span<const char* const> arguments);

}  // namespace cruncher
