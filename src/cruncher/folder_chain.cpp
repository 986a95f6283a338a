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

// The deepest folder that holds both a and b (either may be it).
std::uint32_t common_folder(const std::vector<walked_folder>& folders, std::uint32_t a,
                            std::uint32_t b) {
    while (folders[a].depth > folders[b].depth) a = folders[a].parent;
    while (folders[b].depth > folders[a].depth) b = folders[b].parent;
    while (a != b) {
        a = folders[a].parent;
        b = folders[b].parent;
    }
    return a;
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

// A walk that leaves a deep folder for its next item meets a folder the chain let go of, below
// the one it holds far above. Where the system can, the chain climbs to it from the deepest
// folder it holds, one parent at a time, each confirmed by identity as the steps down are: a
// step a level, where the way down would cost many. When a step fails, the way down is taken,
// as if no step had been tried.
bool folder_chain::step_up_towards(const std::vector<walked_folder>& folders, std::uint32_t folder,
                                   std::size_t nearest_held) {
    const held_folder& deepest = held_.back();
    if (held_.size() - 1 == nearest_held) return false;
    const std::uint32_t meeting = common_folder(folders, deepest.folder, folder);
    const std::uint32_t held_depth = held_[nearest_held].depth;
    const std::uint32_t meeting_depth = folders[meeting].depth;
    if (meeting_depth <= held_depth ||
        deepest.depth - meeting_depth >= meeting_depth - held_depth) {
        return false;
    }
    platform::handle climbed = deepest.handle;
    for (std::uint32_t step = deepest.folder; step != meeting; step = folders[step].parent) {
        platform::handle parent;
        const auto status =
            platform::open_parent_of(climbed, folders[folders[step].parent].identity, parent);
        if (climbed.value != deepest.handle.value) platform::close_handle(climbed);
        if (status != platform::reopen_status::ok) return false;
        climbed = parent;
    }
    while (held_.back().depth > meeting_depth) {
        platform::close_handle(held_.back().handle);
        held_.pop_back();
    }
    keep({meeting, meeting_depth, climbed});
    return true;
}

std::optional<failure> folder_chain::reach(const std::vector<walked_folder>& folders,
                                           std::uint32_t folder, platform::handle& reached) {
    // The way up to the nearest held folder; the root is always held. A climb from below
    // changes what is held, and so the way.
    std::vector<std::uint32_t> way;
    std::size_t at = 0;
    const auto find_way = [&] {
        way.clear();
        for (std::uint32_t step = folder; !holds(step, at); step = folders[step].parent) {
            way.push_back(step);
        }
    };
    find_way();
    if (!way.empty() && step_up_towards(folders, folder, at)) find_way();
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
