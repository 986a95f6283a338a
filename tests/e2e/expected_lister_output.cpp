/*
 * Spells out, byte for byte, each line the lister prints: its banner, the numbered listing, the
 * counts of suspect entries with their per-entry lines, the bytes unpacking writes, and the
 * closing verdict on what unpacking would do. Per-entry lines share one prefix from entry_named.
 * Stop reasons are fixed strings, or are built here when they name another entry, and are passed
 * as the why of stops_at or the note of noted_entry.
 */
#include "expected_lister_output.h"

#include <cstdio>

#include "expected_frame.h"
#include "expected_output.h"

namespace expected_lister {
namespace {

std::string number(std::uint64_t value) { return std::to_string(value); }

// Two blanks, the word entry, its number and its name in double quotes, so entry 3 named A\B gives
// `  entry 3 "A\B"`.
std::string entry_named(std::uint32_t entry, std::string_view name) {
    return "  entry " + number(entry) + " \"" + std::string(name) + "\"";
}

}  // namespace

std::string banner() {
    return expected_frame::banner_titled(
        "| Zelmar game data lister, by the Zelmar_decruncher authors       |");
}

std::string listing(const std::vector<row>& rows) {
    std::string text = "     Entry      Offset        Size  Name\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        char columns[64];
        // Each number is right-aligned in ten columns with two blanks after it, so index 0 with
        // offset 100 and size 5 prints 1, 100 and 5, each padded to ten. Ten digits hold any
        // 32-bit value, so the 36 characters always fit in columns.
        std::snprintf(columns, sizeof columns, "%10zu  %10u  %10u  ", i + 1, rows[i].offset,
                      rows[i].size);
        text += columns + rows[i].name + "\n";
    }
    return text + "\n";
}

std::string directory_cut_short(std::uint32_t inside, std::uint32_t file_count) {
    return "Directory cut short: " + number(inside) + " of " + number(file_count) +
           " entries lie inside the archive\n";
}

std::string data_past_the_end(std::uint64_t count) {
    return "Entries whose data runs past the end: " + number(count) + "\n";
}

std::string named_entry(std::uint32_t entry, std::string_view name) {
    return entry_named(entry, name) + "\n";
}

std::string replaced(std::uint64_t count) {
    return "Names given twice, the later replacing the earlier: " + number(count) + "\n";
}

std::string replacement(std::uint32_t entry, std::string_view name, std::uint32_t earlier) {
    return entry_named(entry, name) + " replaces entry " + number(earlier) + "\n";
}

std::string sharing_data(std::uint64_t count) {
    return "Entries sharing data with another: " + number(count) + "\n";
}

std::string only_some_systems(std::uint64_t count) {
    return "Names only some systems can hold: " + number(count) + "\n";
}

std::string noted_entry(std::uint32_t entry, std::string_view name, std::string_view note) {
    return entry_named(entry, name) + ": " + std::string(note) + "\n";
}

std::string more(std::uint64_t count) { return "  ... and " + number(count) + " more\n"; }

std::string bytes_written(std::uint64_t written, std::uint64_t archive_length) {
    return "Bytes unpacking writes: " + number(written) + ", from an archive of " +
           number(archive_length) + "\n";
}

std::string all_written(std::uint32_t file_count) {
    // Both counts are the same number, since every entry is written.
    return "\nUnpacking into an empty folder would write every entry, " + number(file_count) +
           " of " + number(file_count) + " (exit status 0).\n\n";
}

std::string stops_at(std::uint32_t written, std::uint32_t file_count, std::uint32_t entry,
                     std::string_view name, std::string_view why, int status) {
    // The reason goes on a line of its own after the colon. It is followed by the status in
    // parentheses and a blank line.
    return "\nUnpacking into an empty folder would write " + number(written) + " of " +
           number(file_count) + " entries, then stop at entry " + number(entry) + " \"" +
           std::string(name) + "\":\n" + std::string(why) + " (exit status " +
           std::to_string(status) + ").\n\n";
}

std::string stops_before_entries(std::string_view why, int status) {
    return "\nUnpacking into an empty folder would stop before the first entry:\n" +
           std::string(why) + " (exit status " + std::to_string(status) + ").\n\n";
}

// These three fill in the why or the note with another entry's number, which the fixed reasons in
// the header cannot carry.
std::string file_where_folder_needed(std::uint32_t entry) {
    return "the file of entry " + number(entry) + " stands where a folder is needed";
}

std::string folder_where_file_goes(std::uint32_t entry) {
    return "a folder made by entry " + number(entry) + " stands where its file goes";
}

std::string same_name_on_windows(std::uint32_t entry) {
    return "on Windows the same name as entry " + number(entry);
}

}  // namespace expected_lister
