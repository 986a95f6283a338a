/*
 * Turns the packer's failures and warnings into console lines and an exit status. Each failure
 * kind maps through a switch to an error format, an optional line naming the item, and a status.
 * Kinds about an item in the folder also map to a remedy, and each warning kind maps to a line and
 * a remedy. say_failure prints one error and returns its status. say_problems, say_remedies and
 * say_warnings list many items and then the remedies for their kinds. A remedy shared by several
 * kinds is printed once, found by comparing its pointer with those already printed.
 */
#include "dialogue.h"

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "version.h"

namespace cruncher {

// Every text the packer prints, in the order a run meets them.
constexpr console::program_texts texts = {
    .banner = {"+-----------------------------------------------------------------+\n",
               "| Zelmar game data cruncher, by the Zelmar_decruncher authors",
               "| MIT license - version " ZELMAR_VERSION " - released " ZELMAR_RELEASE_DATE},
    .usage = "usage: Zelmar_cruncher.exe pod_file_path folder_path [comment]\n\n",
    .blank_line = "\n",
    .comments = "Comments: %s\n",
    .files = "Files: %u\n\n",
    .progress = "\rCrunching file: %4u/%4u - %-40s",
    .all_done = "\n\nAll done.\n\n",
};

namespace {

// A failure's error line, the line that names an item when several cannot be stored (none for
// failures that are not about an item), and the status the run ends with. Both formats take
// the stored path and its length in bytes.
struct packer_failure_row {
    // A format that takes a subject is given the subject as the console shows it, then its length
    // in bytes, so a %s always comes before any %zu.
    const char* format;
    // Null for failures that name no item; say_problems skips those.
    const char* problem_line;
    // Kinds of one family share a status; for example, every name the archive cannot hold ends the
    // run with unstorable_name, 6.
    exit_status status;
};

// No default: a failure kind added without its texts and status does not compile.
constexpr packer_failure_row row_of(failure_text text) {
    using enum exit_status;
    switch (text) {
        case failure_text::invalid_parameters:
            return {"Error - invalid or missing parameters!\n\n", nullptr, invalid_parameters};
        case failure_text::comment_too_long:
            return {"Error - comment longer than 80 bytes!\n\n", nullptr, invalid_parameters};
        case failure_text::comment_not_in_code_page:
            return {"Error - comment not in the code page!\n\n", nullptr, invalid_parameters};
        case failure_text::invalid_path:
            return {"Error - invalid output path, only *.POD files supported!\n\n", nullptr,
                    invalid_path};
        case failure_text::archive_inside_folder:
            return {"Error - output file lies inside the input folder!\n\n", nullptr, invalid_path};
        case failure_text::cannot_open_folder:
            return {"Error - can't open input folder!\n\n", nullptr, cannot_read_input};
        case failure_text::cannot_read_folder:
            return {"Error - can't read input folder \"%s\"!\n\n", nullptr, cannot_read_input};
        case failure_text::cannot_read_file:
            return {"Error - can't read input file \"%s\"!\n\n", nullptr, cannot_read_input};
        case failure_text::cannot_write_output:
            return {"Error - can't write output file!\n\n", nullptr, cannot_write_output};
        case failure_text::output_file_replaced:
            return {"Error - output file replaced before it was put in place \"%s\"!\n\n", nullptr,
                    cannot_write_output};
        case failure_text::link_in_folder:
            return {"Error - link, not a regular file \"%s\"!\n\n",
                    "Can't store \"%s\": a link, not a regular file\n", not_a_file};
        case failure_text::pipe_in_folder:
            return {"Error - pipe, not a regular file \"%s\"!\n\n",
                    "Can't store \"%s\": a pipe, not a regular file\n", not_a_file};
        case failure_text::socket_in_folder:
            return {"Error - socket, not a regular file \"%s\"!\n\n",
                    "Can't store \"%s\": a socket, not a regular file\n", not_a_file};
        case failure_text::device_in_folder:
            return {"Error - device, not a regular file \"%s\"!\n\n",
                    "Can't store \"%s\": a device, not a regular file\n", not_a_file};
        case failure_text::mount_point_in_folder:
            return {"Error - mount point, not crossed \"%s\"!\n\n",
                    "Can't store \"%s\": a mount point, which the packer does not cross\n",
                    not_a_file};
        case failure_text::name_too_long:
            // Only this kind's formats read the length. A stored path of 40 bytes prints as "(40
            // bytes)", counted on the stored bytes, not on what the console shows.
            return {"Error - name longer than 32 bytes \"%s\" (%zu bytes)!\n\n",
                    "Can't store \"%s\": a name of %zu bytes, longer than 32\n", unstorable_name};
        case failure_text::backslash_in_name:
            return {"Error - backslash in a name \"%s\"!\n\n",
                    "Can't store \"%s\": a backslash in a name\n", unstorable_name};
        case failure_text::backslash_second_byte:
            return {"Error - character whose second byte is a backslash \"%s\"!\n\n",
                    "Can't store \"%s\": a character whose second byte the archive takes for a "
                    "separator\n",
                    unstorable_name};
        case failure_text::name_not_in_code_page:
            return {"Error - name not in the code page \"%s\"!\n\n",
                    "Can't store \"%s\": a name the code page cannot hold\n", unstorable_name};
        case failure_text::name_read_as_another:
            return {"Error - name Windows reads as another \"%s\"!\n\n",
                    "Can't store \"%s\": a name Windows reads as another\n", unstorable_name};
        case failure_text::name_windows_cannot_create:
            return {"Error - name Windows cannot create \"%s\"!\n\n",
                    "Can't store \"%s\": a name Windows cannot create\n", unstorable_name};
        case failure_text::too_many_files:
            // No subject: the count is the largest a 32-bit field holds, so the failure is about
            // the whole folder, not one item.
            return {"Error - more than 4294967295 files!\n\n", nullptr, too_large};
        case failure_text::file_too_large:
            return {"Error - file of 4 GiB or more \"%s\"!\n\n",
                    "Can't store \"%s\": a file of 4 GiB or more\n", too_large};
        case failure_text::archive_too_large:
            // The subject is the first file whose data would start past the limit, though the line
            // names no remedy for it.
            return {"Error - data would start past 4 GiB \"%s\"!\n\n", nullptr, too_large};
        case failure_text::folder_changed:
            return {"Error - input folder changed while packing \"%s\"!\n\n", nullptr,
                    input_changed};
        case failure_text::file_changed:
            return {"Error - input file changed while packing \"%s\"!\n\n", nullptr, input_changed};
        case failure_text::out_of_handles:
            return {"Error - too many open files, the system would open no more!\n\n", nullptr,
                    out_of_handles};
    }
    return {"", nullptr, invalid_parameters};  // not reached: every kind has its case
}

// Used by both say_problems and say_warnings; callers cast the count to unsigned long long to
// match %llu.
constexpr const char* more_problems_text = "... and %llu more\n";

// What the user can do about an item that cannot be stored; kinds with one remedy share its
// line. No default, as in row_of.
constexpr const char* remedy_of(failure_text text) {
    // Pipe, socket and device share one return, so they return the same pointer, and say_remedies
    // prints that line once when any mix of the three occurs.
    switch (text) {
        case failure_text::link_in_folder:
            return "A link: pack a copy that follows links (cp -rL folder copy), or move it out\n";
        case failure_text::pipe_in_folder:
        case failure_text::socket_in_folder:
        case failure_text::device_in_folder:
            return "A pipe, socket or device: move it out of the folder\n";
        case failure_text::mount_point_in_folder:
            return "A mount point: pack what it holds on its own, or copy it into the folder\n";
        case failure_text::name_too_long:
            return "A name longer than 32 bytes: shorten the names on its path\n";
        case failure_text::backslash_in_name:
            return "A name holding a backslash: rename it\n";
        case failure_text::backslash_second_byte:
            return "A character whose second byte is a backslash: rename it with other "
                   "characters\n";
        case failure_text::name_not_in_code_page:
            return "A name the code page cannot hold: rename it with characters of the code page\n";
        case failure_text::name_read_as_another:
            return "A name Windows reads as another: rename it\n";
        case failure_text::name_windows_cannot_create:
            return "A name Windows cannot create: rename it without control characters or "
                   "<>\"|?*\n";
        case failure_text::file_too_large:
            return "A file of 4 GiB or more: leave it out, the format cannot hold it\n";
        case failure_text::invalid_parameters:
        case failure_text::comment_too_long:
        case failure_text::comment_not_in_code_page:
        case failure_text::invalid_path:
        case failure_text::archive_inside_folder:
        case failure_text::cannot_open_folder:
        case failure_text::cannot_read_folder:
        case failure_text::cannot_read_file:
        case failure_text::cannot_write_output:
        case failure_text::too_many_files:
        case failure_text::archive_too_large:
        case failure_text::folder_changed:
        case failure_text::file_changed:
        case failure_text::output_file_replaced:
        case failure_text::out_of_handles:
            return nullptr;  // not about an item the user can fix in the folder
    }
    return nullptr;
}

// A warning's line, naming the stored path (and for a merge the earlier one), and what to do
// about its kind; kinds with one remedy share its line. No default, as in row_of.
struct packer_warning_row {
    // Has one %s for the stored path, and for windows_same_name a second for the earlier path the
    // item would merge with.
    const char* line;
    // Never null, unlike remedy_of, so say_warnings prints a remedy for every kind it is given.
    const char* remedy;
};

// One object shared by four warning kinds, so the pointer check in say_warnings prints it once for
// any mix of them.
constexpr const char* refused_on_windows =
    "A name Windows would refuse: if the archive is for Windows, rename it and pack again\n";

constexpr packer_warning_row warning_row_of(warning_text text) {
    switch (text) {
        case warning_text::windows_device_name:
            return {
                "Stored \"%s\", but unpacking on Windows would refuse it: a device name on "
                "its path\n",
                refused_on_windows};
        case warning_text::windows_drive_or_stream:
            return {
                "Stored \"%s\", but unpacking on Windows would refuse it: a ':' names a "
                "drive or a stream there\n",
                refused_on_windows};
        case warning_text::windows_only_dots_and_blanks:
            return {
                "Stored \"%s\", but unpacking on Windows would refuse it: a part of its name "
                "is only dots and blanks\n",
                refused_on_windows};
        case warning_text::windows_cannot_create:
            return {
                "Stored \"%s\", but unpacking on Windows would refuse it: a control "
                "character or one of <>\"|?*\n",
                refused_on_windows};
        case warning_text::windows_drops_trailing:
            return {
                "Stored \"%s\", but unpacking on Windows would drop trailing dots or blanks of "
                "its name\n",
                "A name with trailing dots or blanks: if the archive is for Windows, rename it "
                "and pack again\n"};
        // The only warning line that reads the second argument, warning::other.
        case warning_text::windows_same_name:
            return {
                "Stored \"%s\", but unpacking on Windows would merge it with \"%s\": names "
                "Windows does not tell apart\n",
                "Names Windows does not tell apart: if the archive is for Windows, rename one "
                "and pack again\n"};
    }
    return {"", nullptr};  // not reached: every kind has its case
}

}  // namespace

// The shown form of the subject fills %s, while %zu gets the size of the stored subject itself, so
// a name the console must alter still reports its true length.
exit_status say_failure(const failure& failed) {
    const packer_failure_row row = row_of(failed.text);
    // Every format gets both arguments, including those with no conversions.
    console::say(row.format, console::shown_on_console(failed.subject).c_str(),
                 failed.subject.size());
    return row.status;
}

void say_problems(std::span<const failure> named, std::uint64_t count) {
    // With fewer than two items, nothing is listed, since the error line that follows already
    // names the only one.
    if (count < 2) return;
    for (const failure& problem : named) {
        // Entries whose kind has no problem_line are skipped silently, but they still count in
        // named.size().
        if (const char* line = row_of(problem.text).problem_line) {
            console::say(line, console::shown_on_console(problem.subject).c_str(),
                         problem.subject.size());
        }
    }
    // named holds only the first items. For example, a count of 12 with 10 named prints "... and 2
    // more".
    if (count > named.size()) {
        console::say(more_problems_text, static_cast<unsigned long long>(count - named.size()));
    }
}

// kinds is a std::set, so remedies come out in the enum's order, not in the order the items were
// met.
void say_remedies(const std::set<failure_text>& kinds) {
    // Holds the remedy pointers already printed; there are few kinds, so a linear search suffices.
    std::vector<const char*> said;
    for (const failure_text kind : kinds) {
        const char* remedy = remedy_of(kind);
        // Kinds not fixable in the folder have a null remedy and print nothing.
        if (!remedy || std::find(said.begin(), said.end(), remedy) != said.end()) continue;
        console::say("%s", remedy);
        said.push_back(remedy);
    }
}

void say_warnings(std::span<const warning> named, std::uint64_t count,
                  const std::set<warning_text>& kinds) {
    // With no warnings nothing is printed, not even the closing blank line.
    if (count == 0) return;
    // Each warning's line is printed with its subject and its other path, both in their console
    // form.
    for (const warning& name : named) {
        console::say(warning_row_of(name.text).line,
                     console::shown_on_console(name.subject).c_str(),
                     console::shown_on_console(name.other).c_str());
    }
    // Warnings past those named are only counted, as in say_problems.
    if (count > named.size()) {
        console::say(more_problems_text, static_cast<unsigned long long>(count - named.size()));
    }
    // Every warning kind has a remedy, so no null check is needed; a remedy shared by several
    // kinds prints once.
    std::vector<const char*> said;
    for (const warning_text kind : kinds) {
        const char* remedy = warning_row_of(kind).remedy;
        if (std::find(said.begin(), said.end(), remedy) != said.end()) continue;
        console::say("%s", remedy);
        said.push_back(remedy);
    }
    // A blank line from the program's texts separates the warnings from whatever the run prints
    // next.
    console::say_blank_line(texts);
}

}  // namespace cruncher
