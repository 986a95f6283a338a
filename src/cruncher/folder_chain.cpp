#include "folder_chain.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/folders.h"

namespace cruncher {
namespace {

failure open_failure(platform::reopen_status status, const std::vector<walked_folder>& folders,
                     std::uint32_t folder) {
    switch (status) {
        case platform::reopen_status::changed:
            return {failure_text::folder_changed, stored_path_of(folders, folder)};
        case platform::reopen_status::out_of_handles:
            return {failure_text::out_of_handles, {}};
        case platform::reopen_status::ok:
        case platform::reopen_status::failed:
            break;
    }
    return {failure_text::cannot_read_folder, stored_path_of(folders, folder)};
}

}  // namespace

folder_chain::folder_chain(platform::handle root) : held_{{0, 0, root}} {
    held_.reserve(most_folders_held + 1);
}

folder_chain::~folder_chain() { let_go_below(0); }

bool folder_chain::holds(std::uint32_t folder, std::size_t& at) const {
    for (at = held_.size(); at-- > 0;) {
        if (held_[at].folder == folder) return true;
    }
    return false;
}

void folder_chain::let_go_below(std::size_t at) {
    while (held_.size() > at + 1) {
        platform::close_handle(held_.back().handle);
        held_.pop_back();
    }
}

// Lets go of the folder whose going widens the gaps least, never the root nor the one just
// opened: the folders held spread over the way down, so a folder far up is reached again in a
// few steps, and one just left in fewer still.
void folder_chain::keep(held_folder below) {
    held_.push_back(below);
    if (held_.size() <= most_folders_held) return;
    std::size_t dropped = 1;
    for (std::size_t at = 2; at + 1 < held_.size(); ++at) {
        if (held_[at + 1].depth - held_[at - 1].depth <
            held_[dropped + 1].depth - held_[dropped - 1].depth) {
            dropped = at;
        }
    }
    platform::close_handle(held_[dropped].handle);
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(dropped));
}

std::optional<failure> folder_chain::reach(const std::vector<walked_folder>& folders,
                                           std::uint32_t folder, platform::handle& reached) {
    // The way up to the nearest held folder; the root is always held.
    std::vector<std::uint32_t> way;
    std::size_t at = 0;
    for (std::uint32_t step = folder; !holds(step, at); step = folders[step].parent) {
        way.push_back(step);
    }
    let_go_below(at);
    for (auto step = way.rbegin(); step != way.rend(); ++step) {
        const walked_folder& below = folders[*step];
        platform::handle opened;
        const auto status =
            platform::open_folder_in(held_.back().handle, below.name, below.identity, opened);
        if (status != platform::reopen_status::ok) return open_failure(status, folders, *step);
        keep({*step, held_.back().depth + 1, opened});
    }
    reached = held_.back().handle;
    return {};
}

std::string stored_path_of(const std::vector<walked_folder>& folders, std::uint32_t folder) {
    std::vector<std::uint32_t> way;
    for (std::uint32_t step = folder; step != 0; step = folders[step].parent) way.push_back(step);
    std::string path;
    for (auto step = way.rbegin(); step != way.rend(); ++step) {
        if (!path.empty()) path += '\\';
        path += folders[*step].name;
    }
    return path;
}

}  // namespace cruncher
