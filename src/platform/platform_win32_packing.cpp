// Win32 implementation of the calls only the packer makes: walking a folder without following
// reparse points, reading its files, and putting a finished archive in place.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform.h"

namespace platform {
namespace {

HANDLE native(handle h) { return reinterpret_cast<HANDLE>(h.value); }

handle handle_of(HANDLE h) { return handle{reinterpret_cast<std::intptr_t>(h)}; }

bool is_dot_or_dot_dot(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

std::uint64_t size_of(DWORD high, DWORD low) { return std::uint64_t{high} << 32 | low; }

item_kind kind_of(const WIN32_FIND_DATAA& found) {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return item_kind::other;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return item_kind::folder;
    return item_kind::file;
}

// A folder's identity: its volume and file index.
struct identity {
    DWORD volume = 0, high = 0, low = 0;
    bool operator==(const identity&) const = default;
};

bool identify(const std::string& path, identity& found) {
    // Backup semantics open folders; no access is asked for, only their identity.
    const HANDLE folder =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(folder, &information) != 0;
    CloseHandle(folder);
    if (known) {
        found = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
                 information.nFileIndexLow};
    }
    return known;
}

bool full_path_of(const std::string& path, std::string& full) {
    const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return false;
    full.assign(needed, '\0');
    const DWORD length = GetFullPathNameA(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return false;
    full.resize(length);
    return true;
}

// The folder above a full path ("C:\a\b" -> "C:\a", "C:\a" -> "C:\"); false at a root.
bool cut_last_component(std::string& path) {
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    const std::size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos || cut + 1 >= path.size()) return false;
    path.resize(cut == 2 && path[1] == ':' ? cut + 1 : cut);
    return !path.empty();
}

}  // namespace

bool list_folder(const std::string& path, std::vector<folder_item>& items) {
    items.clear();
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        if (is_dot_or_dot_dot(found.cFileName)) continue;
        items.push_back(
            {found.cFileName, kind_of(found), size_of(found.nFileSizeHigh, found.nFileSizeLow)});
    } while (FindNextFileA(search, &found));
    const bool listed = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return listed;
}

bool is_folder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

containment folder_within(const std::string& folder, const std::string& outer) {
    identity outer_identity, here;
    std::string path;
    if (!identify(outer, outer_identity) || !full_path_of(folder, path)) {
        return containment::unknown;
    }
    if (!identify(path, here)) return containment::unknown;
    // A folder above that cannot be opened (a share's root, say) ends the climb.
    while (here != outer_identity) {
        if (!cut_last_component(path) || !identify(path, here)) return containment::outside;
    }
    return containment::inside;
}

input_status open_input_file(const std::string& path, handle& file, std::uint64_t& length) {
    // Opening the reparse point itself: a link put where a file was is seen, not followed.
    const HANDLE opened =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return gone ? input_status::missing : input_status::failed;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(opened) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(opened, &information) ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(opened);
        return input_status::not_a_file;
    }
    file = handle_of(opened);
    length = size_of(information.nFileSizeHigh, information.nFileSizeLow);
    return input_status::ok;
}

create_status create_new_file(const std::string& path, handle& file) {
    // A reparse point at the name is the name's own object, never its target, so a dangling
    // link cannot have its target created. Shared for deletion, so an interruption can remove
    // the file while it is still open.
    const HANDLE created =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? create_status::exists
                                                                           : create_status::failed;
    }
    // A device name ("NUL.txt" on older systems) opens the device, not a new file.
    if (GetFileType(created) != FILE_TYPE_DISK) {
        CloseHandle(created);
        return create_status::failed;
    }
    file = handle_of(created);
    return create_status::ok;
}

bool write_bytes(handle file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // WriteFile's count is 32-bit; a gigabyte at a time stays well inside it.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(native(file), bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes = bytes.subspan(written);
    }
    return true;
}

bool close_new_file(handle file) { return CloseHandle(native(file)) != 0; }

void remove_new_file(const std::string& path) { DeleteFileA(path.c_str()); }

bool replace_file(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace platform
