#include "folder_walk.h"

#include <algorithm>
#include <limits>
#include <string>

#include "folder_chain.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/names.h"
#include "platform/windows_names.h"

namespace cruncher {
namespace {

constexpr char stored_separator = '\\';
constexpr std::uint64_t largest_count = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t largest_size = std::numeric_limits<std::uint32_t>::max();

// A folder the walk is in: its items in name order and the next to look at. Only its place in
// the tree is kept, no handle: the chain holds a few folders and reaches the others again.
struct walk_frame {
    std::uint32_t folder = 0;
    std::size_t path_length = 0;  // of the stored path through it
    // The first reason on the way (if any) that no path through it can be stored.
    std::optional<failure_text> unstorable;
    std::vector<platform::folder_item> items;
    std::size_t next = 0;
};

// The walk's own stack, no recursion, so a tree is as deep as its file system lets it be.
struct walk_state {
    walked_tree& tree;
    storage_problems& problems;
    folder_chain chain;
    std::vector<walk_frame> frames;
    std::string path;  // the stored path of the item looked at
};

// Why a name cannot be part of a stored path, if it cannot: '\' would split it in two (under a
// double-byte code page also as the second byte of a character: Windows names hold no '\' of
// their own, and the archive splits at the byte whatever the code page), and where the system
// reads names through a code page it must read exactly this name, and be one it can create.
std::optional<failure_text> name_problem(const platform::folder_item& item) {
    if (!item.exact_name) return failure_text::name_not_in_code_page;
    const platform::path_style& style = platform::native_path_style;
    if (item.name.find(stored_separator) != std::string::npos) {
        return platform::holds_as_second_byte(item.name, stored_separator, style)
                   ? failure_text::backslash_second_byte
                   : failure_text::backslash_in_name;
    }
    std::u16string text;
    if (style.read_name && !style.read_name(item.name, text)) {
        return failure_text::name_not_in_code_page;
    }
    if (style.reserved_names && platform::windows_names::cannot_be_created(text)) {
        return failure_text::name_windows_cannot_create;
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
        case platform::item_kind::mount_point:
            return failure_text::mount_point_in_folder;
        case platform::item_kind::file:
        case platform::item_kind::folder:
        case platform::item_kind::vanished:
            break;
    }
    return {};
}

// Every reason a file cannot be stored is the walk's to tell; the first in entry order decides.
std::optional<failure> add_file(walk_state& state, const walk_frame& parent,
                                std::optional<failure_text> unstorable,
                                const platform::folder_item& item) {
    pod::pod_entry entry;
    if (unstorable) {
        note_problem(state.problems, {*unstorable, state.path});
    } else if (!pod::set_name(entry, state.path)) {
        note_problem(state.problems, {failure_text::name_too_long, state.path});
    } else if (item.stamp.size > largest_size) {
        note_problem(state.problems, {failure_text::file_too_large, state.path});
    } else if (state.tree.files.size() >= largest_count) {
        return failure{failure_text::too_many_files, {}};
    } else {
        entry.size = static_cast<std::uint32_t>(item.stamp.size);
        state.tree.files.push_back(
            {entry, parent.folder, item.stamp.identity, item.stamp.change_time});
    }
    return {};
}

std::optional<failure> list_failure(platform::list_status status, const std::string& stored) {
    if (status == platform::list_status::out_of_handles) {
        return failure{failure_text::out_of_handles, {}};
    }
    if (stored.empty()) return failure{failure_text::cannot_open_folder, {}};
    return failure{failure_text::cannot_read_folder, stored};
}

// Lists the folder the chain just reached and makes it the one the walk is in.
std::optional<failure> list_and_enter(walk_state& state, platform::handle folder,
                                      walk_frame frame) {
    const platform::list_status listed = platform::list_folder(folder, frame.items);
    if (listed != platform::list_status::ok) return list_failure(listed, state.path);
    // In name order, so the same tree always stops at the same item.
    std::sort(frame.items.begin(), frame.items.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    state.frames.push_back(std::move(frame));
    return {};
}

std::optional<failure> enter_folder(walk_state& state, std::uint32_t parent,
                                    std::optional<failure_text> unstorable,
                                    const platform::folder_item& item) {
    const auto index = static_cast<std::uint32_t>(state.tree.folders.size());
    const std::uint32_t depth = state.tree.folders[parent].depth + 1;
    state.tree.folders.push_back({parent, item.name, item.stamp.identity, depth});
    platform::handle folder;
    if (auto failed = state.chain.reach(state.tree.folders, index, folder)) return failed;
    return list_and_enter(state, folder, {index, state.path.size(), unstorable, {}, 0});
}

// Looks at the next item of the folder the walk is in, with the stored path set to it.
std::optional<failure> walk_item(walk_state& state, const platform::folder_item& item) {
    const walk_frame& parent = state.frames.back();
    const auto own_problem = name_problem(item);
    const auto unstorable = parent.unstorable ? parent.unstorable : own_problem;
    if (item.kind == platform::item_kind::vanished) {
        return failure{failure_text::file_changed, state.path};
    }
    if (const auto problem = kind_problem(item.kind)) {
        note_problem(state.problems, {*problem, state.path});
        return {};
    }
    if (item.kind == platform::item_kind::file) return add_file(state, parent, unstorable, item);
    // A folder is entered by its name: one the system cannot open by it is named itself.
    if (!item.exact_name || own_problem == failure_text::name_windows_cannot_create) {
        note_problem(state.problems, {*own_problem, state.path});
        return {};
    }
    return enter_folder(state, parent.folder, unstorable, item);
}

// Takes the next item of the folder on top, or leaves that folder when none is left.
std::optional<failure> walk_step(walk_state& state) {
    walk_frame& top = state.frames.back();
    if (top.next == top.items.size()) {
        state.frames.pop_back();
        if (!state.frames.empty()) state.path.resize(state.frames.back().path_length);
        return {};
    }
    const platform::folder_item item = std::move(top.items[top.next++]);
    state.path.resize(top.path_length);
    if (!state.path.empty()) state.path += stored_separator;
    state.path += item.name;
    return walk_item(state, item);
}

}  // namespace

std::optional<failure> walk_folder(platform::handle root, const platform::item_stamp& root_stamp,
                                   walked_tree& tree, storage_problems& problems) {
    tree.folders.push_back({0, {}, root_stamp.identity});
    walk_state state{tree, problems, folder_chain(root), {}, {}};
    if (auto failed = list_and_enter(state, root, {})) return failed;
    while (!state.frames.empty()) {
        if (auto failed = walk_step(state)) return failed;
    }
    return {};
}

bool walked_through(const walked_tree& tree, const platform::file_identity& folder) {
    return std::any_of(tree.folders.begin(), tree.folders.end(),
                       [&](const walked_folder& walked) { return walked.identity == folder; });
}

}  // namespace cruncher
