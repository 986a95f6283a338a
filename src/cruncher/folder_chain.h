// The folders of a walked tree reached through a few held handles: a folder is opened again
// from the nearest held folder above it, each step through the one above and confirmed to be
// the folder the walk saw, so the handles open at once stay few however deep the tree is.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dialogue.h"
#include "folder_walk.h"
#include "platform/handle.h"

namespace cruncher {

// How many folders are held at most, the root included: with the archive, a file, a listing
// and the standard descriptors, a run stays well under a limit of 20 open files.
inline constexpr std::size_t most_folders_held = 6;

class folder_chain {
public:
    // root is the caller's, held for the whole run and never closed here.
    explicit folder_chain(platform::handle root);
    ~folder_chain();
    folder_chain(const folder_chain&) = delete;
    folder_chain& operator=(const folder_chain&) = delete;

    // Holds folder (an index into folders) and gives its handle, valid until the next call.
    // A folder that changed on the way, or cannot be opened, ends it, naming that folder.
    [[nodiscard]] std::optional<failure> reach(const std::vector<walked_folder>& folders,
                                               std::uint32_t folder, platform::handle& reached);

private:
    struct held_folder {
        std::uint32_t folder = 0;
        std::uint32_t depth = 0;
        platform::handle handle;
    };

    bool holds(std::uint32_t folder, std::size_t& at) const;
    bool step_up_towards(const std::vector<walked_folder>& folders, std::uint32_t folder,
                         std::size_t nearest_held);
    void let_go_below(std::size_t at);
    void keep(held_folder below);

    std::vector<held_folder> held_;  // the root first, each folder inside the one before
};

// The path of a walked folder as it would be stored, '\' between its components.
[[nodiscard]] std::string stored_path_of(const std::vector<walked_folder>& folders,
                                         std::uint32_t folder);

}  // namespace cruncher
