// The walk over the folder to pack: every item below it, reached through the folder that holds
// it and never through a link, so what the walk sees is the tree the user gave and nothing else.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "dialogue.h"
#include "platform/handle.h"
#include "pod/pod_format.h"
#include "storage_problems.h"

namespace cruncher {

// A folder the walk went through; the first is the folder to pack, its own parent.
struct walked_folder {
    std::uint32_t parent = 0;
    std::string name;  // inside parent, as the platform's file functions take it
    platform::file_identity identity;
    std::uint32_t depth = 0;  // folders above it; the root's is 0
};

// A file to store: its entry (stored path and size; the layout sets the offset), the folder it
// lies in, and what the walk saw of it, which its copy confirms.
struct walked_file {
    pod::pod_entry entry;
    std::uint32_t folder = 0;
    platform::file_identity identity;
    std::int64_t change_time = 0;
};

[[nodiscard]] inline platform::item_stamp stamp_of(const walked_file& file) {
    return {file.identity, file.entry.size, file.change_time};
}

// In blocks rather than one array, so growing never holds an old copy beside a new one.
using walked_files = std::deque<walked_file>;

struct walked_tree {
    std::vector<walked_folder> folders;
    walked_files files;
};

// Walks everything below root (held open, seen with root_stamp). Items that cannot be stored
// (a link, pipe, socket or device; a path over 32 bytes, holding '\', or one the system would
// read as another; a file of 4 GiB or more) are gathered in problems, so one run tells them
// all; a folder that cannot be read, or an item that changes or goes while the walk looks at
// it, stops the walk at once.
[[nodiscard]] std::optional<failure> walk_folder(platform::handle root,
                                                 const platform::item_stamp& root_stamp,
                                                 walked_tree& tree, storage_problems& problems);

// True when the folder with this identity is one the walk went through: an archive written
// there would lie inside the tree, however its path is spelled or mounted.
[[nodiscard]] bool walked_through(const walked_tree& tree, const platform::file_identity& folder);

}  // namespace cruncher
