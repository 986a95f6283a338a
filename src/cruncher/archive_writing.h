// Writing the archive: to a new file beside the target, put in its place only when complete,
// so a failed or interrupted run leaves no partial archive and any earlier one untouched.
#pragma once

#include <optional>
#include <string>

#include "dialogue.h"
#include "folder_walk.h"
#include "platform/files.h"
#include "pod/pod_format.h"

namespace cruncher {

// Where the archive goes: its folder, held for the run, its name there, and what stands at
// that name now (found to be replaceable before anything is written).
struct archive_target {
    platform::handle folder;
    std::string name;
    platform::target_facts facts;
};

// Writes header, directory and every file's data (each read through its folder below root,
// confirmed to be the file the walk saw and unchanged to the end of its copy), printing a
// progress line after each file, then puts the archive in place of the target.
[[nodiscard]] std::optional<failure> write_archive(const archive_target& target,
                                                   platform::handle root, const walked_tree& tree,
                                                   const pod::pod_header& header);

}  // namespace cruncher
