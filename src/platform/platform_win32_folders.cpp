// Win32 names and folders of the platform layer: how a stored name reads to the file
// functions, and the walk through the output tree by held folder handles.
#include <windows.h>
#include <winternl.h>

#include <string>
#include <vector>

#include "platform.h"
#include "win32_handle.h"

namespace platform {

namespace {

// The 8-bit file functions turn every name into UTF-16 with the ANSI code page, or the OEM one
// after SetFileApisToOEM. They drop or replace what does not convert, so here a name that does
// not convert exactly is refused rather than guessed at.
bool read_as_file_functions_do(std::string_view component, std::u16string& text) {
    const UINT code_page = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const int length = static_cast<int>(component.size());
    // No code page makes more UTF-16 units than there are bytes.
    std::wstring wide(component.size(), L'\0');
    const int made = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, component.data(), length,
                                         wide.data(), length);
    if (made <= 0) return false;
    text.assign(wide.begin(), wide.begin() + made);
    return true;
}

}  // namespace

const path_style native_path_style = {"\\/", '\\', true, true, &read_as_file_functions_do};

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

// The folder's number on its volume, read through the handle. GetFileInformationByHandle would
// add the volume's serial number, which costs milliseconds a call under Wine; the walk stays
// on the extraction folder's volume anyway, since a mount point is a reparse point.
bool index_of(HANDLE folder, std::uint64_t& index) {
    IO_STATUS_BLOCK status;
    FILE_INTERNAL_INFORMATION internal;
    if (NtQueryInformationFile(folder, &status, &internal, sizeof internal,
                               FileInternalInformation) < 0) {
        return false;
    }
    index = static_cast<std::uint64_t>(internal.IndexNumber.QuadPart);
    return true;
}

// Folders are entered by name, as Windows has no way to enter one by handle; this confirms
// that the name led to the folder that was checked.
bool stands_in(std::uint64_t held) {
    const HANDLE here = hold_folder(".", 0);
    if (here == INVALID_HANDLE_VALUE) return false;
    std::uint64_t current = 0;
    const bool same = index_of(here, current) && current == held;
    CloseHandle(here);
    return same;
}

// What the handle itself is: a folder, a file, or a reparse point opened as such. The native
// call, as GetFileInformationByHandleEx came only with Vista.
bool attributes_of(HANDLE opened, ULONG& attributes) {
    IO_STATUS_BLOCK status;
    FILE_ATTRIBUTE_TAG_INFORMATION kind;
    if (NtQueryInformationFile(opened, &status, &kind, sizeof kind, FileAttributeTagInformation) <
        0) {
        return false;
    }
    attributes = kind.FileAttributes;
    return true;
}

open_status enter_held_folder(HANDLE folder, const std::string& name) {
    ULONG attributes = 0;
    std::uint64_t held = 0;
    if (!attributes_of(folder, attributes) || !index_of(folder, held)) {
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
    // Asked for its size first: the path may be longer than the classic 260 characters.
    const DWORD needed = GetCurrentDirectoryA(0, nullptr);
    if (needed == 0) return false;
    std::string path(needed, '\0');
    const DWORD length = GetCurrentDirectoryA(needed, path.data());
    if (length == 0 || length >= needed) return false;
    path.resize(length);
    // Held for the whole run, so the path keeps naming this folder; the user's own links on
    // the way to it are followed by design.
    const HANDLE folder = hold_folder(".", 0);
    if (folder == INVALID_HANDLE_VALUE) return false;
    mark.folder = handle_of(folder);
    mark.path = std::move(path);
    return true;
}

bool return_to_folder(const folder_mark& mark) {
    std::uint64_t held = 0;
    const bool back = index_of(native(mark.folder), held) &&
                      SetCurrentDirectoryA(mark.path.c_str()) && stands_in(held);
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
