// The packer's texts as a user sees them, written out independently of its own table, so that
// a changed byte in the packer fails a test. Shared lines (the summary) are in expected_output.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace expected_packer {

std::string banner();
inline const std::string usage =
    "usage: Zelmar_cruncher.exe pod_file_path folder_path [comment]\n\n";
inline const std::string invalid_parameters = "Error - invalid or missing parameters!\n\n";
inline const std::string comment_too_long = "Error - comment longer than 80 bytes!\n\n";
inline const std::string comment_not_in_code_page = "Error - comment not in the code page!\n\n";
inline const std::string invalid_path =
    "Error - invalid output path, only *.POD files supported!\n\n";
inline const std::string archive_inside_folder =
    "Error - output file lies inside the input folder!\n\n";
inline const std::string cannot_open_folder = "Error - can't open input folder!\n\n";
inline const std::string cannot_write = "Error - can't write output file!\n\n";
inline const std::string out_of_handles =
    "Error - too many open files, the system would open no more!\n\n";

// Each names a path as it would be stored, '\' between its components; a name too long, its
// length in bytes too.
std::string link_in_folder(std::string_view stored);
std::string pipe_in_folder(std::string_view stored);
std::string name_too_long(std::string_view stored);
std::string backslash_in_name(std::string_view stored);
std::string backslash_second_byte(std::string_view stored);
std::string file_too_large(std::string_view stored);
std::string data_past_4_gib(std::string_view stored);
std::string file_changed(std::string_view stored);
std::string folder_changed(std::string_view stored);
std::string name_not_in_code_page(std::string_view stored);
// Names the new file beside the archive, as the packer made it.
std::string output_file_replaced(std::string_view name);
std::string name_read_as_another(std::string_view stored);
std::string name_windows_cannot_create(std::string_view stored);
std::string mount_point_in_folder(std::string_view stored);

// The line that names an item when several cannot be stored: the stored path and the reason.
std::string cannot_store(std::string_view stored, std::string_view reason);

// What to do about each kind of item that cannot be stored: one line a remedy, after the items
// are named (or alone, for a single item), before the error line.
inline const std::string fix_link =
    "A link: pack a copy that follows links (cp -rL folder copy), or move it out\n";
inline const std::string fix_special_file = "A pipe, socket or device: move it out of the folder\n";
inline const std::string fix_mount_point =
    "A mount point: pack what it holds on its own, or copy it into the folder\n";
inline const std::string fix_long_name =
    "A name longer than 32 bytes: shorten the names on its path\n";
inline const std::string fix_backslash = "A name holding a backslash: rename it\n";
inline const std::string fix_backslash_second_byte =
    "A character whose second byte is a backslash: rename it with other characters\n";
inline const std::string fix_name_not_in_code_page =
    "A name the code page cannot hold: rename it with characters of the code page\n";
inline const std::string fix_name_read_as_another = "A name Windows reads as another: rename it\n";
inline const std::string fix_name_windows_cannot_create =
    "A name Windows cannot create: rename it without control characters or <>\"|?*\n";
inline const std::string fix_file_too_large =
    "A file of 4 GiB or more: leave it out, the format cannot hold it\n";

// After the archive is in place, a stored name unpacking on Windows would not take as it is:
// refused, for the reason given; its trailing dots or blanks dropped; or merged with another.
std::string refused_on_windows(std::string_view stored, std::string_view reason);
std::string trailing_dropped_on_windows(std::string_view stored);
std::string merged_on_windows(std::string_view stored, std::string_view other);
inline const std::string device_name_on_windows = "a device name on its path";
inline const std::string drive_or_stream_on_windows = "a ':' names a drive or a stream there";
inline const std::string only_dots_on_windows = "a part of its name is only dots and blanks";
inline const std::string not_created_on_windows = "a control character or one of <>\"|?*";
// What to do about each kind, after the names.
inline const std::string advise_refused_on_windows =
    "A name Windows would refuse: if the archive is for Windows, rename it and pack again\n";
inline const std::string advise_trailing_on_windows =
    "A name with trailing dots or blanks: if the archive is for Windows, rename it and pack "
    "again\n";
inline const std::string advise_merged_on_windows =
    "Names Windows does not tell apart: if the archive is for Windows, rename one and pack "
    "again\n";

std::string progress(std::uint32_t number, std::uint32_t count, std::string_view name);

// Everything after the banner of a run that stores the named files, in this order.
std::string all_stored(std::string_view comment, const std::vector<std::string>& names);

}  // namespace expected_packer
