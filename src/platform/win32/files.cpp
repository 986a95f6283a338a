// Win32 files (the tools' home is a 32-bit Windows console): the archive, the files of a
// walked tree, reads, copies and writes.
#include "platform/files.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <string>

#include "code_page.h"
#include "native_handle.h"
#include "nt_files.h"

namespace platform {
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

// What an open file says of itself, as a stamp: its number on the volume, size and change time.
bool stamp_of_open_file(HANDLE file, std::uint64_t volume, item_stamp& stamp, ULONG& attributes) {
    file_facts facts;
    std::uint64_t number = 0;
    if (!facts_of(file, facts) || !file_number_of(file, number)) return false;
    stamp = {{volume, number}, facts.size, facts.change_time};
    attributes = facts.attributes;
    return true;
}

// Wine opens what a Linux symbolic link to a file points at, even when asked for the link
// itself, and shows it as a plain file: removing it through that handle would remove the file
// the link points at. Such a handle's path is the target's, which lies outside the current
// folder where the link points elsewhere; the name's own file always lies in it.
open_status place_of(HANDLE existing) {
    const HANDLE here = CreateFileW(L".", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (here == INVALID_HANDLE_VALUE) return open_status::failed;
    std::wstring folder, item;
    const bool known = path_on_volume(here, folder) && path_on_volume(existing, item);
    CloseHandle(here);
    if (!known) return open_status::failed;
    // A volume's root folder alone ends in its separator.
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    const bool inside =
        item.size() > folder.size() + 1 && item.compare(0, folder.size(), folder) == 0 &&
        item[folder.size()] == L'\\' && item.find(L'\\', folder.size() + 1) == std::wstring::npos;
    return inside ? open_status::ok : open_status::is_link;
}

open_status judge_existing(HANDLE existing, const file_identity& archive) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(existing, &information)) return open_status::failed;
    const DWORD attributes = information.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return open_status::is_link;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (const open_status placed = place_of(existing); placed != open_status::ok) {
            return placed;
        }
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) ||
        identity_of(information) == archive || !mark_for_deletion(existing)) {
        return open_status::failed;
    }
    return open_status::ok;
}

}  // namespace

bool identify_file(handle file, file_identity& identity) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(native(file), &information)) return false;
    identity = identity_of(information);
    return true;
}

bool open_archive(const std::string& path, handle& archive, std::uint64_t& length) {
    std::wstring wide;
    if (!read_in_code_page(path, wide)) return false;
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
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
        if (!write_bytes(destination, scratch.first(got))) return copy_status::write_failed;
        offset += got;
        size -= got;
    }
    return copy_status::ok;
}

reopen_status open_file_in(handle folder, const std::string& name, const item_stamp& seen,
                           handle& file, item_stamp& opened) {
    std::wstring wide;
    if (!read_in_code_page(name, wide)) return reopen_status::failed;
    // Shared for reading only: while it is copied nobody writes, renames or deletes it.
    constexpr relative_open as_file = {FILE_READ_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                                       FILE_OPEN,
                                       FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT |
                                           FILE_SEQUENTIAL_ONLY | FILE_OPEN_FOR_BACKUP_INTENT,
                                       false};
    HANDLE input = nullptr;
    const NTSTATUS status = open_in_folder(native(folder), wide, as_file, input);
    if (!succeeded(status)) return verdict_of_open_status(status);
    // One name opened relative to a folder on a disk: no device or pipe can answer it. The
    // file's number is asked only here: an open handle keeps its file. Its change time is the
    // file's own: NTFS updates a listing's copy only for the name a change went through, so a
    // hard-linked file changed through another name would otherwise never match its listing.
    // The size is held to the listing's, which the archive's directory already holds.
    ULONG attributes = 0;
    if (!stamp_of_open_file(input, seen.identity.volume, opened, attributes) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) || opened.identity != seen.identity ||
        opened.size != seen.size) {
        CloseHandle(input);
        return reopen_status::changed;
    }
    file = handle_of(input);
    return reopen_status::ok;
}

bool still_as_opened(handle file, const item_stamp& opened) {
    file_facts facts;
    return facts_of(native(file), facts) && facts.size == opened.size &&
           facts.change_time == opened.change_time;
}

bool write_bytes(handle file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size(), largest_transfer));
        DWORD written = 0;
        if (!WriteFile(native(file), bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes = bytes.subspan(written);
    }
    return true;
}

open_status make_way_for_file(const std::string& name, const file_identity& archive) {
    std::wstring wide;
    if (!read_in_code_page(name, wide)) return open_status::failed;
    // Looked at through a handle of its own, and removed through it if it may be.
    const HANDLE existing =
        CreateFileW(wide.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing == INVALID_HANDLE_VALUE) return open_status::failed;
    const open_status verdict = judge_existing(existing, archive);
    CloseHandle(existing);
    return verdict;
}

}  // namespace platform
