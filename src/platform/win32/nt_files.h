// The native file calls the Win32 sources share: opens relative to a held folder's handle, what
// a handle says of its file, renaming and deleting through a handle. Windows XP has every one
// of them, where kernel32 offers the handle calls only from Vista on.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <string_view>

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
inline constexpr NTSTATUS status_access_denied = static_cast<NTSTATUS>(0xC0000022);
inline constexpr NTSTATUS status_name_invalid = static_cast<NTSTATUS>(0xC0000033);
inline constexpr NTSTATUS status_name_not_found = static_cast<NTSTATUS>(0xC0000034);
inline constexpr NTSTATUS status_name_collision = static_cast<NTSTATUS>(0xC0000035);
inline constexpr NTSTATUS status_sharing_violation = static_cast<NTSTATUS>(0xC0000043);
inline constexpr NTSTATUS status_insufficient_resources = static_cast<NTSTATUS>(0xC000009A);
inline constexpr NTSTATUS status_too_many_opened_files = static_cast<NTSTATUS>(0xC000011F);

[[nodiscard]] constexpr bool succeeded(NTSTATUS status) { return status >= 0; }

// True for answers that say the open cannot be made at all (no right, no handle left, someone
// else's exclusive use) rather than that the name no longer stands for what was seen.
[[nodiscard]] constexpr bool is_refusal(NTSTATUS status) {
    return status == status_access_denied || status == status_sharing_violation ||
           status == status_insufficient_resources || status == status_too_many_opened_files;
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
