/*
 * Prints the lister's side of a run from fixed format strings. The console layer takes the banner
 * and usage frame; after that come the column heads and one line per entry. Next are the damage
 * and note sections, each led by a count, then its first lines, then a count of the rest. The
 * verdict comes last, and say_verdict returns its exit status. text_of turns a finding into text
 * by picking its format and filling in the other entry or an output folder's name.
 */
#include "dialogue.h"

#include <cstdio>
#include <string>

#include "console/console.h"
#include "version.h"

namespace lister {

// Every text of the frame, in the order a run meets them.
constexpr console::program_texts texts = {
    .banner = {"+-----------------------------------------------------------------+\n",
               "| Zelmar game data lister, by the Zelmar_decruncher authors",
               "| MIT license - version " ZELMAR_VERSION " - released " ZELMAR_RELEASE_DATE},
    .usage = "usage: Zelmar_lister.exe pod_file_path\n\n",
    .blank_line = "\n",
    .comments = "Comments: %s\n",
    .files = "Files: %u\n\n",
    // The lister writes nothing, so it shows no progress; its last line is its verdict.
    .progress = nullptr,
    .all_done = nullptr,
};

namespace {

// The lister's own texts, in the order a run meets them. Entry lines have fixed columns, the
// name last, so a script cuts the name from column 37 on whatever blanks it holds.
constexpr struct {
    // Right-aligned over the three %10u columns of the entry line below, two blanks apart.
    const char* column_heads = "     Entry      Offset        Size  Name\n";
    const char* entry = "%10u  %10u  %10u  %s\n";
    const char* end_of_listing = "\n";
    const char* directory_cut_short =
        "Directory cut short: %u of %u entries lie inside the archive\n";
    const char* data_past_the_end = "Entries whose data runs past the end: %llu\n";
    const char* named_entry = "  entry %u \"%s\"\n";
    const char* replaced = "Names given twice, the later replacing the earlier: %llu\n";
    const char* replacement = "  entry %u \"%s\" replaces entry %u\n";
    const char* sharing_data = "Entries sharing data with another: %llu\n";
    const char* only_some_systems = "Names only some systems can hold: %llu\n";
    const char* noted_entry = "  entry %u \"%s\": %s\n";
    // Printed by say_more after a section's shown lines, with the count of those left out.
    const char* more = "  ... and %llu more\n";
    const char* bytes_written = "Bytes unpacking writes: %llu, from an archive of %llu\n";
    // The first %u is the entries written, the second the directory's file count.
    const char* all_written =
        "\nUnpacking into an empty folder would write every entry, %u of %u (exit status 0).\n\n";
    const char* stops_at_entry =
        "\nUnpacking into an empty folder would write %u of %u entries, then stop at entry %u "
        "\"%s\":\n%s (exit status %d).\n\n";
    // Like stops_at_entry but without the name, for a stop where the directory cannot be read at
    // that entry.
    const char* stops_at_unread_entry =
        "\nUnpacking into an empty folder would write %u of %u entries, then stop at entry "
        "%u:\n%s (exit status %d).\n\n";
    // For a stop with no entry number behind it, so no counts are given.
    const char* stops_before_entries =
        "\nUnpacking into an empty folder would stop before the first entry:\n%s (exit status "
        "%d).\n\n";
} listing;

// What a finding says of an entry (its "%u" the other entry, where it has one; an output
// folder's "%s" its name). Unpacking's status where it stops is the plan's. No default: a
// finding added without its text does not compile.
constexpr const char* text_of(finding what) {
    switch (what) {
        case finding::leads_out:
            return "a \"..\" in its name would lead out of the output folder";
        case finding::only_dots_and_blanks:
            return "a part of its name is only dots and blanks, which Windows reads as \"..\"";
        case finding::drive_or_stream:
            return "a ':' in its name names a drive or a stream on Windows";
        case finding::device_name:
            return "a part of its name is a Windows device name";
        case finding::not_exact_text:
            return "a part of its name is not exact text in the code page";
        case finding::not_own_spelling:
            return "a part of its name is not the code page's own spelling of its text";
        case finding::data_past_end:
            return "its data runs past the end of the archive";
        case finding::directory_cut_short:
            return "the directory runs past the end of the archive";
        case finding::directory_unreadable:
            return "the directory cannot be read there";
        case finding::output_folder_not_made:
            // The only text with a %s, and text_of on a finding passes the output folder's name
            // for it alone.
            return "Windows cannot create the output folder \"%s\"";
        case finding::file_where_folder_needed:
            // This %u, like the other two below, is filled with the finding's other_entry.
            return "the file of entry %u stands where a folder is needed";
        case finding::folder_where_file_goes:
            return "a folder made by entry %u stands where its file goes";
        case finding::no_file_name:
            return "its name holds no file name: it is empty or ends in a separator or \".\"";
        case finding::cannot_be_created:
            return "Windows cannot create a name holding a control character or one of "
                   "<>\"|?*";
        case finding::trailing_dots_or_blanks:
            return "Windows drops the trailing dots or blanks of a part of its name";
        case finding::same_name_on_windows:
            return "on Windows the same name as entry %u";
    }
    return "";  // not reached: every finding has its case
}

// Every stored name passes through the console layer's conversion before a line prints it.
std::string shown(std::string_view name) { return console::shown_on_console(name); }

std::string text_of(const entry_finding& found) {
    // snprintf cuts a longer text to the 192 bytes instead of writing past them; of these texts,
    // only one holding a long folder name can reach that length.
    char text[192];
    if (found.what == finding::output_folder_not_made) {
        std::snprintf(text, sizeof text, text_of(found.what), shown(found.name).c_str());
    } else {
        // A text without %u leaves the extra argument unused, which printf-style calls allow.
        std::snprintf(text, sizeof text, text_of(found.what), found.other_entry);
    }
    return text;
}

// The %llu formats need exactly unsigned long long, and std::uint64_t need not be that type, so
// every count passes through here.
unsigned long long wide(std::uint64_t value) { return value; }

template <typename line>
void say_more(const first_lines<line>& lines) {
    // With a count of 25 and 10 lines shown, this prints "... and 15 more"; nothing is printed
    // when all were shown.
    if (lines.count > lines.shown.size())
        console::say(listing.more, wide(lines.count - lines.shown.size()));
}

}  // namespace

// Passed through "%s" so the text itself is never read as a format.
void say_column_heads() { console::say("%s", listing.column_heads); }

void say_entry(std::uint32_t number, const pod::pod_entry& entry) {
    // Offset and size as the directory entry stores them, the name at the line's end.
    console::say(listing.entry, number, entry.offset, entry.size,
                 shown(pod::name_of(entry)).c_str());
}

void say_end_of_listing() { console::say("%s", listing.end_of_listing); }

void say_directory_cut_short(std::uint32_t inside, std::uint32_t file_count) {
    // The count of entries inside the archive comes first, then the directory's full count.
    console::say(listing.directory_cut_short, inside, file_count);
}

void say_data_past_the_end(const first_lines<entry_finding>& entries) {
    // Nothing is printed when no entry's data runs past the end, not even the heading.
    if (entries.count == 0) return;
    console::say(listing.data_past_the_end, wide(entries.count));
    // Only the first findings kept get a line; say_more counts the rest.
    for (const entry_finding& found : entries.shown) {
        console::say(listing.named_entry, found.entry, shown(found.name).c_str());
    }
    say_more(entries);
}

void say_notes(const unpacking_forecast& forecast, std::uint64_t entries_sharing_data) {
    // Like the damage sections, each note section is printed only when its count is above zero.
    if (forecast.replaced.count > 0) {
        console::say(listing.replaced, wide(forecast.replaced.count));
        for (const replaced_name& name : forecast.replaced.shown) {
            console::say(listing.replacement, name.entry, shown(name.name).c_str(),
                         name.earlier_entry);
        }
        say_more(forecast.replaced);
    }
    // Shared data is told as a count only, with no lines for the entries.
    if (entries_sharing_data > 0) console::say(listing.sharing_data, wide(entries_sharing_data));
    if (forecast.only_some_systems.count > 0) {
        console::say(listing.only_some_systems, wide(forecast.only_some_systems.count));
        for (const entry_finding& found : forecast.only_some_systems.shown) {
            console::say(listing.noted_entry, found.entry, shown(found.name).c_str(),
                         text_of(found).c_str());
        }
        say_more(forecast.only_some_systems);
    }
    // Always printed, even when every note above was empty.
    console::say(listing.bytes_written, wide(forecast.bytes_written),
                 wide(forecast.archive_length));
}

exit_status say_verdict(const unpacking_forecast& forecast, std::uint32_t file_count) {
    // Without a stop the status is success, whatever the notes said.
    if (!forecast.stop) {
        console::say(listing.all_written, forecast.entries_written, file_count);
        return exit_status::success;
    }
    const entry_finding& stop = *forecast.stop;
    const exit_status status = forecast.stop_status;
    // The verdict line shows the status's number, the same value the function returns.
    const int code = static_cast<int>(status);
    // Entry number 0 marks a stop with no entry behind it, so the line gives no counts.
    if (stop.entry == 0) {
        console::say(listing.stops_before_entries, text_of(stop).c_str(), code);
    } else if (stop.what == finding::directory_unreadable) {
        console::say(listing.stops_at_unread_entry, forecast.entries_written, file_count,
                     stop.entry, text_of(stop).c_str(), code);
    } else {
        // Any other stop names its entry, shown the same way as on its listing line.
        console::say(listing.stops_at_entry, forecast.entries_written, file_count, stop.entry,
                     shown(stop.name).c_str(), text_of(stop).c_str(), code);
    }
    return status;
}

}  // namespace lister
