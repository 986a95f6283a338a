// Every call into the operating system the tool makes, behind a few free functions.
// One set of files per platform (platform_posix*.cpp, platform_win32*.cpp), chosen by the build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A file or folder handle in the platform's own terms (a descriptor or a HANDLE).
struct handle {
    std::intptr_t value = -1;
};

[[nodiscard]] constexpr bool is_open(handle h) { return h.value != -1; }

// Reads one name component the way the system's file functions will, into UTF-16. False when
// the bytes are not exact text in that code page (an invalid or incomplete character): the
// system would quietly turn them into some other name.
using name_reader = bool (*)(std::string_view component, std::u16string& text);

// How paths are spelled where the tool runs.
struct path_style {
    std::string_view separators;  // every character that ends a path component
    char preferred_separator;     // used when the tool shows a path it put together
    bool drive_letters;           // "C:" starts a path
    bool reserved_names;          // device names and ':' cannot be file names
    name_reader read_name;        // null where a name is its bytes, read as they are
};

extern const path_style native_path_style;

// True where the console obeys the C1 control codes 0x80-0x9F (a POSIX terminal may); a
// Windows console draws those bytes as letters of its code page.
extern const bool console_obeys_c1_controls;

// Called first thing by each program. Standard descriptors the process was started without are
// opened on the null device, so no file opened later takes one's place and receives console
// text; a failing write (a closed pipe, a file-size limit) comes back as an error instead of
// ending the process; an interruption (Ctrl-C, a hang-up, a termination request) first removes
// the file being written, then ends the process as the interruption would have. An
// interruption ignored when the process starts stays ignored.
void set_up_process();

// Standard output: unbuffered on a terminal, so progress shows at once; fully buffered otherwise.
void set_up_standard_output();

// Until forgotten, an interruption removes the file at path (from the current folder). One file
// at a time; note it only once it is surely the program's own, so an interruption just before
// leaves a file rather than removing what stood at the name. False, and nothing noted, when the
// path is too long to keep for the interruption handler.
[[nodiscard]] bool note_file_being_written(const std::string& path);
void forget_file_being_written();

// Which file an open handle is: a name reached any other way can be told to be the same file.
struct file_identity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const file_identity&) const = default;
};

[[nodiscard]] bool identify_file(handle file, file_identity& identity);

// Opens a regular file for reading; folders, devices and pipes are refused.
[[nodiscard]] bool open_archive(const std::string& path, handle& archive, std::uint64_t& length);
void close_handle(handle h);

enum class read_result { ok, short_read, failed };

// Reads exactly bytes.size() bytes at offset without moving any read position.
[[nodiscard]] read_result read_at(handle file, std::uint64_t offset, std::span<std::uint8_t> bytes);

enum class copy_status { ok, short_read, read_failed, write_failed };

// Copies size bytes from offset in source to the end of destination, without moving any read
// position of source; scratch is the bounce buffer where the bytes cannot move in the kernel.
[[nodiscard]] copy_status copy_range(handle source, std::uint64_t offset, std::uint64_t size,
                                     handle destination, std::span<std::uint8_t> scratch);

enum class open_status { ok, failed, is_link };

// Creates name in the current folder as a new file for writing. Whatever stands there is
// replaced, never written through, so its other names keep their bytes: a link is refused, not
// followed (is_link); a folder, a file the user may not write and the archive itself (same file
// as archive) are refused (failed); anything else is removed first. Until the file is closed or
// discarded, an interruption removes it (it is noted as the file being written).
[[nodiscard]] open_status create_output_file(const std::string& name, const file_identity& archive,
                                             handle& file);

// Closes a finished output file (name as it was created) and keeps it; when the data may not
// have reached the disk the file is removed and the answer is false.
[[nodiscard]] bool close_output_file(handle file, const std::string& name);

// Closes and removes an output file that could not be written in full.
void discard_output_file(handle file, const std::string& name);

// What to do with a link standing where a folder is entered: the user's own folders are
// followed, those an archive names are not.
enum class link_policy { follow, refuse };

// Enters a folder of the output tree, creating it first when it is missing. Under
// link_policy::refuse a link standing there is reported instead of followed, and the folder
// entered is the very one that was checked.
[[nodiscard]] open_status make_and_enter_folder(const std::string& name, link_policy links);

// Enters an existing folder given by a path (the folder the archive lies in).
[[nodiscard]] bool enter_folder(const std::string& path);

// A way back to a folder: a descriptor where the platform can enter one; else its full path,
// with a handle that keeps the folder where it is and confirms each return.
struct folder_mark {
    handle folder;
    std::string path;
};

[[nodiscard]] bool remember_current_folder(folder_mark& mark);
[[nodiscard]] bool return_to_folder(const folder_mark& mark);
void forget_folder(folder_mark& mark);

}  // namespace platform

// ---- what the packer needs (platform_*_packing.cpp): walking a folder, reading its files,
// replacing an archive ----

namespace platform {

enum class item_kind { file, folder, other };  // other: a link, pipe, socket or device

struct folder_item {
    std::string name;
    item_kind kind = item_kind::other;
    std::uint64_t size = 0;  // of a file
};

// Lists a folder's items, "." and ".." left out, without following links. A link is
// reported as other whatever it points at, so a walk never leaves the tree it was given.
[[nodiscard]] bool list_folder(const std::string& path, std::vector<folder_item>& items);

// True when path names a folder (a link to one counts: it is the user's own argument).
[[nodiscard]] bool is_folder(const std::string& path);

enum class containment { outside, inside, unknown };

// Whether folder is outer itself or lies anywhere below it, told by the folders' identities
// (device and file number), so no spelling, link or ".." can hide it.
[[nodiscard]] containment folder_within(const std::string& folder, const std::string& outer);

enum class input_status { ok, missing, not_a_file, failed };

// Opens a file of the walked tree for reading, never through a link.
[[nodiscard]] input_status open_input_file(const std::string& path, handle& file,
                                           std::uint64_t& length);

enum class create_status { ok, exists, failed };

// Creates path as a new, empty file; nothing standing there (a link included) is touched.
[[nodiscard]] create_status create_new_file(const std::string& path, handle& file);

// Writes all bytes at the file's current position.
[[nodiscard]] bool write_bytes(handle file, std::span<const std::uint8_t> bytes);

// Closes a file made by create_new_file; false when its data may not have reached the disk.
[[nodiscard]] bool close_new_file(handle file);

// Removes a file made by create_new_file that is not to be kept.
void remove_new_file(const std::string& path);

// Puts from in to's place in one step; whatever stood at to (a link included) is replaced.
[[nodiscard]] bool replace_file(const std::string& from, const std::string& to);

}  // namespace platform
