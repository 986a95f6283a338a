// Folders: making and entering them, marks to come back by, listing them without following
// links, and whether one lies within another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "handle.h"

namespace platform {

// What to do with a link standing where a folder is entered: the user's own folders are
// followed, those an archive names are not.
enum class link_policy { follow, refuse };

// Enters a folder of the output tree, creating it first when it is missing. Under
// link_policy::refuse a link standing there is reported instead of followed, and the folder
// entered is the very one that was checked.
[[nodiscard]] open_status make_and_enter_folder(const std::string& name, link_policy links);

// Enters an existing folder given by a path (the folder the archive lies in).
[[nodiscard]] bool enter_folder(const std::string& path);

// A way back to a folder: a descriptor where the platform can enter one; else its full path,
// with a handle that keeps the folder where it is and confirms each return.
struct folder_mark {
    handle folder;
    std::string path;
};

[[nodiscard]] bool remember_current_folder(folder_mark& mark);
[[nodiscard]] bool return_to_folder(const folder_mark& mark);
void forget_folder(folder_mark& mark);

enum class item_kind { file, folder, other };  // other: a link, pipe, socket or device

struct folder_item {
    std::string name;
    item_kind kind = item_kind::other;
    std::uint64_t size = 0;  // of a file
};

// Lists a folder's items, "." and ".." left out, without following links. A link is
// reported as other whatever it points at, so a walk never leaves the tree it was given.
[[nodiscard]] bool list_folder(const std::string& path, std::vector<folder_item>& items);

// True when path names a folder (a link to one counts: it is the user's own argument).
[[nodiscard]] bool is_folder(const std::string& path);

enum class containment { outside, inside, unknown };

// Whether folder is outer itself or lies anywhere below it, told by the folders' identities
// (device and file number), so no spelling, link or ".." can hide it.
[[nodiscard]] containment folder_within(const std::string& folder, const std::string& outer);

}  // namespace platform
