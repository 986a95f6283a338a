// Writing the archive: to a new file beside the target, renamed over it only when complete,
// so a failed or interrupted run leaves no partial archive and any earlier one untouched.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "dialogue.h"
#include "pod/pod_format.h"

namespace cruncher {

// Writes header, directory and every entry's data (read from the entry's stored path below
// folder), printing a progress line after each file, then puts the archive at archive_path.
// A file whose size is no longer the one its entry holds stops the run.
[[nodiscard]] std::optional<failure> write_archive(const std::string& archive_path,
                                                   const std::string& folder,
                                                   const pod::pod_header& header,
                                                   std::span<const pod::pod_entry> entries);

}  // namespace cruncher
