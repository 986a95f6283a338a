// The packer's warnings of stored names Windows would refuse or take as another: what they say
// of chosen entries (where a path meets an earlier one it decides which of them is told), and
// that they are the lister's notes on the same entries, entry for entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cruncher/windows_warnings.h"
#include "lister/unpacking_forecast.h"

namespace {

using cruncher::warning_text;

// The archive's entries: the names in byte order, as the layout leaves them.
cruncher::walked_files files_named(const std::vector<std::string>& names) {
    cruncher::walked_files files;
    for (const std::string& name : names) {
        cruncher::walked_file file;
        EXPECT_TRUE(pod::set_name(file.entry, name));
        files.push_back(file);
    }
    return files;
}

struct told {
    warning_text text;
    std::string subject;
    std::string other;
    bool operator==(const told&) const = default;
};

std::vector<told> told_of(const cruncher::windows_warnings& warnings) {
    std::vector<told> all;
    for (const auto& w : warnings.first) all.push_back({w.text, w.subject, w.other});
    return all;
}

struct warning_case {
    const char* label;
    std::vector<std::string> names;  // in byte order
    std::vector<told> warnings;
};

const warning_case warning_cases[] = {
    {"plain_names_and_shared_folders", {"a\\x", "a\\y", "a\\z\\1", "ab", "b"}, {}},
    {"each_name_windows_refuses",
     {"...\\f", "CON.txt", "q?.txt", "sub\\nul", "x:y"},
     {{warning_text::windows_only_dots_and_blanks, "...\\f", ""},
      {warning_text::windows_device_name, "CON.txt", ""},
      {warning_text::windows_cannot_create, "q?.txt", ""},
      {warning_text::windows_device_name, "sub\\nul", ""},
      {warning_text::windows_drive_or_stream, "x:y", ""}}},
    {"trailing_dots_and_blanks_of_a_folder_or_file",
     {"b \\f", "t."},
     {{warning_text::windows_drops_trailing, "b \\f", ""},
      {warning_text::windows_drops_trailing, "t.", ""}}},
    {"files_equal_but_for_letter_case",
     {"A.TXT", "B", "a.txt"},
     {{warning_text::windows_same_name, "a.txt", "A.TXT"}}},
    // Only the first entry of a folder in other case is told; the next shares its folder.
    {"folders_equal_but_for_letter_case",
     {"D\\x", "d\\y", "d\\z"},
     {{warning_text::windows_same_name, "d\\y", "D\\x"}}},
    {"a_file_and_a_folder_of_one_name_there",
     {"A", "a\\y"},
     {{warning_text::windows_same_name, "a\\y", "A"}}},
    // Below a folder both share, the names part where case differs.
    {"deep_in_a_shared_folder",
     {"m\\N\\x", "m\\n\\x", "m\\o"},
     {{warning_text::windows_same_name, "m\\n\\x", "m\\N\\x"}}},
    // The first reason on the path is the one told.
    {"a_folder_told_by_its_trailing_dot_then_met_without_it",
     {"a.\\x", "a\\y"},
     {{warning_text::windows_drops_trailing, "a.\\x", ""},
      {warning_text::windows_same_name, "a\\y", "a.\\x"}}},
};

void PrintTo(const warning_case& c, std::ostream* os) { *os << c.label; }

class windows_warnings : public testing::TestWithParam<warning_case> {};

TEST_P(windows_warnings, name_the_entries_windows_would_refuse_or_merge) {
    const warning_case& c = GetParam();
    const cruncher::windows_warnings found = cruncher::find_windows_warnings(files_named(c.names));
    EXPECT_EQ(told_of(found), c.warnings);
    EXPECT_EQ(found.count, c.warnings.size());
}

INSTANTIATE_TEST_SUITE_P(cases, windows_warnings, testing::ValuesIn(warning_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(windows_warnings, name_twenty_and_count_the_rest) {
    std::vector<std::string> names;
    for (int n = 0; n < 25; ++n) names.push_back("AUX." + std::to_string(10 + n));
    const cruncher::windows_warnings found = cruncher::find_windows_warnings(files_named(names));
    ASSERT_EQ(found.first.size(), 20u);
    EXPECT_EQ(found.count, 25u);
    EXPECT_EQ(found.first.back().subject, "AUX.29");
    EXPECT_EQ(found.kinds, std::set<warning_text>{warning_text::windows_device_name});
}

// The lister's finding for each warning, the lister having listed the same archive on POSIX.
lister::finding finding_of(warning_text text) {
    switch (text) {
        case warning_text::windows_device_name:
            return lister::finding::device_name;
        case warning_text::windows_drive_or_stream:
            return lister::finding::drive_or_stream;
        case warning_text::windows_only_dots_and_blanks:
            return lister::finding::only_dots_and_blanks;
        case warning_text::windows_cannot_create:
            return lister::finding::cannot_be_created;
        case warning_text::windows_drops_trailing:
            return lister::finding::trailing_dots_or_blanks;
        case warning_text::windows_same_name:
            break;
    }
    return lister::finding::same_name_on_windows;
}

struct noted {
    lister::finding what;
    std::string name;
    std::string other;
    bool operator==(const noted&) const = default;
};

TEST_P(windows_warnings, are_the_listers_notes_on_the_archive) {
    const warning_case& c = GetParam();
    static const platform::path_style posix = {"/", '/', false, false, nullptr, nullptr};
    lister::unpacking_forecast forecast(posix);
    pod::pod_archive archive;
    archive.length = 1000;
    const cruncher::walked_files files = files_named(c.names);
    for (std::uint32_t n = 0; n < files.size(); ++n) {
        pod::pod_entry entry = files[n].entry;
        entry.offset = 84;
        lister::forecast_entry(forecast, archive, entry, n + 1);
    }
    ASSERT_FALSE(forecast.stop.has_value());
    std::vector<noted> by_lister;
    for (const auto& note : forecast.only_some_systems.shown) {
        by_lister.push_back(
            {note.what, note.name, note.other_entry != 0 ? c.names[note.other_entry - 1] : ""});
    }
    std::vector<noted> by_packer;
    for (const auto& w : cruncher::find_windows_warnings(files).first) {
        by_packer.push_back({finding_of(w.text), w.subject, w.other});
    }
    EXPECT_EQ(by_packer, by_lister);
}

}  // namespace
