// The stored names of a written archive that unpacking on Windows would refuse or take as
// another name, found by the very rules the lister notes them by (extraction/windows_forecast.h):
// where names are bytes the archive is sound, so they are warned of, not refused. Gathered as
// the problems are: the first few in entry order kept to be named, every one counted.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "dialogue.h"
#include "folder_walk.h"

namespace cruncher {

struct windows_warnings {
    std::vector<warning> first;  // in entry order
    std::uint64_t count = 0;
    std::set<warning_text> kinds;  // of every one, named or not, for what to do about each
};

// files: the archive's entries, in their order (archive_layout.h).
[[nodiscard]] windows_warnings find_windows_warnings(const walked_files& files);

}  // namespace cruncher
