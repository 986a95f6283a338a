/*
 * Spells out, byte for byte, each line the packer prints: its banner, the errors that name a
 * stored path, the lines naming items that cannot be stored or that Windows would treat otherwise,
 * and the progress of a successful run. Most errors share the frame built by naming. all_stored
 * strings progress lines after the summary to give everything a full run prints after the banner.
 */
#include "expected_packer_output.h"

#include <cstdio>

#include "expected_frame.h"
#include "expected_output.h"

namespace expected_packer {
namespace {

// Wraps a reason and a stored path as one error with a blank line after it, so naming("pipe, not a
// regular file", "A\p") gives `Error - pipe, not a regular file "A\p"!`.
std::string naming(std::string_view text, std::string_view stored) {
    return "Error - " + std::string(text) + " \"" + std::string(stored) + "\"!\n\n";
}

}  // namespace

std::string banner() {
    return expected_frame::banner_titled(
        "| Zelmar game data cruncher, by the Zelmar_decruncher authors     |");
}

std::string link_in_folder(std::string_view stored) {
    return naming("link, not a regular file", stored);
}

std::string pipe_in_folder(std::string_view stored) {
    return naming("pipe, not a regular file", stored);
}

std::string name_too_long(std::string_view stored) {
    // The count is the stored path's length in bytes, so a 40-byte path ends in "(40 bytes)".
    return "Error - name longer than 32 bytes \"" + std::string(stored) + "\" (" +
           std::to_string(stored.size()) + " bytes)!\n\n";
}

std::string backslash_in_name(std::string_view stored) {
    return naming("backslash in a name", stored);
}

std::string backslash_second_byte(std::string_view stored) {
    return naming("character whose second byte is a backslash", stored);
}

std::string file_too_large(std::string_view stored) {
    return naming("file of 4 GiB or more", stored);
}

std::string data_past_4_gib(std::string_view stored) {
    return naming("data would start past 4 GiB", stored);
}

std::string file_changed(std::string_view stored) {
    return naming("input file changed while packing", stored);
}

std::string folder_changed(std::string_view stored) {
    return naming("input folder changed while packing", stored);
}

std::string output_file_replaced(std::string_view name) {
    return naming("output file replaced before it was put in place", name);
}

std::string name_not_in_code_page(std::string_view stored) {
    return naming("name not in the code page", stored);
}

std::string name_read_as_another(std::string_view stored) {
    return naming("name Windows reads as another", stored);
}

std::string name_windows_cannot_create(std::string_view stored) {
    return naming("name Windows cannot create", stored);
}

std::string mount_point_in_folder(std::string_view stored) {
    return naming("mount point, not crossed", stored);
}

std::string cannot_store(std::string_view stored, std::string_view reason) {
    return "Can't store \"" + std::string(stored) + "\": " + std::string(reason) + "\n";
}

std::string refused_on_windows(std::string_view stored, std::string_view reason) {
    return "Stored \"" + std::string(stored) +
           "\", but unpacking on Windows would refuse it: " + std::string(reason) + "\n";
}

std::string trailing_dropped_on_windows(std::string_view stored) {
    return "Stored \"" + std::string(stored) +
           "\", but unpacking on Windows would drop trailing dots or blanks of its name\n";
}

std::string merged_on_windows(std::string_view stored, std::string_view other) {
    return "Stored \"" + std::string(stored) +
           "\", but unpacking on Windows would merge it with \"" + std::string(other) +
           "\": names Windows does not tell apart\n";
}

std::string progress(std::uint32_t number, std::uint32_t count, std::string_view name) {
    // Each line starts with a carriage return, so it overwrites the last one on the same console
    // line. The name is padded to 40 columns, so a shorter name clears the tail of a longer one.
    // The counts take at least four columns each.
    char line[128];
    std::snprintf(line, sizeof line, "\rCrunching file: %4u/%4u - %-40s", number, count,
                  std::string(name).c_str());
    return line;
}

std::string all_stored(std::string_view comment, const std::vector<std::string>& names) {
    const auto count = static_cast<std::uint32_t>(names.size());
    std::string text = expected_frame::blank_line + expected_frame::summary(comment, count);
    // Progress is numbered from 1, so three names give 1/3, 2/3 and 3/3 one after another, with no
    // newline between them.
    for (std::uint32_t i = 0; i < count; ++i) text += progress(i + 1, count, names[i]);
    return text + "\n\nAll done.\n\n";
}

}  // namespace expected_packer
