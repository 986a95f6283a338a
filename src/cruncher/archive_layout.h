// Where everything goes in the archive: entries in byte order of their stored names, each
// file's data right behind the directory in entry order. Nothing else decides a byte, so the
// same folder always gives the same archive.
#pragma once

#include <optional>
#include <vector>

#include "dialogue.h"
#include "folder_walk.h"

namespace cruncher {

// Sorts the files and sets their entries' offsets. Fails, naming the entry, when a file's data
// would have to start at 4 GiB or later, which no 32-bit offset can point at.
[[nodiscard]] std::optional<failure> lay_out_archive(walked_files& files);

}  // namespace cruncher
