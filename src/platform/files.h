// Files: reading an archive or a file of a walked tree, copying data between files, and
// creating, writing, closing, removing and replacing the files the programs make.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "handle.h"

namespace platform {

[[nodiscard]] bool identify_file(handle file, file_identity& identity);

// Opens a regular file for reading; folders, devices and pipes are refused.
[[nodiscard]] bool open_archive(const std::string& path, handle& archive, std::uint64_t& length);
void close_handle(handle h);

// Opens for reading a file that a listing of folder saw as a regular file, without following a
// link or reparse point standing at its name, and confirms on the open file that it is the file
// seen, of the size seen (changed otherwise, and nothing is read). Only a regular file is ever
// opened for reading: on POSIX the name is first reached without opening what it names, checked
// there, and only then opened; on Windows a name opened inside a folder on a disk cannot be a
// device or pipe. opened is what the open file says of itself: on POSIX just what was seen; on
// Windows its change time is the file's own, where a listing can lag behind (hard links).
[[nodiscard]] reopen_status open_file_in(handle folder, const std::string& name,
                                         const item_stamp& seen, handle& file, item_stamp& opened);

// True while an open file is still as it was opened: the same size and change time. Asked once
// its data is read, so a file rewritten or grown meanwhile is told.
[[nodiscard]] bool still_as_opened(handle file, const item_stamp& opened);

enum class read_result { ok, short_read, failed };

// Reads exactly bytes.size() bytes at offset without moving any read position.
[[nodiscard]] read_result read_at(handle file, std::uint64_t offset, std::span<std::uint8_t> bytes);

enum class copy_status { ok, short_read, read_failed, write_failed };

// Copies size bytes from offset in source to the end of destination, without moving any read
// position of source; scratch is the bounce buffer where the bytes cannot move in the kernel.
[[nodiscard]] copy_status copy_range(handle source, std::uint64_t offset, std::uint64_t size,
                                     handle destination, std::span<std::uint8_t> scratch);

enum class create_status { ok, exists, failed };

// Creates name in folder (an unopened handle: the current folder) as a new, empty file for
// writing; nothing standing at the name is touched, a link included. From the moment the file
// exists until it is kept, put in place or discarded, an interruption removes it: no moment
// leaves it behind.
[[nodiscard]] create_status create_new_file(handle folder, const std::string& name, handle& file);

// Writes all bytes at the file's current position.
[[nodiscard]] bool write_bytes(handle file, std::span<const std::uint8_t> bytes);

// Closes a new file and keeps it; an interruption leaves it from now on. When its data may not
// have reached the disk it is removed instead, and the answer is false.
[[nodiscard]] bool keep_new_file(handle folder, const std::string& name, handle file);

enum class place_status {
    placed,    // the new file stands at to
    failed,    // nothing was put in place; the new file is removed
    replaced,  // its name no longer led to the file written: nothing renamed or removed
};

// Closes a new file and puts it in the place of to, in the same folder, in one step: whatever
// stands at to (a link included, never followed) is replaced. Only the file written is ever
// put in place: its name must still lead to it just before the rename (replaced otherwise),
// and on Windows it is renamed through its own handle. Interruptions wait across the
// whole step: one leaves either the new file removed and the earlier one at to, or the new one
// in place; after the rename nothing is removed by name.
[[nodiscard]] place_status put_new_file_in_place(handle folder, const std::string& name,
                                                 const std::string& to, handle file);

// Closes and removes a new file that is not to be kept.
void discard_new_file(handle folder, const std::string& name, handle file);

// What stands at the name an archive is to be put at, found before anything is written.
enum class target_state {
    nothing,       // the name is free
    replaceable,   // a file the user may write, a link (replaced, not followed) or the like
    folder,        // cannot be replaced by a file
    not_writable,  // a file the user may not write (the read-only attribute on Windows): kept
};

struct target_facts {
    target_state state = target_state::nothing;
    // A regular file stands there (an earlier archive): its permission bits, owner and group,
    // which its replacement keeps (POSIX; owner and group where the process may set them).
    bool earlier_file = false;
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

[[nodiscard]] bool look_at_target(handle folder, const std::string& name, target_facts& facts);

// Gives a new file what the earlier archive at the target had (see target_facts).
void take_on_target_facts(handle file, const target_facts& facts);

// Removes what stands at name in the current folder, so a new file can be created there,
// unless it must stay: a link is refused, not followed (is_link); a folder, a file the user may
// not write and the archive itself (same file as archive) stay (failed).
[[nodiscard]] open_status make_way_for_file(const std::string& name, const file_identity& archive);

// Creates name in the current folder as a new file for writing. Whatever stands there is
// replaced, never written through, so its other names keep their bytes: a link is refused, not
// followed (is_link); a folder, a file the user may not write and the archive itself (same file
// as archive) are refused (failed); anything else is removed first. It is a new file as
// create_new_file makes them, in the current folder: kept or discarded there.
[[nodiscard]] open_status create_output_file(const std::string& name, const file_identity& archive,
                                             handle& file);

}  // namespace platform
