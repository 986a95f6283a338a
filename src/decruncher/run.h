// One run of the unpacker, from the banner to the exit status.
#pragma once

#include <span>

#include "exit_status.h"

namespace decruncher {

// arguments are the command line without the program's own name.
[[nodiscard]] exit_status run_decruncher(std::span<const char* const> arguments);

}  // namespace decruncher
