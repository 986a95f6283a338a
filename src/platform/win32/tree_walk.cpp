// Win32 side of the packer's walk: the tree listed through held folder handles with the wide
// calls, each folder below opened relative to the one above, never through a reparse point,
// and every name taken as the system stores it.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "code_page.h"
#include "native_handle.h"
#include "nt_files.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace platform {
namespace {

// A folder held for the walk: it may be listed and have items opened in it, and it is shared
// for reading and writing but not for deleting, so while it is held nobody can rename, replace
// or delete it. (A handle that only read attributes would take no part in that sharing.)
constexpr ACCESS_MASK folder_access = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
constexpr DWORD folder_sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

// A folder the user names: links on the way and at its end are followed, as they are the
// user's own.
HANDLE open_users_folder(const std::string& path) {
    std::wstring wide;
    if (!read_in_code_page(path, wide)) return INVALID_HANDLE_VALUE;
    return CreateFileW(wide.c_str(), folder_access | SYNCHRONIZE, folder_sharing, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Backup semantics open a file as readily as a folder: only a folder on a disk is kept. Every
// item below is opened relative to it, so the disk is the same for all of them.
bool is_held_folder(HANDLE folder, file_identity& identity) {
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(folder) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(folder, &information) ||
        !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return false;
    }
    identity = identity_of(information);
    return true;
}

bool is_dot_or_dot_dot(std::wstring_view name) { return name == L"." || name == L".."; }

// A reparse point is never taken for what it leads to: a link, a junction and a mount point
// (which alone could lead to another volume) are all refused by the walk.
item_kind kind_of(ULONG attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return item_kind::link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return item_kind::folder;
    return item_kind::file;
}

// The item's name as the system stores it, spelled in the code page where it can be.
folder_item item_of(const FILE_ID_BOTH_DIR_INFORMATION& entry, std::wstring_view name,
                    std::uint64_t volume) {
    folder_item item;
    item.exact_name = spell_in_code_page(name, item.name);
    if (!item.exact_name) item.name = shown_in_code_page(name);
    item.kind = kind_of(entry.FileAttributes);
    item.stamp = {{volume, static_cast<std::uint64_t>(entry.FileId.QuadPart)},
                  static_cast<std::uint64_t>(entry.EndOfFile.QuadPart),
                  entry.ChangeTime.QuadPart};
    return item;
}

// Adds the items of one answer of the listing call, entry after entry.
void add_items(const unsigned char* entries, std::uint64_t volume,
               std::vector<folder_item>& items) {
    for (;;) {
        const auto& entry = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFORMATION*>(entries);
        const std::wstring_view name(entry.FileName, entry.FileNameLength / sizeof(wchar_t));
        if (!is_dot_or_dot_dot(name)) items.push_back(item_of(entry, name, volume));
        if (entry.NextEntryOffset == 0) return;
        entries += entry.NextEntryOffset;
    }
}

}  // namespace

bool open_tree_root(const std::string& path, handle& folder, item_stamp& stamp) {
    // Only its identity is ever compared: a folder's size and times tell nothing here.
    file_identity identity;
    if (!open_folder_of_archive(path, folder, identity)) return false;
    stamp = {identity, 0, 0};
    return true;
}

// NT resolves no ".." in a name opened relative to a handle.
reopen_status open_parent_of(handle, const file_identity&, handle&) {
    return reopen_status::failed;
}

reopen_status open_folder_in(handle parent, const std::string& name, const file_identity& seen,
                             handle& folder) {
    std::wstring wide;
    if (!read_in_code_page(name, wide)) return reopen_status::failed;
    constexpr relative_open as_folder = {
        folder_access, folder_sharing, FILE_OPEN,
        FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT, false};
    HANDLE opened = nullptr;
    const NTSTATUS status = open_in_folder(native(parent), wide, as_folder, opened);
    if (!succeeded(status)) return verdict_of_open_status(status);
    // Opened relative to the folder above, and no reparse point: the same volume as the
    // listing, so the file number alone tells whether it is the folder seen.
    ULONG attributes = 0;
    std::uint64_t number = 0;
    if (!attributes_of(opened, attributes) || !file_number_of(opened, number) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        number != seen.file) {
        CloseHandle(opened);
        return reopen_status::changed;
    }
    folder = handle_of(opened);
    return reopen_status::ok;
}

list_status list_folder(handle folder, std::vector<folder_item>& items) {
    items.clear();
    // Every item of a folder is on the folder's own volume: a mount point is a reparse point.
    file_identity own;
    if (!identify_file(folder, own)) return list_status::failed;
    // Entries hold 64-bit fields, so the buffer is of 64-bit units.
    constexpr ULONG buffer_size = 64 * 1024;
    const auto buffer = std::make_unique<ULONGLONG[]>(buffer_size / sizeof(ULONGLONG));
    // Restarted on the first call: the folder's handle may have been listed before.
    for (BOOLEAN restart = TRUE;; restart = FALSE) {
        IO_STATUS_BLOCK io;
        const NTSTATUS status = NtQueryDirectoryFile(
            native(folder), nullptr, nullptr, nullptr, &io, buffer.get(), buffer_size,
            FileIdBothDirectoryInformation, FALSE, nullptr, restart);
        if (status == status_no_more_files || status == status_no_such_file) {
            return list_status::ok;
        }
        if (!succeeded(status)) return list_status::failed;
        add_items(reinterpret_cast<const unsigned char*>(buffer.get()), own.volume, items);
    }
}

bool open_folder_of_archive(const std::string& path, handle& folder, file_identity& identity) {
    const HANDLE opened = open_users_folder(path);
    if (opened == INVALID_HANDLE_VALUE) return false;
    if (!is_held_folder(opened, identity)) {
        CloseHandle(opened);
        return false;
    }
    folder = handle_of(opened);
    return true;
}

}  // namespace platform
