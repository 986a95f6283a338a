// The walk over the folder to pack: every regular file below it, as a directory entry.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialogue.h"
#include "pod/pod_format.h"

namespace cruncher {

// Appends an entry (stored name and size; no offset yet) for every regular file below folder,
// the stored name being its path relative to folder with '\' between components. Stops at
// the first item that cannot be stored (a link, pipe, socket or device, a name too long or
// holding '\', a file of 4 GiB or more, one file too many); items are met folder by folder
// in byte order of their names, so the same tree always stops at the same one.
[[nodiscard]] std::optional<failure> walk_folder(const std::string& folder,
                                                 std::vector<pod::pod_entry>& entries);

}  // namespace cruncher
