// The lister's model of unpacking: its tree of names, its count of shared data, and the
// forecast over chosen entries, under POSIX rules and under Windows' (read through code page
// 1252, letter case folded), checked against what the unpacker does on each.
#include <gtest/gtest.h>

#include <cstdio>

#include "code_page_readers.h"
#include "lister/data_runs.h"
#include "lister/unpacking_forecast.h"

namespace {

using lister::finding;

// One case of shared data: runs given as offset and size, and how many of the runs hold at least
// one byte that another run also holds. Each run is counted once, however many others it meets, so
// two copies of one run give 2.
struct runs_case {
    const char* label;
    std::vector<lister::data_run> runs;
    std::uint64_t sharing;
};

// A run that ends where another begins shares no byte: {0,10} ends at 10 and {10,5} starts there.
// A zero-size run holds nothing, even at offset 4 inside {4,4}. In the last case the first run
// ends at 0xfffffff0 + 0x10 = 2^32, one past the largest 32-bit value, and still shares its last
// byte with {0xffffffff,1}.
const runs_case runs_cases[] = {
    {"apart_and_adjacent", {{10, 5}, {0, 10}, {15, 1}}, 0},
    {"the_same_run_twice", {{4, 4}, {100, 1}, {4, 4}}, 2},
    {"empty_runs_hold_nothing", {{4, 0}, {4, 4}, {5, 0}}, 0},
    {"one_inside_another", {{0, 100}, {50, 1}, {200, 1}}, 2},
    // The first overlaps only the third, after a run that reaches further than it.
    {"an_overlap_behind_a_longer_run", {{0, 10}, {1, 100}, {2, 1}}, 3},
    {"a_chain", {{0, 10}, {9, 10}, {18, 10}, {40, 2}}, 3},
    {"at_the_32_bit_end", {{0xfffffff0u, 0x10}, {0xffffffffu, 1}}, 2},
};

// Runs go in one at a time through add_run, in the listed order, so the count must not depend on
// runs arriving sorted.
TEST(data_runs, counts_every_run_that_shares_a_byte) {
    for (const runs_case& c : runs_cases) {
        std::vector<lister::data_run> runs;
        for (const lister::data_run& run : c.runs) lister::add_run(runs, run.offset, run.size);
        EXPECT_EQ(lister::runs_sharing_bytes(runs), c.sharing) << c.label;
    }
}

// A POSIX style with no code-page reader. The Windows styles read stored names through the 1252
// and 932 readers from the test helpers.
const platform::path_style posix = {"/", '/', false, false, nullptr, nullptr};
const platform::path_style windows = code_page::windows_style(&code_page::read_1252);
const platform::path_style windows_932 = code_page::windows_style(&code_page::read_932);

// An entry whose data lies inside an archive of archive_length bytes, unless it is far; sizes
// differ with the name, so the bytes counted tell which entries were.
constexpr std::uint64_t archive_length = 1000;
// A name with this prefix gets offset 998, so its data runs past the 1000-byte archive. For
// example, "far:A\\B" becomes "A\\B" with size 6, ending at 1004. Other entries sit at offset 84.
constexpr std::string_view far_prefix = "far:";

// The size is the stored name's length plus 3, so "b\\c" is 6 bytes and "a" is 4. This lets the
// test work out bytes_written from the names alone.
pod::pod_entry entry_named(std::string_view name) {
    pod::pod_entry entry;
    const bool far = name.starts_with(far_prefix);
    EXPECT_TRUE(pod::set_name(entry, far ? name.substr(far_prefix.size()) : name));
    entry.offset = far ? 998 : 84;
    entry.size = static_cast<std::uint32_t>(pod::name_of(entry).size()) + 3;
    return entry;
}

// One expected finding. Entries are numbered from 1. other_entry is the earlier entry involved, or
// 0 when there is none. The defaulted == compares all three fields.
struct noted {
    std::uint32_t entry;
    finding what;
    std::uint32_t other_entry = 0;
    bool operator==(const noted&) const = default;
};

// written is how many names, counted from the first, the unpacker writes before any stop. The test
// sums the sizes of exactly those names, so no entry after the stop may be counted.
struct forecast_case {
    const char* label;
    const platform::path_style* style;
    std::vector<std::string> names;  // "far:" first: data past the archive's end
    std::uint32_t written;
    std::optional<noted> stop;
    std::vector<noted> replaced;  // what: unused
    std::vector<noted> only_some_systems;
};

// Each later "SAME" replaces entry 1, shown as {3, {}, 1}, yet all three entries are still
// written. "far:..\\x" is both outside the folder and past the archive's end, and the stop reports
// leads_out, so name rules are judged before the data's bounds. On POSIX a folder differing only
// in letter case draws a same_name_on_windows note and no replacement. Under 1252 the same names
// replace each other instead.
const forecast_case forecast_cases[] = {
    {"plain_and_nested", &posix, {"a", "b\\c", "b/d", ".\\b\\\\e"}, 4},
    {"a_name_twice", &posix, {"SAME", "x", "SAME"}, 3, {}, {{3, {}, 1}}},
    {"file_then_a_folder_of_its_name",
     &posix,
     {"A", "A\\B"},
     1,
     noted{2, finding::file_where_folder_needed, 1}},
    {"folder_then_a_file_of_its_name",
     &posix,
     {"A\\B", "A"},
     1,
     noted{2, finding::folder_where_file_goes, 1}},
    {"empty_name", &posix, {""}, 0, noted{1, finding::no_file_name}},
    {"name_ending_in_a_separator", &posix, {"ok", "DIR\\"}, 1, noted{2, finding::no_file_name}},
    {"name_ending_in_a_dot", &posix, {"a\\."}, 0, noted{1, finding::no_file_name}},
    {"dot_dot", &posix, {"ok", "a\\..\\x", "never"}, 1, noted{2, finding::leads_out}},
    {"name_rules_before_the_data", &posix, {"far:..\\x"}, 0, noted{1, finding::leads_out}},
    {"data_before_the_disk", &posix, {"A", "far:A\\B"}, 1, noted{2, finding::data_past_end}},
    {"names_windows_refuses_or_renames_on_posix",
     &posix,
     {"NUL.RAW", "q?", "t.", "a:b", "... \\x", "ok"},
     6,
     {},
     {},
     {{1, finding::device_name},
      {2, finding::cannot_be_created},
      {3, finding::trailing_dots_or_blanks},
      {4, finding::drive_or_stream},
      {5, finding::only_dots_and_blanks}}},
    {"letter_case_on_posix",
     &posix,
     {"a.txt", "A.TXT", "d\\x", "D\\y", "a.txt", "\xe9", "\xc9"},
     7,
     {},
     {{5, {}, 1}},
     {{2, finding::same_name_on_windows, 1}, {4, finding::same_name_on_windows, 3}}},
    {"letter_case_on_windows",
     &windows,
     {"a.txt", "A.TXT", "\xe9", "\xc9"},
     4,
     {},
     {{2, {}, 1}, {4, {}, 3}}},
    {"trailing_dots_and_blanks_on_windows",
     &windows,
     {"t.", "t", "dir \\f", "DIR\\g"},
     4,
     {},
     {{2, {}, 1}},
     {{1, finding::trailing_dots_or_blanks}, {3, finding::trailing_dots_or_blanks}}},
    {"file_then_a_folder_in_other_case_on_windows",
     &windows,
     {"A", "a\\B"},
     1,
     noted{2, finding::file_where_folder_needed, 1}},
    {"folder_then_a_file_in_other_case_on_windows",
     &windows,
     {"A.\\B", "a"},
     1,
     noted{2, finding::folder_where_file_goes, 1},
     {},
     {{1, finding::trailing_dots_or_blanks}}},
    {"a_wildcard_on_windows",
     &windows,
     {"ok", "a\\q?\\c"},
     1,
     noted{2, finding::cannot_be_created}},
    {"a_control_character_on_windows",
     &windows,
     {"bel\x07"},
     0,
     noted{1, finding::cannot_be_created}},
    {"a_device_on_windows", &windows, {"ok", "x\\com1.txt"}, 1, noted{2, finding::device_name}},
    {"a_stream_on_windows", &windows, {"f:s"}, 0, noted{1, finding::drive_or_stream}},
    {"dots_on_windows", &windows, {"..."}, 0, noted{1, finding::only_dots_and_blanks}},
    {"a_lead_byte_alone_under_932",
     &windows_932,
     {"..\x81\\x"},
     0,
     noted{1, finding::not_exact_text}},
};

// Only the shown lines are compared, not replaced.count. what stays default, which matches the
// unused field in the cases.
std::vector<noted> replaced_of(const lister::unpacking_forecast& forecast) {
    std::vector<noted> all;
    for (const auto& r : forecast.replaced.shown) all.push_back({r.entry, {}, r.earlier_entry});
    return all;
}

// The same conversion as replaced_of, for notes about names that behave differently on other
// systems.
std::vector<noted> notes_of(const lister::unpacking_forecast& forecast) {
    std::vector<noted> all;
    for (const auto& n : forecast.only_some_systems.shown) {
        all.push_back({n.entry, n.what, n.other_entry});
    }
    return all;
}

class forecast : public testing::TestWithParam<forecast_case> {};

// Only the length is set. The forecast checks each entry's data end against it.
pod::pod_archive archive_of(std::uint64_t length) {
    pod::pod_archive archive;
    archive.length = length;
    return archive;
}

// Each name is forecast in order as entry n + 1, matching the numbering in noted.
TEST_P(forecast, stops_where_the_unpacker_does_and_notes_what_it_would_meet) {
    const forecast_case& c = GetParam();
    lister::unpacking_forecast made(*c.style);
    const pod::pod_archive archive = archive_of(archive_length);
    for (std::uint32_t n = 0; n < c.names.size(); ++n) {
        lister::forecast_entry(made, archive, entry_named(c.names[n]), n + 1);
    }
    EXPECT_EQ(made.entries_written, c.written);
    std::uint64_t bytes = 0;
    for (std::uint32_t n = 0; n < c.written; ++n) bytes += entry_named(c.names[n]).size;
    EXPECT_EQ(made.bytes_written, bytes);
    ASSERT_EQ(made.stop.has_value(), c.stop.has_value());
    if (c.stop) {
        EXPECT_EQ((noted{made.stop->entry, made.stop->what, made.stop->other_entry}), *c.stop);
        // The stop's name is the stored name, so the 4 characters of "far:" are cut off before
        // comparing.
        EXPECT_EQ(made.stop->name, c.names[c.stop->entry - 1].substr(
                                       c.names[c.stop->entry - 1].starts_with(far_prefix) ? 4 : 0));
    }
    EXPECT_EQ(replaced_of(made), c.replaced);
    EXPECT_EQ(notes_of(made), c.only_some_systems);
}

// Each label becomes the test's name, so labels must be unique and valid gtest names.
INSTANTIATE_TEST_SUITE_P(cases, forecast, testing::ValuesIn(forecast_cases),
                         [](const auto& info) { return std::string(info.param.label); });

// The output folders go through the plan's own folder step, under the platform's rules.
struct output_folder_case {
    const char* label;
    const platform::path_style* style;
    const char* archive_path;
    // This is the folder name as the stop reports it, built from "data\\" and the archive's base
    // name.
    std::optional<std::string> not_made;  // the output folder unpacking cannot make
};

// On POSIX, "aux" is an ordinary name, so no stop is expected. A bare ".pod" with no base name
// does not stop either.
const output_folder_case output_folder_cases[] = {
    {"plain", &windows, "game.pod", {}},
    {"no_base_name", &windows, ".pod", {}},
    {"a_device_name", &windows, "aux.pod", "data\\aux"},
    {"a_device_name_before_a_dot", &windows, "NUL.x.pod", "data\\NUL"},
    {"one_blank", &windows, " .pod", "data\\ "},
    {"a_device_name_on_posix", &posix, "aux.pod", {}},
};

// forecast_start judges the output folder with the same rules as an entry's folders. A stop found
// there carries entry 0, which no real entry uses.
TEST(forecast, foresees_the_output_folders_as_any_other_folder) {
    pod::pod_header header;
    const pod::pod_archive archive = archive_of(archive_length);
    for (const output_folder_case& c : output_folder_cases) {
        lister::unpacking_forecast made(*c.style);
        lister::forecast_start(made, archive, header, locate_archive(c.archive_path, *c.style));
        ASSERT_EQ(made.stop.has_value(), c.not_made.has_value()) << c.label;
        if (!c.not_made) continue;
        EXPECT_EQ(made.stop->what, finding::output_folder_not_made) << c.label;
        EXPECT_EQ(made.stop->entry, 0u) << c.label;
        EXPECT_EQ(made.stop->name, *c.not_made) << c.label;
        EXPECT_EQ(made.stop_status, extraction::exit_status::cannot_write_output) << c.label;
    }
}

// A header claiming 1000 entries in a 1000-byte archive puts the directory past the end.
// forecast_start stops at once, and the forecast_entry call after it writes nothing.
TEST(forecast, a_directory_past_the_end_stops_it_before_any_entry) {
    lister::unpacking_forecast made(posix);
    pod::pod_header header;
    header.file_count = 1000;
    const pod::pod_archive archive = archive_of(archive_length);
    lister::forecast_start(made, archive, header, locate_archive("game.pod", posix));
    lister::forecast_entry(made, archive, entry_named("a"), 1);
    EXPECT_EQ(made.entries_written, 0u);
    ASSERT_TRUE(made.stop);
    EXPECT_EQ(made.stop->what, finding::directory_cut_short);
    EXPECT_EQ(made.stop_status, extraction::exit_status::damaged_input);
}

// Each "a" replaces the one before: 999,999 replacements are counted, but only most_lines_shown of
// them are kept as lines, and the tree holds a single node. All million runs are {84,4}, so every
// one shares bytes.
TEST(forecast, a_million_duplicates_keep_twenty_lines) {
    lister::unpacking_forecast made(posix);
    const pod::pod_archive archive = archive_of(archive_length);
    for (std::uint32_t n = 1; n <= 1'000'000; ++n)
        lister::forecast_entry(made, archive, entry_named("a"), n);
    EXPECT_EQ(made.replaced.count, 999'999u);
    EXPECT_EQ(made.replaced.shown.size(), lister::most_lines_shown);
    EXPECT_EQ(made.model.tree().nodes.size(), 1u);
    EXPECT_EQ(lister::runs_sharing_bytes(made.runs), 1'000'000u);
}

}  // namespace
