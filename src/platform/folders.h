// Folders: making and entering them, marks to come back by, and walking a tree through held
// folders, never following a link.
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

// A way back to a folder: a descriptor where the platform can enter one; else its full path as
// the system stores it (UTF-16, which no code page can lose), with a handle that keeps the
// folder where it is and confirms each return.
struct folder_mark {
    handle folder;
    std::u16string path;
};

[[nodiscard]] bool remember_current_folder(folder_mark& mark);
[[nodiscard]] bool return_to_folder(const folder_mark& mark);
void forget_folder(folder_mark& mark);

// What an item of a walked folder is. Everything but a file or a folder is refused by the
// packer, each kind named in its own words; mount_point: a folder or file on another mount
// than the folder listing it (POSIX; on Windows a mount point is a reparse point, a link);
// vanished: gone between the listing and the look.
enum class item_kind { file, folder, link, pipe, socket, device, mount_point, vanished };

struct folder_item {
    // POSIX: the name's bytes. Windows: the name as the system stores it (UTF-16), converted
    // strictly to the ANSI code page; where that is not exact, exact_name is false and name is
    // a form to show, '?' standing for what did not convert.
    std::string name;
    bool exact_name = true;
    item_kind kind = item_kind::vanished;
    item_stamp stamp;
};

// The folder to pack, given by the user: a link to it is followed, it is the user's own
// argument. Held open for the walk and the copy; everything below is reached through it.
[[nodiscard]] bool open_tree_root(const std::string& path, handle& folder, item_stamp& stamp);

// Opens the folder name inside parent, without following a link or reparse point standing
// there, and confirms it is the folder a listing of parent saw (changed otherwise). Only a few
// are open at once: a deep folder is reached again from a held one above it.
[[nodiscard]] reopen_status open_folder_in(handle parent, const std::string& name,
                                           const file_identity& seen, handle& folder);

// Opens the folder holding folder (its "..") and confirms it is the folder seen there. Where
// the system opens no parent through a handle (Windows), it fails, and the caller goes down
// from a folder above instead.
[[nodiscard]] reopen_status open_parent_of(handle folder, const file_identity& seen,
                                           handle& parent);

enum class list_status { ok, failed, out_of_handles };

// Lists a folder through its handle ("." and ".." left out), each item with its kind and stamp,
// never following a link.
[[nodiscard]] list_status list_folder(handle folder, std::vector<folder_item>& items);

// The folder an archive is written in (the user's own: links on the way are followed), held for
// the whole run so that every check and every step concerns the same folder.
[[nodiscard]] bool open_folder_of_archive(const std::string& path, handle& folder,
                                          file_identity& identity);

}  // namespace platform
