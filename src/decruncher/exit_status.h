// The unpacker's exit statuses: each kind of failure it detects has its own
// (extraction/exit_status.h, shared with the lister, which foresees them).
#pragma once

#include "extraction/exit_status.h"

namespace decruncher {

using exit_status = extraction::exit_status;

}  // namespace decruncher
