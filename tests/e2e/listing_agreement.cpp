// Archives whose unpacking rests on what the file system answers: letter case, trailing dots
// and blanks, names it refuses, files and folders in each other's way; and damage. Each is
// listed, and unpacked by the unpacker in an empty folder of its own; the lister must foresee
// the status, the number of entries written (the unpacker's progress lines) and the entry the
// run stops at (the one the unpacker's error names). Natively this holds the POSIX model to
// the disk; against the Windows builds, the Windows model to the system's own.
#include <cstdlib>
#include <optional>

#include "cli_case.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;
using pod_writer::entry;

namespace {

struct agreement_case {
    const char* label;
    std::vector<entry> entries;
    run_conditions conditions = {};  // for both runs
    const char* archive_name = "x.pod";
    // Given by its full path in the verbatim form (Windows' "\\?\"), which names a file even
    // where its name is a device's.
    bool verbatim_path = false;
};

// Wine stores a name beyond ASCII on Linux only under a locale that can spell it; the UTF-8
// test builds read names through UTF-8 (see code_page_cases.cpp).
const run_conditions utf8_locale = {.environment = {{"LC_ALL", "C.UTF-8"}}};
const run_conditions utf8_code_page = {.environment = {{"LC_ALL", "C.UTF-8"}},
                                       .utf8_code_page = true};
// Wine's code page 932, with the locale compiled into its root (see code_page_cases.cpp).
const run_conditions japanese_locale = {.environment = {{"LC_ALL", "ja_JP.UTF-8"}}};

std::vector<entry> mixed_case_names() {
    std::vector<entry> entries;
    for (const char* name : {"Maps\\a.dat", "MAPS\\B.DAT", "maps\\A.DAT", "maps.", "Maps\\b.dat.",
                             "sky", "SKY\\x", "readme", "README "}) {
        entries.push_back({name, name});
    }
    return entries;
}

const agreement_case agreement_cases[] = {
    {"a_file_then_a_folder_in_another_case", {{"A", "f"}, {"a\\b", "x"}}},
    {"a_folder_then_a_file_in_another_case", {{"a\\b", "x"}, {"A", "f"}}},
    {"a_name_in_two_cases", {{"a.txt", "1"}, {"A.TXT", "2"}, {"b", "3"}}},
    {"a_folder_with_a_trailing_dot", {{"d.\\f", "1"}, {"D\\g", "2"}, {"d", "3"}}},
    {"a_file_with_a_trailing_blank", {{"t ", "1"}, {"T", "2"}, {"t\\x", "3"}}},
    {"a_wildcard_in_a_folder", {{"ok", "1"}, {"a*\\b", "2"}}},
    {"a_bar_in_a_file", {{"ok", "1"}, {"a|b", "2"}}},
    {"a_quote_and_angle_brackets", {{"ok", "1"}, {"a\"b", "2"}, {"<c>", "3"}}},
    {"a_control_byte_in_a_folder", {{"x\x1f\\y", "1"}}},
    {"letters_beyond_ascii_in_two_cases", {{"\xe9", "1"}, {"\xc9\\x", "2"}}, utf8_locale},
    {"letters_beyond_ascii_under_the_utf8_code_page",
     {{"caf\xc3\xa9", "1"},
      {"CAF\xc3\x89\\x", "2"},
      {"\xc3\xa9t\xc3\xa9", "3"},
      {"\xc3\x89T\xc3\x89", "4"}},
     utf8_code_page},
    {"a_dot_for_a_file_name", {{"ok", "1"}, {"a\\.", "2"}}},
    // Code page 932's own spelling of U+222A, then its second one (NEC's row 13).
    {"a_second_spelling_under_code_page_932",
     {{"ok", "1"}, {"\x81\xbe", "2"}, {"\x87\x9c", "3"}},
     japanese_locale},
    {"a_clash_deep_down", {{"a\\b\\c", "1"}, {"A\\B", "2"}}},
    {"many_names_in_mixed_case", mixed_case_names()},
    // The output folder "data\<base name>" is foreseen as any other folder: on Windows these
    // three cannot be made.
    {.label = "a_device_name_for_a_base_name",
     .entries = {{"f", "1"}},
     .archive_name = "aux.pod",
     .verbatim_path = true},
    {.label = "a_device_name_before_the_first_dot",
     .entries = {{"f", "1"}},
     .archive_name = "NUL.x.pod",
     .verbatim_path = true},
    {.label = "a_blank_for_a_base_name", .entries = {{"f", "1"}}, .archive_name = " .pod"},
    {"data_past_the_end_in_the_middle", {{"a", "1"}, {"VIDEO\\far", "", 1000, 5}, {"b", "2"}}},
};

// Under Wine the root of the Linux file system is drive Z:.
std::string argument_for(const agreement_case& c, const fs::path& folder) {
    if (!c.verbatim_path || !testing_windows_build()) return c.archive_name;
    std::string path = "\\\\?\\Z:" + (folder / c.archive_name).string();
    for (char& ch : path) ch = ch == '/' ? '\\' : ch;
    return path;
}

void PrintTo(const agreement_case& c, std::ostream* os) { *os << c.label; }

class agreement : public testing::TestWithParam<agreement_case> {};

std::size_t count_of(std::string_view text, std::string_view mark) {
    std::size_t count = 0;
    for (std::size_t at = text.find(mark); at != std::string_view::npos;
         at = text.find(mark, at + 1)) {
        ++count;
    }
    return count;
}

// The entries the lister says unpacking writes, read from its verdict; none without one.
std::optional<std::size_t> written_in_verdict(const std::string& output) {
    if (output.find("would stop before the first entry") != std::string::npos) return 0;
    for (const std::string_view lead : {"would write every entry, ", "would write "}) {
        if (const auto at = output.find(lead); at != std::string::npos) {
            return std::strtoul(output.c_str() + at + lead.size(), nullptr, 10);
        }
    }
    return std::nullopt;
}

// The entry the lister's verdict says unpacking stops at, as it shows the name; none where the
// verdict names no entry. No reason text holds a quote before a colon.
std::optional<std::string> named_in_verdict(const std::string& output) {
    const auto lead = output.find(", then stop at entry ");
    if (lead == std::string::npos) return std::nullopt;
    const auto open = output.find('"', lead);
    const auto close = output.rfind("\":");
    if (open == std::string::npos || close == std::string::npos || close <= open) {
        return std::nullopt;
    }
    return output.substr(open + 1, close - open - 1);
}

TEST_P(agreement, the_lister_foresees_the_unpackers_run) {
    const agreement_case& c = GetParam();
    const std::string archive = archive_of(c.entries);
    scratch_folder listed, unpacked;
    ASSERT_TRUE(pod_writer::write_file((listed.path() / c.archive_name).string(), archive));
    ASSERT_TRUE(pod_writer::write_file((unpacked.path() / c.archive_name).string(), archive));

    const run_conditions& conditions = GetParam().conditions;
    if (!program_available(program::lister, conditions)) {
        GTEST_SKIP() << "a case for the UTF-8 test builds of Windows";
    }
    const program_run forecast =
        run_program(program::lister, {argument_for(c, listed.path())}, listed.path(), conditions);
    const program_run run = run_program(program::decruncher, {argument_for(c, unpacked.path())},
                                        unpacked.path(), conditions);

    EXPECT_EQ(forecast.status, run.status);
    const std::optional<std::size_t> written = written_in_verdict(forecast.out);
    ASSERT_TRUE(written.has_value()) << forecast.out;
    EXPECT_EQ(*written, count_of(run.out, "\rDecrunching file: "));
    if (const std::optional<std::string> name = named_in_verdict(forecast.out)) {
        EXPECT_NE(run.out.find("\"" + *name + "\"!"), std::string::npos) << run.out;
    }
    EXPECT_EQ(list_tree(listed.path()),
              (std::map<std::string, std::string>{{c.archive_name, archive}}));
}

INSTANTIATE_TEST_SUITE_P(listing, agreement, testing::ValuesIn(agreement_cases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
