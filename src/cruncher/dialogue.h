// The packer's whole conversation with the user; the texts themselves are in dialogue.cpp.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "console/dialogue.h"
#include "exit_status.h"

namespace cruncher {

// One per error text the packer can end a run with. A subject is a path as it would be
// stored, with '\' between its components.
enum class failure_text {
    invalid_parameters,
    comment_too_long,
    comment_not_in_code_page,
    invalid_path,
    archive_inside_folder,
    cannot_open_folder,
    cannot_read_folder,  // subject: the folder
    cannot_read_file,    // subject: the file
    cannot_write_output,
    output_file_replaced,        // subject: the new file's name beside the archive
    link_in_folder,              // subject: the link
    pipe_in_folder,              // subject: the pipe
    socket_in_folder,            // subject: the socket
    device_in_folder,            // subject: the device
    mount_point_in_folder,       // subject: the mount point
    name_too_long,               // subject: the file
    backslash_in_name,           // subject: the file
    backslash_second_byte,       // subject: the file, a character's second byte being the '\'
    name_not_in_code_page,       // subject: the file, '?' for what the code page cannot hold
    name_read_as_another,        // subject: the file
    name_windows_cannot_create,  // subject: the file or folder
    too_many_files,
    file_too_large,     // subject: the file
    archive_too_large,  // subject: the first file whose data would start past 4 GiB
    folder_changed,     // subject: the folder
    file_changed,       // subject: the file
    out_of_handles,
};

using failure = console::failure<failure_text>;

// One per reason a stored name of a written archive would not be unpacked as it is on Windows.
enum class warning_text {
    windows_device_name,
    windows_drive_or_stream,
    windows_only_dots_and_blanks,
    windows_cannot_create,
    windows_drops_trailing,
    windows_same_name,
};

struct warning {
    warning_text text;
    std::string subject;  // the stored path
    std::string other;    // windows_same_name: the earlier stored path Windows takes it as
};

// Every text of a run but the errors, for the console's dialogue frame.
extern const console::program_texts texts;

// Prints the failure's error text and tells the status the run ends with.
[[nodiscard]] exit_status say_failure(const failure& failed);

// Names each of the first items that cannot be stored, with its reason, and how many more there
// are; said only when there are several, before the error line that names the first.
void say_problems(std::span<const failure> named, std::uint64_t count);

// What to do about each kind of item that cannot be stored, one line a remedy, in the order of
// the kinds; said after the items are named, or alone before the error line that names the
// only one.
void say_remedies(const std::set<failure_text>& kinds);

// After the archive is in place: names each of the first stored names Windows would refuse or
// take as another, with its reason, how many more there are, and what to do about each kind.
void say_warnings(std::span<const warning> named, std::uint64_t count,
                  const std::set<warning_text>& kinds);

}  // namespace cruncher
