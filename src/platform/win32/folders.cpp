// Win32 folders: the unpacker's walk through the output tree by held folder handles. The
// packer's walk is in tree_walk.cpp.
#include "platform/folders.h"

#include <windows.h>

#include <string>
#include <vector>

#include "native_handle.h"
#include "nt_files.h"
#include "platform/files.h"

namespace platform {
namespace {

bool is_reparse_point(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A folder opened by handle, shared for reading and writing but not for deleting: while it is
// open nobody can rename, replace or delete it. The handle asks to list the folder because a
// handle that only reads attributes takes no part in the sharing check. With
// FILE_FLAG_OPEN_REPARSE_POINT a link or junction standing at the name is opened itself.
HANDLE hold_folder(const char* name, DWORD flags) {
    return CreateFileA(name, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

// Folders are entered by name, as Windows has no way to enter one by handle; this confirms
// that the name led to the folder that was checked. Its number alone tells: the volume's
// serial number costs milliseconds a call under Wine, and the walk never leaves the
// extraction folder's volume, since a mount point is a reparse point.
bool stands_in(std::uint64_t held) {
    const HANDLE here = hold_folder(".", 0);
    if (here == INVALID_HANDLE_VALUE) return false;
    std::uint64_t current = 0;
    const bool same = file_number_of(here, current) && current == held;
    CloseHandle(here);
    return same;
}

open_status enter_held_folder(HANDLE folder, const std::string& name) {
    ULONG attributes = 0;
    std::uint64_t held = 0;
    if (!attributes_of(folder, attributes) || !file_number_of(folder, held)) {
        return open_status::failed;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return open_status::is_link;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return open_status::failed;
    // Wine opens the target of a Linux symbolic link even when asked for the link itself, and
    // shows the link only to a query by name.
    if (is_reparse_point(GetFileAttributesA(name.c_str()))) return open_status::is_link;
    if (!SetCurrentDirectoryA(name.c_str())) return open_status::failed;
    return stands_in(held) ? open_status::ok : open_status::is_link;
}

// The folders entered below the extraction folder, held until the walk returns to it, so none
// on the way to the current folder can be renamed or replaced while the tool works there.
std::vector<HANDLE> held_below;

void let_go_below() {
    for (const HANDLE folder : held_below) CloseHandle(folder);
    held_below.clear();
}

}  // namespace

open_status make_and_enter_folder(const std::string& name, link_policy links) {
    // An existing folder is simply used again, so the result of creating it does not matter.
    CreateDirectoryA(name.c_str(), nullptr);
    if (links == link_policy::follow) {
        return SetCurrentDirectoryA(name.c_str()) ? open_status::ok : open_status::failed;
    }
    const HANDLE folder = hold_folder(name.c_str(), FILE_FLAG_OPEN_REPARSE_POINT);
    if (folder == INVALID_HANDLE_VALUE) return open_status::failed;
    const open_status entered = enter_held_folder(folder, name);
    if (entered == open_status::ok) {
        held_below.push_back(folder);
    } else {
        CloseHandle(folder);
    }
    return entered;
}

bool enter_folder(const std::string& path) { return SetCurrentDirectoryA(path.c_str()) != 0; }

bool remember_current_folder(folder_mark& mark) {
    // Wide: the 8-bit call would hand over a look-alike or '?' for a character of the path the
    // code page cannot hold, and the way back would be lost. Asked for its size first: the path
    // may be longer than the classic 260 characters.
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return false;
    std::wstring path(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, path.data());
    if (length == 0 || length >= needed) return false;
    path.resize(length);
    // Held for the whole run, so the path keeps naming this folder; the user's own links on
    // the way to it are followed by design.
    const HANDLE folder = hold_folder(".", 0);
    if (folder == INVALID_HANDLE_VALUE) return false;
    mark.folder = handle_of(folder);
    mark.path.assign(path.begin(), path.end());
    return true;
}

bool return_to_folder(const folder_mark& mark) {
    std::uint64_t held = 0;
    const std::wstring path(mark.path.begin(), mark.path.end());
    const bool back = file_number_of(native(mark.folder), held) &&
                      SetCurrentDirectoryW(path.c_str()) && stands_in(held);
    let_go_below();
    return back;
}

void forget_folder(folder_mark& mark) {
    let_go_below();
    close_handle(mark.folder);
    mark.folder = {};
    mark.path.clear();
}

}  // namespace platform
