#include "folder_walk.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/folders.h"
#include "platform/names.h"

namespace cruncher {
namespace {

constexpr char stored_separator = '\\';
constexpr std::uint64_t largest_count = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t largest_size = std::numeric_limits<std::uint32_t>::max();

// Where the walk stands: the folder on disk and the same folder as a stored path.
struct walk_place {
    std::string on_disk;
    std::string stored;    // empty at the top
    bool storable = true;  // false once a component on the way holds the stored separator
};

walk_place place_of(const walk_place& parent, const std::string& name) {
    walk_place child;
    child.on_disk = parent.on_disk + platform::native_path_style.preferred_separator + name;
    child.stored = parent.stored.empty() ? name : parent.stored + stored_separator + name;
    child.storable = parent.storable && name.find(stored_separator) == std::string::npos;
    return child;
}

std::optional<failure> add_file(const walk_place& file, std::uint64_t size,
                                std::vector<pod::pod_entry>& entries) {
    if (!file.storable) return failure{failure_text::backslash_in_name, file.stored};
    pod::pod_entry entry;
    if (!pod::set_name(entry, file.stored)) {
        return failure{failure_text::name_too_long, file.stored};
    }
    if (size > largest_size) return failure{failure_text::file_too_large, file.stored};
    if (entries.size() >= largest_count) return failure{failure_text::too_many_files, {}};
    entry.size = static_cast<std::uint32_t>(size);
    entries.push_back(entry);
    return {};
}

std::optional<failure> walk_below(const walk_place& folder, std::vector<pod::pod_entry>& entries) {
    std::vector<platform::folder_item> items;
    if (!platform::list_folder(folder.on_disk, items)) {
        if (folder.stored.empty()) return failure{failure_text::cannot_open_folder, {}};
        return failure{failure_text::cannot_read_folder, folder.stored};
    }
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const platform::folder_item& item : items) {
        const walk_place place = place_of(folder, item.name);
        std::optional<failure> failed;
        switch (item.kind) {
            case platform::item_kind::file:
                failed = add_file(place, item.size, entries);
                break;
            case platform::item_kind::folder:
                failed = walk_below(place, entries);
                break;
            case platform::item_kind::other:
                failed = failure{failure_text::not_a_file, place.stored};
                break;
        }
        if (failed) return failed;
    }
    return {};
}

}  // namespace

std::optional<failure> walk_folder(const std::string& folder,
                                   std::vector<pod::pod_entry>& entries) {
    return walk_below({.on_disk = folder, .stored = {}, .storable = true}, entries);
}

}  // namespace cruncher
