// The native file calls the Win32 sources share: opens relative to a held folder's handle, what
// a handle says of its file, renaming and deleting through a handle. Windows XP has every one
// of them, where kernel32 offers the handle calls only from Vista on.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/handle.h"

// mingw's winternl.h lacks the listing call; ntdll has exported it since the first NT.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE routine,
                                               PVOID context, PIO_STATUS_BLOCK status, PVOID buffer,
                                               ULONG length, FILE_INFORMATION_CLASS information,
                                               BOOLEAN single_entry, PUNICODE_STRING mask,
                                               BOOLEAN restart);

namespace platform {

// The answers the sources tell apart (ntstatus.h cannot be included beside windows.h).
inline constexpr NTSTATUS status_no_more_files = static_cast<NTSTATUS>(0x80000006);
inline constexpr NTSTATUS status_no_such_file = static_cast<NTSTATUS>(0xC000000F);
inline constexpr NTSTATUS status_name_invalid = static_cast<NTSTATUS>(0xC0000033);
inline constexpr NTSTATUS status_name_not_found = static_cast<NTSTATUS>(0xC0000034);
inline constexpr NTSTATUS status_name_collision = static_cast<NTSTATUS>(0xC0000035);
inline constexpr NTSTATUS status_path_not_found = static_cast<NTSTATUS>(0xC000003A);
inline constexpr NTSTATUS status_delete_pending = static_cast<NTSTATUS>(0xC0000056);
inline constexpr NTSTATUS status_insufficient_resources = static_cast<NTSTATUS>(0xC000009A);
inline constexpr NTSTATUS status_too_many_opened_files = static_cast<NTSTATUS>(0xC000011F);
inline constexpr NTSTATUS status_file_is_a_directory = static_cast<NTSTATUS>(0xC00000BA);
inline constexpr NTSTATUS status_not_a_directory = static_cast<NTSTATUS>(0xC0000103);
inline constexpr NTSTATUS status_file_deleted = static_cast<NTSTATUS>(0xC0000123);

[[nodiscard]] constexpr bool succeeded(NTSTATUS status) { return status >= 0; }

// What a failed open of an item a walk saw says. Only answers about the name itself mean the
// item is no longer the one seen (changed): it is gone, being deleted, a folder on its way is
// gone or no folder, or a folder stands where a file was seen and the reverse. Everything else
// (no right, someone else's exclusive use, an I/O error, anything new) would befall the
// unchanged tree as well: it cannot be read; no handle or memory left is told as such.
[[nodiscard]] constexpr reopen_status verdict_of_open_status(NTSTATUS status) {
    switch (status) {
        case status_insufficient_resources:
        case status_too_many_opened_files:
            return reopen_status::out_of_handles;
        case status_no_such_file:
        case status_name_not_found:
        case status_path_not_found:
        case status_delete_pending:
        case status_file_is_a_directory:
        case status_not_a_directory:
        case status_file_deleted:
            return reopen_status::changed;
        default:
            return reopen_status::failed;
    }
}

// True for answers that say the open cannot be made at all, rather than that the name no
// longer stands for what was seen.
[[nodiscard]] constexpr bool is_refusal(NTSTATUS status) {
    return verdict_of_open_status(status) != reopen_status::changed;
}

// How a name is opened inside a held folder. The name is one component, taken as the system
// stores it: no device names, no trailing dots dropped, no ".." resolved, and with
// FILE_OPEN_REPARSE_POINT in options a link or junction standing there is opened itself.
struct relative_open {
    ACCESS_MASK access;
    ULONG share;
    ULONG disposition;  // FILE_OPEN or FILE_CREATE
    ULONG options;      // FILE_SYNCHRONOUS_IO_NONALERT is always added
    // The user's own names (the archive's) are matched in any letter case, as every Windows
    // program matches them; names a listing gave are opened exactly as listed.
    bool any_letter_case;
};

[[nodiscard]] NTSTATUS open_in_folder(HANDLE folder, std::wstring_view name,
                                      const relative_open& how, HANDLE& opened);

// The file's attributes, as the handle's own object (a reparse point opened as such included).
[[nodiscard]] bool attributes_of(HANDLE file, ULONG& attributes);

// The file's number on its volume.
[[nodiscard]] bool file_number_of(HANDLE file, std::uint64_t& number);

// The file's path on its volume, without the drive, as the file system tells it ("\a\b.txt").
[[nodiscard]] bool path_on_volume(HANDLE file, std::wstring& path);

// What a listing shows of a file too: its attributes, size and change time.
struct file_facts {
    ULONG attributes = 0;
    std::uint64_t size = 0;
    std::int64_t change_time = 0;
};

[[nodiscard]] bool facts_of(HANDLE file, file_facts& facts);

// Marks an open file to be deleted once its last handle is closed; the handle needs DELETE.
[[nodiscard]] bool mark_for_deletion(HANDLE file);

// Renames an open file (a handle with DELETE) to name in folder, in one step, replacing what
// stands there. A null folder with a bare name renames the file within its own folder.
[[nodiscard]] bool rename_into(HANDLE file, HANDLE folder, std::wstring_view name);

}  // namespace platform
