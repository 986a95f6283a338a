// Win32 implementation of the platform layer, for the tool's home: a 32-bit Windows console.
#include <windows.h>
#include <winternl.h>

#include <algorithm>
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

// The native call, as SetFileInformationByHandle came only with Vista.
bool delete_on_close(HANDLE file) {
    IO_STATUS_BLOCK status;
    FILE_DISPOSITION_INFORMATION disposition = {};
    disposition.DoDeleteFile = TRUE;
    return NtSetInformationFile(file, &status, &disposition, sizeof disposition,
                                FileDispositionInformation) >= 0;
}

file_identity identity_of(const BY_HANDLE_FILE_INFORMATION& information) {
    return {information.dwVolumeSerialNumber,
            std::uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow};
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
    create_status created = create_new_file(name, file);
    if (created == create_status::exists) {
        const open_status cleared = clear_the_way(name, archive);
        if (cleared != open_status::ok) return cleared;
        created = create_new_file(name, file);
    }
    if (created != create_status::ok) return open_status::failed;
    // Noted once it is surely ours: an interruption just before leaves an empty file.
    if (!note_file_being_written(name)) {
        discard_output_file(file, name);
        return open_status::failed;
    }
    return open_status::ok;
}

bool close_output_file(handle file, const std::string& name) {
    // Every byte is written: an interruption from here on keeps the file.
    forget_file_being_written();
    const bool closed = CloseHandle(native(file)) != 0;
    if (!closed) DeleteFileA(name.c_str());
    return closed;
}

void discard_output_file(handle file, const std::string& name) {
    CloseHandle(native(file));
    DeleteFileA(name.c_str());
    forget_file_being_written();
}

}  // namespace platform
