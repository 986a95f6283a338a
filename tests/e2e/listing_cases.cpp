// The lister's runs: the listing, what it finds damaged, what unpacking would do and the status
// it would end with, on every platform's rules. No row creates anything: the harness checks
// that every run leaves the tree as it found it.
#include "cli_case.h"
#include "expected_frame.h"
#include "expected_lister_output.h"

namespace {

namespace lister = expected_lister;
using lister::row;
using pod_writer::entry;

// A name as the console shows it: control bytes as '?' (the names here hold no C1 codes).
std::string shown(std::string_view name) {
    // Works on a copy, so the caller's name stays as the archive stores it; the result is the form
    // that the expected rows and notes use.
    std::string text(name);
    // The cast matters where char is signed: there, bytes from 0x80 up would compare below 0x20
    // and become '?', yet the code page 932 and UTF-8 rows expect them unchanged. So "bel\x07"
    // becomes "bel?", the name that the POSIX note for entry 6 expects.
    for (char& c : text) c = static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return text;
}

// The rows of an archive as pod_writer::build lays it out: each entry's data behind the
// directory in entry order, unless the entry points elsewhere.
std::vector<row> rows_of(const std::vector<entry>& entries) {
    std::vector<row> rows;
    // Data starts right behind the directory, whose length grows with the number of entries;
    // behind_five below is this value for five entries.
    std::uint32_t next = pod_writer::first_data_offset(entries.size());
    for (const entry& e : entries) {
        const auto size = static_cast<std::uint32_t>(e.data.size());
        // An entry's own offset or size, where given, stands in the row as it is, even past the
        // end of the file.
        rows.push_back({e.offset.value_or(next), e.size.value_or(size), shown(e.name)});
        // Only entries laid out in sequence move the running offset, by the bytes they really
        // carry. In shared_and_overlapping_data, A.BIN takes behind_five with 10 bytes; PART.BIN,
        // SAME.BIN and HEAD.BIN point elsewhere, so EMPTY.BIN gets behind_five + 10 with size 0.
        if (!e.offset) next += size;
    }
    return rows;
}

// What follows the listing: the findings, the bytes unpacking writes, the verdict.
struct after_listing {
    // Text printed between the listing and the byte line; empty where the archive shows nothing to
    // report.
    std::string findings;
    // Bytes the unpacking would write, set against the archive's size in the byte line; zero where
    // the run writes no data, as in empty_name.
    std::uint64_t bytes = 0;
    std::string verdict;
};

// Takes the archive, its header's file count and the rows apart, for archives whose count does not
// match what was built: directory_cut_short claims five files but holds two entries. The output is
// expected in this order: summary, listing, findings, byte line, verdict.
cli_case listed(std::string label, std::string archive, std::uint32_t file_count,
                const std::vector<row>& rows, const after_listing& after, int status) {
    return {.label = std::move(label),
            .arguments = {"x.pod"},
            .inputs = {{"x.pod", archive}},
            .output = after_summary("demo", file_count) + lister::listing(rows) + after.findings +
                      lister::bytes_written(after.bytes, archive.size()) + after.verdict,
            .status = status,
            .runs = program::lister};
}

// Archive, count and rows all come from the same entries, so they cannot disagree.
cli_case listed(std::string label, const std::vector<entry>& entries, const after_listing& after,
                int status, runs_on platforms = runs_on::both, run_conditions conditions = {}) {
    cli_case c =
        listed(std::move(label), archive_of(entries), static_cast<std::uint32_t>(entries.size()),
               rows_of(entries), after, status);
    c.platforms = platforms;
    c.conditions = std::move(conditions);
    return c;
}

// For runs with no listing to foresee. Inputs default to none, so the path in missing_archive
// names no file.
cli_case refused(std::string label, std::vector<std::string> arguments, std::string output,
                 int status, std::map<std::string, std::string> inputs = {}) {
    return {.label = std::move(label),
            .arguments = std::move(arguments),
            .inputs = std::move(inputs),
            .output = std::move(output),
            .status = status,
            .runs = program::lister};
}

// Data of 4 + 1 + 3 bytes: the 8 bytes that a_sound_archive expects written.
const std::vector<entry> sound = {
    {"ART\\SHIP.RAW", "ship"}, {"ART\\ICONS\\A.RAW", "a"}, {"top file.txt", "abc"}};

// Each entry holds one byte, so 25 of them write 25 bytes and give 24 replacements, each entry
// from the second on replacing the one before.
std::vector<entry> same_name_times(int count) {
    return std::vector<entry>(static_cast<std::size_t>(count), entry{"SAME", "d"});
}

// Of the 24 replacements, only entries 2 to 21 are listed, each against the entry before; then one
// line covers the 4 left, entries 22 to 25.
std::string twenty_of_24_replacements() {
    std::string text = lister::replaced(24);
    for (std::uint32_t n = 2; n <= 21; ++n) text += lister::replacement(n, "SAME", n - 1);
    return text + lister::more(4);
}

const std::uint32_t behind_five = pod_writer::first_data_offset(5);

// The header claims five files while two entries are written, so the directory ends before the
// count is reached; its rows are given by hand.
std::string with_count_5 =
    pod_writer::build({.comment = "demo", .entries = {{"a", "x"}, {"b", "y"}}, .file_count = 5});
// Cut 20 bytes past where a one-entry directory would end, so only "a" is read whole. Its data
// lies behind a three-entry directory, past the cut, hence the added data_past_the_end finding.
std::string cut_in_an_entry =
    pod_writer::build({.comment = "demo",
                       .entries = {{"a", "x"}, {"b", "y"}, {"c", "z"}},
                       .truncate_to = pod_writer::first_data_offset(1) + 20});

// In names_given_twice, 5 + 1 + 3 + 2 = 11 bytes are written, and entries 3 and 4 replace entries
// 1 and 2. In data_past_the_end, "wrap" would end at 0xfffffff0 + 0x20, past 2^32, which wraps to
// 0x10 in 32-bit arithmetic; it must still be found past the end. Only "ok" is written, and the
// run stops at entry 2 of 3 with status 5.
const cli_case listing_cases[] = {
    listed("a_sound_archive", sound, {.bytes = 8, .verdict = lister::all_written(3)}, 0),
    listed("names_given_twice", {{"SAME", "first"}, {"x", "1"}, {"SAME", "2nd"}, {"x", "22"}},
           {.findings = lister::replaced(2) + lister::replacement(3, "SAME", 1) +
                        lister::replacement(4, "x", 2),
            .bytes = 11,
            .verdict = lister::all_written(4)},
           0),
    listed(
        "a_long_list_shows_its_first_twenty", same_name_times(25),
        {.findings = twenty_of_24_replacements(), .bytes = 25, .verdict = lister::all_written(25)},
        0),
    listed("shared_and_overlapping_data",
           {{"A.BIN", "0123456789"},
            {"PART.BIN", "", behind_five + 3, 4},
            {"SAME.BIN", "", behind_five, 10},
            {"EMPTY.BIN", ""},
            {"HEAD.BIN", "", 4, 4}},
           {.findings = lister::sharing_data(3), .bytes = 28, .verdict = lister::all_written(5)},
           0),
    listed("data_past_the_end",
           {{"ok", "1"}, {"far", "", 1000, 5}, {"wrap", "", 0xfffffff0u, 0x20}},
           {.findings = lister::data_past_the_end(2) + lister::named_entry(2, "far") +
                        lister::named_entry(3, "wrap"),
            .bytes = 1,
            .verdict = lister::stops_at(1, 3, 2, "far", lister::data_past_end, 5)},
           5),
    listed("directory_cut_short", with_count_5, 5,
           {{pod_writer::first_data_offset(2), 1, "a"},
            {pod_writer::first_data_offset(2) + 1, 1, "b"}},
           {.findings = lister::directory_cut_short(2, 5),
            .verdict = lister::stops_before_entries(lister::directory_past_end, 5)},
           5),
    listed("directory_cut_in_an_entry", cut_in_an_entry, 3,
           {{pod_writer::first_data_offset(3), 1, "a"}},
           {.findings = lister::directory_cut_short(1, 3) + lister::data_past_the_end(1) +
                        lister::named_entry(1, "a"),
            .verdict = lister::stops_before_entries(lister::directory_past_end, 5)},
           5),
    listed("dot_dot", {{"ok", "1"}, {"..\\evil.txt", "x"}, {"after", "2"}},
           {.bytes = 1, .verdict = lister::stops_at(1, 3, 2, "..\\evil.txt", lister::leads_out, 6)},
           6),
    listed("file_where_a_folder_is_needed", {{"A", "file"}, {"A\\B", "x"}},
           {.bytes = 4,
            .verdict = lister::stops_at(1, 2, 2, "A\\B", lister::file_where_folder_needed(1), 4)},
           4),
    listed("folder_where_the_file_goes", {{"A\\B", "x"}, {"A", "file"}},
           {.bytes = 1,
            .verdict = lister::stops_at(1, 2, 2, "A", lister::folder_where_file_goes(1), 4)},
           4),
    listed("empty_name", {{"", "x"}},
           {.verdict = lister::stops_at(0, 1, 1, "", lister::no_file_name, 4)}, 4),
    listed("name_ending_in_a_separator", {{"ok", "1"}, {"DIR\\", "2"}},
           {.bytes = 1, .verdict = lister::stops_at(1, 2, 2, "DIR\\", lister::no_file_name, 4)}, 4),
};
INSTANTIATE_TEST_SUITE_P(listing, cli, testing::ValuesIn(listing_cases), name_of_case);

// Statuses here: 1 for the argument count, 2 for the extension, 3 for an archive that cannot be
// opened, 5 for a header given as its first 83 bytes only. The closed-pipe row expects no output;
// its "far" entry still gives status 5.
const cli_case refused_cases[] = {
    refused("no_argument", {}, lister::usage + expected::invalid_parameters, 1),
    refused("two_arguments", {"a.pod", "b.pod"}, lister::usage + expected::invalid_parameters, 1,
            {{"a.pod", archive_of(sound)}, {"b.pod", archive_of(sound)}}),
    refused("other_extension", {"x.pod.bak"}, expected_frame::blank_line + expected::invalid_path,
            2, {{"x.pod.bak", archive_of(sound)}}),
    refused("missing_archive", {"missing.pod"}, expected_frame::blank_line + expected::cannot_open,
            3),
    refused("header_one_byte_short", {"h.pod"}, expected_frame::blank_line + expected::damaged, 5,
            {{"h.pod", pod_writer::encode_header(0, "c").substr(0, 83)}}),
    // Standard output is only a view: the status is the forecast's however the output fares.
    {.label = "output_on_a_closed_pipe",
     .arguments = {"x.pod"},
     .inputs = {{"x.pod", archive_of({{"ok", "1"}, {"far", "", 1000, 5}})}},
     .status = 5,
     .conditions = {.output = output_to::closed_pipe},
     .runs = program::lister},
};
INSTANTIATE_TEST_SUITE_P(listing_refused, cli, testing::ValuesIn(refused_cases), name_of_case);

// ---- names one platform takes otherwise than the other ----

const cli_case platform_cases[] = {
    // On POSIX every byte but '/' may stand in a name: what Windows would refuse or take as
    // another name is only noted.
    listed("names_windows_takes_otherwise_are_noted_on_posix",
           {{"NUL.RAW", "n"},
            {"a.txt", "1"},
            {"A.TXT", "2"},
            {"t.", "t"},
            {"q?", "q"},
            {"bel\x07", "b"}},
           {.findings = lister::only_some_systems(5) +
                        lister::noted_entry(1, "NUL.RAW", lister::device_name) +
                        lister::noted_entry(3, "A.TXT", lister::same_name_on_windows(2)) +
                        lister::noted_entry(4, "t.", lister::trailing_dots_or_blanks) +
                        lister::noted_entry(5, "q?", lister::cannot_be_created) +
                        lister::noted_entry(6, "bel?", lister::cannot_be_created),
            .bytes = 6,
            .verdict = lister::all_written(6)},
           0, runs_on::posix_only),
    listed("letter_case_names_one_file_on_windows", {{"a.txt", "1"}, {"A.TXT", "22"}},
           {.findings = lister::replaced(1) + lister::replacement(2, "A.TXT", 1),
            .bytes = 3,
            .verdict = lister::all_written(2)},
           0, runs_on::windows_only),
    listed("a_file_where_a_folder_of_another_case_is_needed_on_windows",
           {{"A", "f"}, {"a\\b", "x"}},
           {.bytes = 1,
            .verdict = lister::stops_at(1, 2, 2, "a\\b", lister::file_where_folder_needed(1), 4)},
           4, runs_on::windows_only),
    listed("trailing_dots_are_dropped_on_windows", {{"t.", "1"}, {"t", "2"}},
           {.findings = lister::replaced(1) + lister::replacement(2, "t", 1) +
                        lister::only_some_systems(1) +
                        lister::noted_entry(1, "t.", lister::trailing_dots_or_blanks),
            .bytes = 2,
            .verdict = lister::all_written(2)},
           0, runs_on::windows_only),
    listed("device_name_on_windows", {{"ok", "1"}, {"NUL.RAW", "n"}},
           {.bytes = 1, .verdict = lister::stops_at(1, 2, 2, "NUL.RAW", lister::device_name, 6)}, 6,
           runs_on::windows_only),
    listed("drive_on_windows", {{"C:\\evil.txt", "x"}},
           {.verdict = lister::stops_at(0, 1, 1, "C:\\evil.txt", lister::drive_or_stream, 6)}, 6,
           runs_on::windows_only),
    listed("dots_and_blanks_on_windows", {{"... \\f", "x"}},
           {.verdict = lister::stops_at(0, 1, 1, "... \\f", lister::only_dots_and_blanks, 6)}, 6,
           runs_on::windows_only),
    listed(
        "a_wildcard_on_windows", {{"ok", "1"}, {"a\\q?", "x"}},
        {.bytes = 1, .verdict = lister::stops_at(1, 2, 2, "a\\q?", lister::cannot_be_created, 4)},
        4, runs_on::windows_only),
    listed("a_control_byte_on_windows", {{"BEL\x07.TXT", "b"}},
           {.verdict = lister::stops_at(0, 1, 1, "BEL?.TXT", lister::cannot_be_created, 4)}, 4,
           runs_on::windows_only),
    // Wine takes code page 932 from a Japanese locale; the UTF-8 one comes from the test build's
    // manifest (see code_page_cases.cpp).
    listed(
        "a_lead_byte_behind_dot_dot_under_code_page_932", {{"ok", "1"}, {"..\x81\\x", "lost"}},
        {.bytes = 1, .verdict = lister::stops_at(1, 2, 2, "..\x81\\x", lister::not_exact_text, 6)},
        6, runs_on::windows_only, {.environment = {{"LC_ALL", "ja_JP.UTF-8"}}}),
    // Two spellings of one character in code page 932 (see code_page_cases.cpp): only the one
    // Windows writes is safe.
    listed(
        "a_name_in_nec_row_13_spelling_under_code_page_932", {{"ok", "1"}, {"\x87\x9c", "lost"}},
        {.bytes = 1, .verdict = lister::stops_at(1, 2, 2, "\x87\x9c", lister::not_own_spelling, 6)},
        6, runs_on::windows_only, {.environment = {{"LC_ALL", "ja_JP.UTF-8"}}}),
    listed("a_folder_in_nec_selected_ibm_spelling_under_code_page_932",
           {{"ok", "1"}, {"\xee\xef\\f", "lost"}},
           {.bytes = 1,
            .verdict = lister::stops_at(1, 2, 2, "\xee\xef\\f", lister::not_own_spelling, 6)},
           6, runs_on::windows_only, {.environment = {{"LC_ALL", "ja_JP.UTF-8"}}}),
    listed("letter_case_beyond_ascii_under_the_utf8_code_page",
           {{"caf\xc3\xa9.txt", "c"}, {"CAF\xc3\x89.TXT", "C"}},
           {.findings = lister::replaced(1) + lister::replacement(2, "CAF\xc3\x89.TXT", 1),
            .bytes = 2,
            .verdict = lister::all_written(2)},
           0, runs_on::windows_only,
           {.environment = {{"LC_ALL", "C.UTF-8"}}, .utf8_code_page = true}),
};
// The POSIX row writes all six entries and only notes them. On Windows, "A.TXT" replaces "a.txt",
// while NUL.RAW and "q?" stop the run with statuses 6 and 4.
INSTANTIATE_TEST_SUITE_P(listing_platforms, cli, testing::ValuesIn(platform_cases), name_of_case);

}  // namespace
