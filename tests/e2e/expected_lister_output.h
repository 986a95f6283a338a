// The lister's texts as a user sees them, written out independently of its own table, so that
// a changed byte in the lister fails a test. Its error lines are the unpacker's
// (expected_output.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace expected_lister {

std::string banner();
inline const std::string usage = "usage: Zelmar_lister.exe pod_file_path\n\n";

// One line of the listing.
struct row {
    std::uint32_t offset;
    std::uint32_t size;
    std::string name;  // as shown
};

// The column heads, a line per row (numbered from 1) and the blank line after them.
std::string listing(const std::vector<row>& rows);

std::string directory_cut_short(std::uint32_t inside, std::uint32_t file_count);
std::string data_past_the_end(std::uint64_t count);
std::string named_entry(std::uint32_t entry, std::string_view name);
std::string replaced(std::uint64_t count);
std::string replacement(std::uint32_t entry, std::string_view name, std::uint32_t earlier);
std::string sharing_data(std::uint64_t count);
std::string only_some_systems(std::uint64_t count);
std::string noted_entry(std::uint32_t entry, std::string_view name, std::string_view note);
std::string more(std::uint64_t count);
std::string bytes_written(std::uint64_t written, std::uint64_t archive_length);

// The last lines: what unpacking would do and the status it ends with.
std::string all_written(std::uint32_t file_count);
std::string stops_at(std::uint32_t written, std::uint32_t file_count, std::uint32_t entry,
                     std::string_view name, std::string_view why, int status);
std::string stops_before_entries(std::string_view why, int status);

// Why unpacking stops, or what a note says; "%u" marks stand for another entry's number.
inline const std::string leads_out = "a \"..\" in its name would lead out of the output folder";
inline const std::string only_dots_and_blanks =
    "a part of its name is only dots and blanks, which Windows reads as \"..\"";
inline const std::string drive_or_stream = "a ':' in its name names a drive or a stream on Windows";
inline const std::string device_name = "a part of its name is a Windows device name";
inline const std::string not_exact_text = "a part of its name is not exact text in the code page";
inline const std::string not_own_spelling =
    "a part of its name is not the code page's own spelling of its text";
inline const std::string data_past_end = "its data runs past the end of the archive";
inline const std::string directory_past_end = "the directory runs past the end of the archive";
std::string file_where_folder_needed(std::uint32_t entry);
std::string folder_where_file_goes(std::uint32_t entry);
inline const std::string no_file_name =
    "its name holds no file name: it is empty or ends in a separator or \".\"";
inline const std::string cannot_be_created =
    "Windows cannot create a name holding a control character or one of <>\"|?*";
inline const std::string trailing_dots_or_blanks =
    "Windows drops the trailing dots or blanks of a part of its name";
std::string same_name_on_windows(std::uint32_t entry);

}  // namespace expected_lister
