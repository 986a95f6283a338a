/*
 * Thin wrappers over ntdll's file calls: opening one name relative to a folder handle, reading
 * fixed records from a handle through one query helper, and marking for deletion or renaming
 * through the handle. path_on_volume and rename_into build variable-length records in their own
 * buffers instead. Every call reports success only when the native status is non-negative.
 */
#include "nt_files.h"

#include <cstddef>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// A counted UTF-16 string over name's own characters, which must outlive it.
bool counted(std::wstring_view name, UNICODE_STRING& text) {
    constexpr std::size_t longest = 0x7fff;  // its length is a 16-bit count of bytes
    // 0x7fff characters is 0xfffe bytes, the largest even byte count a USHORT holds.
    if (name.size() > longest) return false;
    text.Buffer = const_cast<PWSTR>(name.data());
    text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    return true;
}

// One of the file's records, as the system keeps it.
template <typename record>
bool query(HANDLE file, FILE_INFORMATION_CLASS kind, record& answer) {
    IO_STATUS_BLOCK status;
    return succeeded(NtQueryInformationFile(file, &status, &answer, sizeof answer, kind));
}

}  // namespace

NTSTATUS open_in_folder(HANDLE folder, std::wstring_view name, const relative_open& how,
                        HANDLE& opened) {
    UNICODE_STRING text;
    if (name.empty() || !counted(name, text)) return status_name_invalid;
    OBJECT_ATTRIBUTES object;
    // The folder handle is the root, so the name is resolved inside it and nowhere else;
    // case-insensitivity applies only when asked.
    InitializeObjectAttributes(&object, &text, how.any_letter_case ? OBJ_CASE_INSENSITIVE : 0,
                               folder, nullptr);
    IO_STATUS_BLOCK status;
    HANDLE file = nullptr;
    // FILE_SYNCHRONOUS_IO_NONALERT needs SYNCHRONIZE access, so both are added to every open.
    const NTSTATUS result = NtCreateFile(&file, how.access | SYNCHRONIZE, &object, &status, nullptr,
                                         FILE_ATTRIBUTE_NORMAL, how.share, how.disposition,
                                         how.options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    // On failure the caller's handle is left as it was, so callers start it at nullptr.
    if (succeeded(result)) opened = file;
    return result;
}

bool attributes_of(HANDLE file, ULONG& attributes) {
    FILE_ATTRIBUTE_TAG_INFORMATION kind;
    if (!query(file, FileAttributeTagInformation, kind)) return false;
    attributes = kind.FileAttributes;
    return true;
}

bool file_number_of(HANDLE file, std::uint64_t& number) {
    FILE_INTERNAL_INFORMATION internal;
    if (!query(file, FileInternalInformation, internal)) return false;
    number = static_cast<std::uint64_t>(internal.IndexNumber.QuadPart);
    return true;
}

bool path_on_volume(HANDLE file, std::wstring& path) {
    // The record ends in the path, at most 32767 characters long: asked for in a buffer of that.
    constexpr std::size_t longest = 0x7fff;
    constexpr std::size_t name_offset = offsetof(FILE_NAME_INFORMATION, FileName);
    // The offset plus 0xfffe bytes, enough for the longest path the record can report.
    const std::size_t size = name_offset + longest * sizeof(wchar_t);
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(size);
    IO_STATUS_BLOCK status;
    if (!succeeded(NtQueryInformationFile(file, &status, buffer.get(), static_cast<ULONG>(size),
                                          FileNameInformation))) {
        return false;
    }
    ULONG length = 0;
    // The record's first ULONG is the name's length in bytes, copied out to avoid an unaligned
    // read.
    std::memcpy(&length, buffer.get(), sizeof length);
    // A length past the buffer is refused rather than read beyond it.
    if (length > longest * sizeof(wchar_t)) return false;
    // The byte count halves to characters: 16 bytes give an 8-character path.
    path.resize(length / sizeof(wchar_t));
    std::memcpy(path.data(), buffer.get() + name_offset, path.size() * sizeof(wchar_t));
    return true;
}

bool facts_of(HANDLE file, file_facts& facts) {
    FILE_NETWORK_OPEN_INFORMATION open;
    if (!query(file, FileNetworkOpenInformation, open)) return false;
    facts = {open.FileAttributes, static_cast<std::uint64_t>(open.EndOfFile.QuadPart),
             open.ChangeTime.QuadPart};
    return true;
}

bool mark_for_deletion(HANDLE file) {
    IO_STATUS_BLOCK status;
    FILE_DISPOSITION_INFORMATION disposition = {};
    disposition.DoDeleteFile = TRUE;
    return succeeded(NtSetInformationFile(file, &status, &disposition, sizeof disposition,
                                          FileDispositionInformation));
}

bool rename_into(HANDLE file, HANDLE folder, std::wstring_view name) {
    // The record ends in the new name, of any length: built in a buffer of its full size.
    const std::size_t name_offset = offsetof(FILE_RENAME_INFORMATION, FileName);
    const std::size_t name_bytes = name.size() * sizeof(wchar_t);
    // One wide character more than the name; the zeroed buffer leaves it 0.
    const std::size_t size = name_offset + name_bytes + sizeof(wchar_t);
    // The size must fit the ULONG passed and stay within 0xffff; an empty name is refused.
    if (name.empty() || size > 0xffff) return false;
    // ULONGLONG elements align the record for its HANDLE field, and the extra element rounds the
    // size up; the array is zeroed.
    const auto buffer = std::make_unique<ULONGLONG[]>(size / sizeof(ULONGLONG) + 1);
    auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.get());
    // Replaces an existing item at the target, as the header promises.
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = folder;
    // The length excludes the trailing zero: a 5-character name gives 10.
    rename->FileNameLength = static_cast<ULONG>(name_bytes);
    std::memcpy(reinterpret_cast<char*>(rename) + name_offset, name.data(), name_bytes);
    IO_STATUS_BLOCK status;
    return succeeded(NtSetInformationFile(file, &status, rename, static_cast<ULONG>(size),
                                          FileRenameInformation));
}

}  // namespace platform
