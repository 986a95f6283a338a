// The listing: one line per entry of the directory, as far as the archive holds it, while the
// forecast follows the unpacker through the same entries; then what was found, and the verdict.
#pragma once

#include <cstdint>

#include "exit_status.h"
#include "extraction/archive_opening.h"

namespace lister {

// How a listing ends: the status unpacking would end with, and the entries it would write
// before it ends.
struct listing_outcome {
    exit_status status = exit_status::success;
    std::uint32_t entries_written = 0;
};

// Reads the directory from the reader's place (the first entry) after the summary is shown.
[[nodiscard]] listing_outcome list_archive(extraction::opened_archive& opened);

}  // namespace lister
