// Opening the archive a run is given, the same for every program that reads one: the argument
// count, the ".pod" rule, the open and the header, each failure with its one row of text and
// status, shown in the frame of the program's own dialogue.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "console/dialogue.h"
#include "exit_status.h"
#include "pod/archive_path.h"
#include "pod/pod_reader.h"

namespace extraction {

enum class opening_failure {
    invalid_parameters,
    invalid_path,
    cannot_open_input,
    damaged_input,
};

// The row both programs show for an opening failure.
[[nodiscard]] console::failure_row<exit_status> opening_row(opening_failure failed);

// The archive a run works on, closed however the run ends.
struct opened_archive {
    archive_location location;
    pod::pod_archive archive;
    pod::pod_header header;
    opened_archive() = default;
    opened_archive(const opened_archive&) = delete;
    opened_archive& operator=(const opened_archive&) = delete;
    ~opened_archive();
};

// Shows the program's banner, opens the archive its one argument names (read only: nothing is
// made, changed or removed) and reads its header, then shows its summary. On a failure, shows
// its text and tells the status the run ends with.
[[nodiscard]] std::optional<exit_status> open_and_introduce(std::span<const char* const> arguments,
                                                            const console::program_texts& texts,
                                                            opened_archive& opened);

}  // namespace extraction
