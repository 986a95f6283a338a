#include "folder_walk.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/names.h"
#include "platform/windows_names.h"

namespace cruncher {
namespace {

constexpr char stored_separator = '\\';
constexpr std::uint64_t largest_count = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t largest_size = std::numeric_limits<std::uint32_t>::max();

// Where the walk stands: a folder held open, its place in the tree, and its path as it would
// be stored, with the first reason on the way (if any) that no path through it can be stored.
struct walk_place {
    platform::handle folder;
    std::uint32_t index = 0;
    std::string stored;  // empty at the top
    std::optional<failure_text> unstorable;
};

struct walk_state {
    walked_tree& tree;
    storage_problems& problems;
};

// Why a name cannot be part of a stored path, if it cannot: '\' would split it in two, and
// where the system reads names through a code page it must read exactly this name.
std::optional<failure_text> name_problem(const platform::folder_item& item) {
    if (!item.exact_name) return failure_text::name_not_in_code_page;
    if (item.name.find(stored_separator) != std::string::npos) {
        return failure_text::backslash_in_name;
    }
    const platform::path_style& style = platform::native_path_style;
    std::u16string text;
    if (style.read_name && !style.read_name(item.name, text)) {
        return failure_text::name_not_in_code_page;
    }
    if (style.reserved_names && platform::windows_names::is_read_as_another(text)) {
        return failure_text::name_read_as_another;
    }
    return {};
}

std::optional<failure_text> kind_problem(platform::item_kind kind) {
    switch (kind) {
        case platform::item_kind::link:
            return failure_text::link_in_folder;
        case platform::item_kind::pipe:
            return failure_text::pipe_in_folder;
        case platform::item_kind::socket:
            return failure_text::socket_in_folder;
        case platform::item_kind::device:
            return failure_text::device_in_folder;
        case platform::item_kind::file:
        case platform::item_kind::folder:
        case platform::item_kind::vanished:
            break;
    }
    return {};
}

walk_place place_below(const walk_place& parent, const platform::folder_item& item) {
    walk_place place;
    place.stored = parent.stored.empty() ? item.name : parent.stored + stored_separator + item.name;
    place.unstorable = parent.unstorable ? parent.unstorable : name_problem(item);
    return place;
}

// Every reason a file cannot be stored is the walk's to tell; the first in entry order decides.
std::optional<failure> add_file(walk_state& state, const walk_place& parent, const walk_place& file,
                                const platform::folder_item& item) {
    pod::pod_entry entry;
    if (file.unstorable) {
        note_problem(state.problems, {*file.unstorable, file.stored});
    } else if (!pod::set_name(entry, file.stored)) {
        note_problem(state.problems, {failure_text::name_too_long, file.stored});
    } else if (item.stamp.size > largest_size) {
        note_problem(state.problems, {failure_text::file_too_large, file.stored});
    } else if (state.tree.files.size() >= largest_count) {
        return failure{failure_text::too_many_files, {}};
    } else {
        entry.size = static_cast<std::uint32_t>(item.stamp.size);
        state.tree.files.push_back(
            {entry, parent.index, item.stamp.identity, item.stamp.change_time});
    }
    return {};
}

std::optional<failure> walk_below(walk_state& state, const walk_place& folder);

std::optional<failure> enter_and_walk(walk_state& state, const walk_place& parent,
                                      walk_place& place, const platform::folder_item& item) {
    switch (platform::open_folder_in(parent.folder, item.name, item.stamp.identity, place.folder)) {
        case platform::reopen_status::ok:
            break;
        case platform::reopen_status::changed:
            return failure{failure_text::folder_changed, place.stored};
        case platform::reopen_status::failed:
            return failure{failure_text::cannot_read_folder, place.stored};
    }
    place.index = static_cast<std::uint32_t>(state.tree.folders.size());
    state.tree.folders.push_back({parent.index, item.name, item.stamp.identity});
    auto failed = walk_below(state, place);
    platform::close_handle(place.folder);
    return failed;
}

std::optional<failure> walk_item(walk_state& state, const walk_place& parent,
                                 const platform::folder_item& item) {
    walk_place place = place_below(parent, item);
    if (item.kind == platform::item_kind::vanished) {
        return failure{failure_text::file_changed, place.stored};
    }
    if (const auto problem = kind_problem(item.kind)) {
        note_problem(state.problems, {*problem, place.stored});
        return {};
    }
    if (item.kind == platform::item_kind::file) return add_file(state, parent, place, item);
    // A folder is entered by its name; one the code page cannot spell is named itself.
    if (!item.exact_name) {
        note_problem(state.problems, {failure_text::name_not_in_code_page, place.stored});
        return {};
    }
    return enter_and_walk(state, parent, place, item);
}

std::optional<failure> walk_below(walk_state& state, const walk_place& folder) {
    std::vector<platform::folder_item> items;
    if (!platform::list_folder(folder.folder, items)) {
        if (folder.stored.empty()) return failure{failure_text::cannot_open_folder, {}};
        return failure{failure_text::cannot_read_folder, folder.stored};
    }
    // In name order, so the same tree always stops at the same item.
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const platform::folder_item& item : items) {
        if (auto failed = walk_item(state, folder, item)) return failed;
    }
    return {};
}

}  // namespace

std::optional<failure> walk_folder(platform::handle root, const platform::item_stamp& root_stamp,
                                   walked_tree& tree, storage_problems& problems) {
    tree.folders.push_back({0, {}, root_stamp.identity});
    walk_state state{tree, problems};
    return walk_below(state, {.folder = root, .index = 0, .stored = {}, .unstorable = {}});
}

bool walked_through(const walked_tree& tree, const platform::file_identity& folder) {
    return std::any_of(tree.folders.begin(), tree.folders.end(),
                       [&](const walked_folder& walked) { return walked.identity == folder; });
}

}  // namespace cruncher
