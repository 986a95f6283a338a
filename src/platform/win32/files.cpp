// Win32 files, for the tools' home: a 32-bit Windows console.
#include "platform/files.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <string>

#include "native_handle.h"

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

// The native call, as SetFileInformationByHandle came only with Vista.
bool delete_on_close(HANDLE file) {
    IO_STATUS_BLOCK status;
    FILE_DISPOSITION_INFORMATION disposition = {};
    disposition.DoDeleteFile = TRUE;
    return NtSetInformationFile(file, &status, &disposition, sizeof disposition,
                                FileDispositionInformation) >= 0;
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

}  // namespace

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
        if (!write_bytes(destination, scratch.first(got))) return copy_status::write_failed;
        offset += got;
        size -= got;
    }
    return copy_status::ok;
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
    length = joined(information.nFileSizeHigh, information.nFileSizeLow);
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

bool close_new_file(handle file) { return CloseHandle(native(file)) != 0; }

void remove_new_file(const std::string& path) { DeleteFileA(path.c_str()); }

bool replace_file(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

open_status make_way_for_file(const std::string& name, const file_identity& archive) {
    // Looked at through a handle of its own, and removed through it if it may be.
    const HANDLE existing =
        CreateFileA(name.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing == INVALID_HANDLE_VALUE) return open_status::failed;
    const open_status verdict = judge_existing(existing, archive);
    CloseHandle(existing);
    return verdict;
}

}  // namespace platform
