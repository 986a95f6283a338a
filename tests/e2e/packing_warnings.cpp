// Names Windows would refuse or take as another, packed where names are bytes: the archive is
// written as always, then each such name is told with its reason, as the lister would note it.
// On Windows the walk refuses every name Windows cannot hold; names equal but for letter case
// (which Wine holds on the Linux side) are stored and told there too.
#include "cli_case.h"
#include "expected_packer_output.h"

using pod_writer::entry;

namespace {

const std::string blank_line = "\n";

std::string packed(std::vector<entry> entries) {
    return pod_writer::build({.comment = "", .entries = std::move(entries)});
}

std::map<std::string, std::string> inputs_of(const std::vector<entry>& entries) {
    std::map<std::string, std::string> inputs;
    for (const entry& e : entries) {
        std::string path = "in/" + e.name;
        for (char& c : path) c = c == '\\' ? '/' : c;
        inputs[path] = e.data;
    }
    return inputs;
}

std::string stored_all(const std::vector<entry>& entries) {
    std::vector<std::string> names;
    for (const entry& e : entries) names.push_back(e.name);
    return expected_packer::all_stored("", names);
}

// In byte order of the stored names, as the archive holds them.
const std::vector<entry> each_kind = {{"...\\f", "1"},    {"A.TXT", "upper"}, {"CON.txt", "2"},
                                      {"a.txt", "lower"}, {"d\\nul", "3"},    {"ok", "4"},
                                      {"q?.txt", "5"},    {"t.", "6"},        {"x:y", "7"}};

const std::vector<entry> letter_case = {
    {"A.TXT", "upper"}, {"D\\x", "x"}, {"a.txt", "lower"}, {"d\\y", "y"}, {"d\\z", "z"}};

// Appended rather than added to a literal, which GCC 12 takes for an overlapping copy.
std::string numbered(char letter, int n) {
    std::string name(1, letter);
    name += std::to_string(n);
    return name;
}

// f10 to f32 beside F10 to F32: 23 names Windows takes as others.
const std::vector<entry> many_in_letter_case = [] {
    std::vector<entry> entries;
    for (int n = 10; n <= 32; ++n) entries.push_back({numbered('F', n), "F"});
    for (int n = 10; n <= 32; ++n) entries.push_back({numbered('f', n), "f"});
    return entries;
}();

std::string first_twenty_merged() {
    std::string lines;
    for (int n = 10; n < 30; ++n) {
        lines += expected_packer::merged_on_windows(numbered('f', n), numbered('F', n));
    }
    return lines;
}

const cli_case warning_cases[] = {
    {.label = "each_kind_of_name_windows_would_refuse_or_merge_is_stored_and_told",
     .arguments = {"x.pod", "in"},
     .inputs = inputs_of(each_kind),
     .output =
         stored_all(each_kind) +
         expected_packer::refused_on_windows("...\\f", expected_packer::only_dots_on_windows) +
         expected_packer::refused_on_windows("CON.txt", expected_packer::device_name_on_windows) +
         expected_packer::merged_on_windows("a.txt", "A.TXT") +
         expected_packer::refused_on_windows("d\\nul", expected_packer::device_name_on_windows) +
         expected_packer::refused_on_windows("q?.txt", expected_packer::not_created_on_windows) +
         expected_packer::trailing_dropped_on_windows("t.") +
         expected_packer::refused_on_windows("x:y", expected_packer::drive_or_stream_on_windows) +
         expected_packer::advise_refused_on_windows + expected_packer::advise_trailing_on_windows +
         expected_packer::advise_merged_on_windows + blank_line,
     .status = 0,
     .created = {{"x.pod", packed(each_kind)}},
     .platforms = runs_on::posix_only,
     .runs = program::cruncher},
    // A control byte is shown as '?' in the warning too, as in the progress line.
    {.label = "control_bytes_in_a_name_are_shown_as_question_marks",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/BEL\x07.TXT", "b"}},
     .output =
         expected_packer::all_stored("", {"BEL?.TXT"}) +
         expected_packer::refused_on_windows("BEL?.TXT", expected_packer::not_created_on_windows) +
         expected_packer::advise_refused_on_windows + blank_line,
     .status = 0,
     .created = {{"x.pod", packed({{"BEL\x07.TXT", "b"}})}},
     .platforms = runs_on::posix_only,
     .runs = program::cruncher},
    // Windows' own names: the walk names what Windows cannot hold, and nothing is written.
    {.label = "each_kind_of_name_windows_would_refuse_is_refused_on_windows",
     .arguments = {"x.pod", "in"},
     .inputs = inputs_of(each_kind),
     .output = blank_line +
               expected_packer::cannot_store("...\\f", "a name Windows reads as another") +
               expected_packer::cannot_store("CON.txt", "a name Windows reads as another") +
               expected_packer::cannot_store("d\\nul", "a name Windows reads as another") +
               expected_packer::cannot_store("q?.txt", "a name Windows cannot create") +
               expected_packer::cannot_store("t.", "a name Windows reads as another") +
               expected_packer::cannot_store("x:y", "a name Windows reads as another") +
               expected_packer::fix_name_read_as_another +
               expected_packer::fix_name_windows_cannot_create +
               expected_packer::name_read_as_another("...\\f"),
     .status = 6,
     .platforms = runs_on::windows_only,
     .runs = program::cruncher},
    // Files and folders alike; a folder's first entry is told, the next ones share its folder.
    {.label = "names_equal_but_for_letter_case_are_stored_and_told",
     .arguments = {"x.pod", "in"},
     .inputs = inputs_of(letter_case),
     .output = stored_all(letter_case) + expected_packer::merged_on_windows("a.txt", "A.TXT") +
               expected_packer::merged_on_windows("d\\y", "D\\x") +
               expected_packer::advise_merged_on_windows + blank_line,
     .status = 0,
     .created = {{"x.pod", packed(letter_case)}},
     .runs = program::cruncher},
    {.label = "twenty_names_windows_would_merge_are_told_then_the_count_of_the_rest",
     .arguments = {"x.pod", "in"},
     .inputs = inputs_of(many_in_letter_case),
     .output = stored_all(many_in_letter_case) + first_twenty_merged() + "... and 3 more\n" +
               expected_packer::advise_merged_on_windows + blank_line,
     .status = 0,
     .created = {{"x.pod", packed(many_in_letter_case)}},
     .runs = program::cruncher},
};
INSTANTIATE_TEST_SUITE_P(packing_warnings, cli, testing::ValuesIn(warning_cases), name_of_case);

}  // namespace
