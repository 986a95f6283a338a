// Win32 implementation of the platform layer, for the tool's home: a 32-bit Windows console.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform.h"
#include "win32_handle.h"

// The C runtime must not expand wildcards in arguments: a path holding '*' or '?' arrives
// unchanged.
extern "C" {
int _dowildcard = 0;
}

namespace platform {

const bool console_obeys_c1_controls = false;

namespace {

// Largest single ReadFile or WriteFile; their counts are 32-bit.
constexpr DWORD largest_transfer = 1u << 30;

// Reads at an absolute offset; the handle's own file pointer is not relied on.
bool read_some_at(HANDLE file, std::uint64_t offset, std::uint8_t* bytes, DWORD wanted,
                  DWORD& got) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    got = 0;
    if (ReadFile(file, bytes, wanted, &got, &at)) return true;
    // A read that starts at or past the end reports it as an error; it is just a short read.
    return GetLastError() == ERROR_HANDLE_EOF;
}

bool write_all(HANDLE file, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length, largest_transfer));
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        length -= written;
    }
    return true;
}

// The output file being written, for the console handler, which runs on a thread of its own:
// the guard keeps the extraction from closing the handle while the handler uses it.
SRWLOCK output_guard = SRWLOCK_INIT;
HANDLE output_file = INVALID_HANDLE_VALUE;
std::string output_name;

void note_output_file(HANDLE file, const std::string& name) {
    AcquireSRWLockExclusive(&output_guard);
    output_file = file;
    ReleaseSRWLockExclusive(&output_guard);
    output_name = name;
}

// Leaves the guard held for the caller; the handle is no longer the handler's to touch.
void take_output_file() {
    AcquireSRWLockExclusive(&output_guard);
    output_file = INVALID_HANDLE_VALUE;
}

bool delete_on_close(HANDLE file) {
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// Ctrl-C, Ctrl-Break, closing the console: the file being written is removed when its handle
// closes, and the guard stays held so the extraction goes no further; the default handler
// then ends the process.
BOOL WINAPI on_console_event(DWORD) {
    AcquireSRWLockExclusive(&output_guard);
    if (output_file != INVALID_HANDLE_VALUE) delete_on_close(output_file);
    return FALSE;
}

file_identity identity_of(const BY_HANDLE_FILE_INFORMATION& information) {
    return {information.dwVolumeSerialNumber,
            std::uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow};
}

HANDLE create_new_file(const std::string& name) {
    // A reparse point at the name is the name's own object, never its target.
    return CreateFileA(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

open_status judge_existing(HANDLE existing, const file_identity& archive) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(existing, &information)) return open_status::failed;
    const DWORD attributes = information.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return open_status::is_link;
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) ||
        identity_of(information) == archive || !delete_on_close(existing)) {
        return open_status::failed;
    }
    return open_status::ok;
}

// Something stands at name: looked at through a handle of its own, and removed if it may be.
open_status clear_the_way(const std::string& name, const file_identity& archive) {
    const HANDLE existing =
        CreateFileA(name.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing == INVALID_HANDLE_VALUE) return open_status::failed;
    const open_status verdict = judge_existing(existing, archive);
    CloseHandle(existing);
    return verdict;
}

}  // namespace

void set_up_standard_output() {
    static char buffer[1 << 16];
    // A console, not any character device: _isatty also says yes for NUL.
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    } else {
        std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    }
}

void set_up_signals() { SetConsoleCtrlHandler(on_console_event, TRUE); }

bool identify_file(handle file, file_identity& identity) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(native(file), &information)) return false;
    identity = identity_of(information);
    return true;
}

bool open_archive(const std::string& path, handle& archive, std::uint64_t& length) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Folders do not open without backup semantics; devices and pipes are told by their type.
    LARGE_INTEGER size;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        return false;
    }
    archive = handle_of(file);
    length = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

void close_handle(handle h) {
    if (is_open(h)) CloseHandle(native(h));
}

read_result read_at(handle file, std::uint64_t offset, std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD wanted =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, largest_transfer));
        DWORD got = 0;
        if (!read_some_at(native(file), offset + done, bytes.data() + done, wanted, got)) {
            return read_result::failed;
        }
        if (got == 0) return read_result::short_read;
        done += got;
    }
    return read_result::ok;
}

copy_status copy_range(handle source, std::uint64_t offset, std::uint64_t size, handle destination,
                       std::span<std::uint8_t> scratch) {
    while (size > 0) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::uint64_t>(size, scratch.size()));
        DWORD got = 0;
        if (!read_some_at(native(source), offset, scratch.data(), wanted, got)) {
            return copy_status::read_failed;
        }
        if (got == 0) return copy_status::short_read;
        if (!write_all(native(destination), scratch.data(), got)) return copy_status::write_failed;
        offset += got;
        size -= got;
    }
    return copy_status::ok;
}

open_status create_output_file(const std::string& name, const file_identity& archive,
                               handle& file) {
    // A fresh tree costs the one create; only a name already taken pays for its replacement.
    HANDLE created = create_new_file(name);
    if (created == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
        const open_status cleared = clear_the_way(name, archive);
        if (cleared != open_status::ok) return cleared;
        created = create_new_file(name);
    }
    if (created == INVALID_HANDLE_VALUE) return open_status::failed;
    if (GetFileType(created) != FILE_TYPE_DISK) {
        CloseHandle(created);
        return open_status::failed;
    }
    note_output_file(created, name);
    file = handle_of(created);
    return open_status::ok;
}

bool close_output_file(handle file) {
    take_output_file();
    const bool closed = CloseHandle(native(file)) != 0;
    ReleaseSRWLockExclusive(&output_guard);
    if (!closed) DeleteFileA(output_name.c_str());
    return closed;
}

void discard_output_file(handle file) {
    take_output_file();
    CloseHandle(native(file));
    ReleaseSRWLockExclusive(&output_guard);
    DeleteFileA(output_name.c_str());
}

}  // namespace platform

// ---- what the packer needs ----

namespace platform {
namespace {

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
    found = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
             information.nFileIndexLow};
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

// The path removed on an interrupt, fixed so the handler needs no allocation.
char interrupt_path[MAX_PATH + 1];
volatile LONG interrupt_armed = 0;

BOOL WINAPI remove_on_console_event(DWORD) {
    if (interrupt_armed) DeleteFileA(interrupt_path);
    return FALSE;  // the default handler then ends the process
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
    // Shared for deletion, so an interrupt can remove it while it is still open.
    const HANDLE created =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? create_status::exists
                                                                           : create_status::failed;
    }
    file = handle_of(created);
    return create_status::ok;
}

bool write_bytes(handle file, std::span<const std::uint8_t> bytes) {
    return write_all(native(file), bytes.data(), bytes.size());
}

bool replace_file(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void remove_if_interrupted(const std::string& path) {
    interrupt_armed = 0;
    if (path.size() >= sizeof interrupt_path) return;
    std::memcpy(interrupt_path, path.c_str(), path.size() + 1);
    SetConsoleCtrlHandler(remove_on_console_event, TRUE);
    interrupt_armed = 1;
}

void disarm_removal() { interrupt_armed = 0; }

void ignore_write_signals() {}

}  // namespace platform
