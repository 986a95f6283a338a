// Win32 new files: made without following anything standing at their name, noted at once so
// an interruption removes them, then kept, put in place or removed through their own handle.
#include <windows.h>

#include <cstdint>
#include <string>

#include "code_page.h"
#include "native_handle.h"
#include "new_file_guard.h"
#include "nt_files.h"
#include "platform/files.h"
#include "platform/windows_names.h"

namespace platform {
namespace {

// Written, renamed and deleted through its own handle. Shared for reading only: nobody else
// writes, renames or deletes it while the program makes it.
constexpr ACCESS_MASK new_file_access =
    FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | DELETE;

// A name inside a held folder is taken by the native calls exactly as it stands, where the
// 8-bit calls would have opened a device, a stream or the name without its trailing dots: such
// a name is refused, as no other program could reach the file made under it.
bool read_name_in_folder(const std::string& name, std::wstring& wide) {
    if (!read_in_code_page(name, wide)) return false;
    return !windows_names::is_read_as_another(std::u16string(wide.begin(), wide.end()));
}

// Folder may be unopened: the current folder, where the unpacker's names are already judged.
bool read_name(handle folder, const std::string& name, std::wstring& wide) {
    return is_open(folder) ? read_name_in_folder(name, wide) : read_in_code_page(name, wide);
}

create_status create_in_folder(HANDLE folder, const std::wstring& name, HANDLE& created) {
    constexpr relative_open as_new_file = {new_file_access, FILE_SHARE_READ, FILE_CREATE,
                                           FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, true};
    const NTSTATUS status = open_in_folder(folder, name, as_new_file, created);
    if (succeeded(status)) return create_status::ok;
    return status == status_name_collision ? create_status::exists : create_status::failed;
}

// A reparse point at the name is the name's own object, never its target, so a dangling link
// cannot have its target created.
create_status create_here(const std::wstring& name, HANDLE& created) {
    created =
        CreateFileW(name.c_str(), new_file_access | SYNCHRONIZE, FILE_SHARE_READ, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (created != INVALID_HANDLE_VALUE) return create_status::ok;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? create_status::exists
                                                                       : create_status::failed;
}

// Where a new file's own handle could not remove it.
void remove_by_name(handle folder, const std::string& name) {
    std::wstring wide;
    if (!read_name(folder, name, wide)) return;
    if (!is_open(folder)) {
        DeleteFileW(wide.c_str());
        return;
    }
    constexpr relative_open to_delete = {
        DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
        FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, true};
    HANDLE opened = nullptr;
    if (!succeeded(open_in_folder(native(folder), wide, to_delete, opened))) return;
    static_cast<void>(mark_for_deletion(opened));
    CloseHandle(opened);
}

// Whether name in folder still leads to the open file, not following a reparse point. Windows
// renames a file through its handle, and no one can move a file shared for reading only; but a
// system that renames by the name the file was opened under (Wine, whose files a process of the
// host may move) would put in place whatever stands at that name now.
bool name_leads_to(handle folder, const std::string& name, HANDLE file) {
    // The packer holds its folder; the unpacker never puts a file in place.
    if (!is_open(folder)) return true;
    std::wstring wide;
    if (!read_name_in_folder(name, wide)) return false;
    constexpr relative_open to_look = {FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       FILE_OPEN, FILE_OPEN_REPARSE_POINT, false};
    HANDLE named = nullptr;
    if (!succeeded(open_in_folder(native(folder), wide, to_look, named))) return false;
    std::uint64_t named_number = 0;
    std::uint64_t file_number = 0;
    const bool same = file_number_of(named, named_number) && file_number_of(file, file_number) &&
                      named_number == file_number;
    CloseHandle(named);
    return same;
}

}  // namespace

create_status create_new_file(handle folder, const std::string& name, handle& file) {
    std::wstring wide;
    if (!read_name(folder, name, wide)) return create_status::failed;
    // Made and noted with the guard held, so no interruption finds it made but not noted.
    const new_file_guard guard;
    HANDLE created = nullptr;
    const create_status made = is_open(folder) ? create_in_folder(native(folder), wide, created)
                                               : create_here(wide, created);
    if (made != create_status::ok) return made;
    // A device name ("NUL.txt" on older systems) opens the device, not a new file.
    if (GetFileType(created) != FILE_TYPE_DISK) {
        CloseHandle(created);
        return create_status::failed;
    }
    note_new_file(created);
    file = handle_of(created);
    return create_status::ok;
}

bool keep_new_file(handle folder, const std::string& name, handle file) {
    {
        const new_file_guard guard;
        forget_new_file();
    }
    // Windows tells of a failed write at the write, not at the close; a close fails only for
    // a handle gone wrong, and then the file is removed by its name.
    if (CloseHandle(native(file))) return true;
    remove_by_name(folder, name);
    return false;
}

place_status put_new_file_in_place(handle folder, const std::string& name, const std::string& to,
                                   handle file) {
    std::wstring target;
    const new_file_guard guard;
    // Renamed through its handle and forgotten in one step for the handler: an interruption
    // before removes it, one after finds nothing noted.
    const bool still_ours = name_leads_to(folder, name, native(file));
    const bool placed =
        still_ours && read_name(folder, to, target) &&
        rename_into(native(file), is_open(folder) ? native(folder) : nullptr, target);
    // Removed only while its name is its own: a system that deletes by that name (Wine) would
    // otherwise remove what stands there now. A file moved away stays where it was moved.
    const bool goes_on_close = !placed && still_ours && mark_for_deletion(native(file));
    forget_new_file();
    CloseHandle(native(file));
    if (!placed && !goes_on_close && still_ours) remove_by_name(folder, name);
    if (placed) return place_status::placed;
    return still_ours ? place_status::failed : place_status::replaced;
}

void discard_new_file(handle folder, const std::string& name, handle file) {
    const new_file_guard guard;
    const bool marked = mark_for_deletion(native(file));
    forget_new_file();
    CloseHandle(native(file));
    if (!marked) remove_by_name(folder, name);
}

bool look_at_target(handle folder, const std::string& name, target_facts& facts) {
    facts = {};
    std::wstring wide;
    if (!read_name_in_folder(name, wide)) return false;
    // Only the attributes are read, and the item is the name's own: a link is not followed.
    constexpr relative_open to_look = {FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       FILE_OPEN, FILE_OPEN_REPARSE_POINT, true};
    HANDLE opened = nullptr;
    const NTSTATUS status = open_in_folder(native(folder), wide, to_look, opened);
    if (status == status_name_not_found) return true;
    ULONG attributes = 0;
    const bool known = succeeded(status) && attributes_of(opened, attributes);
    if (succeeded(status)) CloseHandle(opened);
    if (!known) return false;
    // A link to a folder is a folder entry too, which no file can be renamed over; a link to a
    // file is renamed over like a file, never followed.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        facts.state = target_state::folder;
    } else if (attributes & FILE_ATTRIBUTE_READONLY) {
        facts.state = target_state::not_writable;
    } else {
        facts.state = target_state::replaceable;
    }
    return true;
}

// Nothing to carry on Windows: a file renamed into place keeps its own attributes and
// security, as a file written anew by any program would have them.
void take_on_target_facts(handle, const target_facts&) {}

}  // namespace platform
