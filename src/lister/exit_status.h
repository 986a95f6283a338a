// The lister's exit statuses are the unpacker's: its own failures (opening the archive) are
// the unpacker's for the same fault; otherwise it ends with the status the unpacker would end
// with on the archive.
#pragma once

#include "extraction/exit_status.h"

namespace lister {

using exit_status = extraction::exit_status;

}  // namespace lister
