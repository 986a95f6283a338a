// The packer's runs: what it stores and in which order, and every way a run is refused.
// Each expected archive is built with the tests' writer, entries listed in stored-name order.
#include <sys/stat.h>

#include "cli_case.h"
#include "expected_frame.h"
#include "expected_packer_output.h"

namespace fs = std::filesystem;
using pod_writer::entry;

namespace {

// Leads each output whose run stops before any summary; summary_of puts the same line before its
// summary.
const std::string blank_line = "\n";

// Entries are stored in the order given, so callers list them in stored-name order.
std::string packed(std::string comment, std::vector<entry> entries) {
    return pod_writer::build({.comment = std::move(comment), .entries = std::move(entries)});
}

// Takes the names in the entries' order, so the expected progress lines follow the same order as
// the expected archive.
std::string stored_all(std::string_view comment, const std::vector<entry>& entries) {
    std::vector<std::string> names;
    for (const entry& e : entries) names.push_back(e.name);
    return expected_packer::all_stored(comment, names);
}

// For runs that fail after reading the folder, where the summary is printed before the write
// fails.
std::string summary_of(std::string_view comment, std::uint32_t count) {
    return blank_line + expected_frame::summary(comment, count);
}

// Inputs only make files, so empty folders are made here; create_directories also makes each
// missing parent, as for "in/deeper/still".
void make_folders(const fs::path& work, std::initializer_list<const char*> folders) {
    for (const char* folder : folders) fs::create_directories(work / folder);
}

// In byte order of the stored names: "A.txt" comes before "A\B\deep" because '.' (0x2e) is below
// '\' (0x5c), "A\B\deep" before "A\x.raw" because 'B' is below 'x', and "Z" (0x5a) before "b.txt"
// (0x62).
const std::vector<entry> nested = {
    {"A.txt", "t"}, {"A\\B\\deep", "d"}, {"A\\x.raw", "x"}, {"Z", "z"}, {"b.txt", "b"}};
// The inputs give e1 before e0, so the stored order e0, e1, f can only come from the packer's
// sort.
const std::vector<entry> empties = {{"e0", ""}, {"e1", ""}, {"f", "x"}};
// Stored names join folders with '\': "D\" and 30 letters make 32 bytes, which is accepted;
// name_33, with 31 letters, is one byte over and refused with status 6.
const std::string name_32 = "D\\" + std::string(30, 'n');
const std::string name_33 = "D\\" + std::string(31, 'n');
// 21 characters; 38 bytes in UTF-8, as a POSIX name stores them.
const std::string e_acute_name = [] {
    std::string name;
    for (int i = 0; i < 17; ++i) name += "\xc3\xa9";
    return name + ".txt";
}();
// The folder argument's own name is not stored: "my in/my level/sky map.dat" is stored as "my
// level\sky map.dat", with its blanks kept.
const std::vector<entry> blanks = {{"my level\\sky map.dat", "sky"}};
// Bytes from 0x80 up, in both the folder's name and the file's, are expected stored unchanged.
const std::vector<entry> high_bytes = {{"caf\xe9\\\xff.txt", "\xe9"}};
// 80 bytes are accepted as a comment; comment_of_81_bytes is refused with status 1.
const std::string comment_80(80, 'c');
// One one-byte file, the whole archive expected wherever in holds only f.
const std::vector<entry> one_file = {{"f", "1"}};

// Several rows list their inputs out of stored order (b.txt first), so only the packer's own sort
// gives the expected archive.
const cli_case packing_cases[] = {
    // "A.txt" comes before "A\..." because '.' is a smaller byte than '\', and capitals before
    // small letters: the order is that of the stored bytes, not of the walk.
    {.label = "nested_folders_in_byte_order_of_the_stored_names",
     .arguments = {"x.pod", "in", "level data"},
     .inputs = {{"in/b.txt", "b"},
                {"in/A.txt", "t"},
                {"in/A/x.raw", "x"},
                {"in/A/B/deep", "d"},
                {"in/Z", "z"}},
     .output = stored_all("level data", nested),
     .status = 0,
     .created = {{"x.pod", packed("level data", nested)}},
     .runs = program::cruncher},
    {.label = "empty_files_and_no_comment",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/e1", ""}, {"in/e0", ""}, {"in/f", "x"}},
     .output = stored_all("", empties),
     .status = 0,
     .created = {{"x.pod", packed("", empties)}},
     .runs = program::cruncher},
    {.label = "folders_holding_no_file_are_not_stored",
     .arguments = {"x.pod", "in", "c"},
     .inputs = {{"in/f", "1"}},
     .prepare =
         [](const fs::path& w) {
             // Two empty folders, one of them two levels deep, sit beside the single file; the
             // expected archive and progress lines hold f alone.
             make_folders(w, {"in/empty", "in/deeper/still"});
         },
     .output = stored_all("c", one_file),
     .status = 0,
     .created = {{"x.pod", packed("c", one_file)}},
     .runs = program::cruncher},
    {.label = "a_folder_of_empty_folders_gives_an_archive_of_no_files",
     .arguments = {"x.pod", "in"},
     .prepare = [](const fs::path& w) { make_folders(w, {"in/a/b"}); },
     .output = stored_all("", {}),
     .status = 0,
     .created = {{"x.pod", packed("", {})}},
     .runs = program::cruncher},
    {.label = "stored_name_of_exactly_32_bytes_and_a_full_comment",
     .arguments = {"x.pod", "in", comment_80},
     .inputs = {{"in/D/" + std::string(30, 'n'), "w"}},
     .output = stored_all(comment_80, {{name_32, "w"}}),
     .status = 0,
     .created = {{"x.pod", packed(comment_80, {{name_32, "w"}})}},
     .runs = program::cruncher},
    {.label = "blanks_in_names_and_in_both_paths",
     .arguments = {"out dir/my x.pod", "{work}/my in", "a b"},
     .inputs = {{"my in/my level/sky map.dat", "sky"}},
     .prepare = [](const fs::path& w) { make_folders(w, {"out dir"}); },
     .output = stored_all("a b", blanks),
     .status = 0,
     .created = {{"out dir/my x.pod", packed("a b", blanks)}},
     .runs = program::cruncher},
    // Wine reads names as UTF-8, so these bytes do not reach a Windows build unchanged.
    {.label = "high_bytes_in_names_are_stored_as_they_stand",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/caf\xe9/\xff.txt", "\xe9"}},
     .output = stored_all("", high_bytes),
     .status = 0,
     .created = {{"x.pod", packed("", high_bytes)}},
     .platforms = runs_on::posix_only,
     .runs = program::cruncher},
    // On a POSIX console the C1 codes drive the terminal too; Wine passes no such names.
    {.label = "c1_control_bytes_in_a_name_are_shown_as_question_marks",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/CSI\x9b"
                 "2J.TXT",
                 "c"}},
     .output = expected_packer::all_stored("", {"CSI?2J.TXT"}),
     .status = 0,
     .created = {{"x.pod", packed("", {{"CSI\x9b"
                                        "2J.TXT",
                                        "c"}})}},
     .platforms = runs_on::posix_only,
     .runs = program::cruncher},
    {.label = "an_earlier_archive_is_replaced",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/f", "1"}, {"x.pod", "an earlier archive"}},
     .output = stored_all("", one_file),
     .status = 0,
     .created = {{"x.pod", packed("", one_file)}},
     .runs = program::cruncher},
    {.label = "a_partial_file_left_by_a_killed_run_is_neither_used_nor_removed",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/f", "1"}, {"x.pod.partial", "left by a killed run"}},
     .output = stored_all("", one_file),
     .status = 0,
     .created = {{"x.pod", packed("", one_file)}},
     .runs = program::cruncher},
    {.label = "a_link_given_as_the_folder_is_followed",
     .arguments = {"x.pod", "in"},
     .inputs = {{"real/f", "1"}},
     .prepare = [](const fs::path& w) { fs::create_directory_symlink("real", w / "in"); },
     .output = stored_all("", one_file),
     .status = 0,
     .created = {{"x.pod", packed("", one_file)}},
     .runs = program::cruncher},
};
// Each row becomes a test of the cli fixture, named by its label through name_of_case.
INSTANTIATE_TEST_SUITE_P(packing, cli, testing::ValuesIn(packing_cases), name_of_case);

// ---- refusals: each stops the run before anything is written ----

const cli_case refusal_cases[] = {
    {.label = "no_arguments",
     .output = expected_packer::usage + expected_packer::invalid_parameters,
     .status = 1,
     .runs = program::cruncher},
    {.label = "only_the_archive",
     .arguments = {"x.pod"},
     .output = expected_packer::usage + expected_packer::invalid_parameters,
     .status = 1,
     .runs = program::cruncher},
    {.label = "four_arguments",
     .arguments = {"x.pod", "in", "c", "d"},
     .inputs = {{"in/f", "1"}},
     .output = expected_packer::usage + expected_packer::invalid_parameters,
     .status = 1,
     .runs = program::cruncher},
    {.label = "comment_of_81_bytes",
     .arguments = {"x.pod", "in", std::string(81, 'c')},
     .inputs = {{"in/f", "1"}},
     .output = blank_line + expected_packer::comment_too_long,
     .status = 1,
     .runs = program::cruncher},
    {.label = "archive_path_without_the_pod_extension",
     .arguments = {"x.pod.bak", "in"},
     .inputs = {{"in/f", "1"}},
     .output = blank_line + expected_packer::invalid_path,
     .status = 2,
     .runs = program::cruncher},
    {.label = "archive_in_the_folder",
     .arguments = {"in/x.pod", "in"},
     .inputs = {{"in/f", "1"}},
     .output = blank_line + expected_packer::archive_inside_folder,
     .status = 2,
     .runs = program::cruncher},
    {.label = "archive_deep_in_the_folder_spelled_another_way",
     .arguments = {"./in/sub/../sub/x.pod", "{work}/in/"},
     .inputs = {{"in/sub/f", "1"}},
     .output = blank_line + expected_packer::archive_inside_folder,
     .status = 2,
     .runs = program::cruncher},
    {.label = "archive_in_the_folder_through_a_link",
     .arguments = {"alias/x.pod", "in"},
     .inputs = {{"in/f", "1"}},
     .prepare = [](const fs::path& w) { fs::create_directory_symlink("in", w / "alias"); },
     .output = blank_line + expected_packer::archive_inside_folder,
     .status = 2,
     .runs = program::cruncher},
    {.label = "missing_folder",
     .arguments = {"x.pod", "missing"},
     .output = blank_line + expected_packer::cannot_open_folder,
     .status = 3,
     .runs = program::cruncher},
    {.label = "folder_is_a_file",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in", "a file"}},
     .output = blank_line + expected_packer::cannot_open_folder,
     .status = 3,
     .runs = program::cruncher},
    {.label = "archive_folder_missing",
     .arguments = {"nowhere/x.pod", "in"},
     .inputs = {{"in/f", "1"}},
     .output = blank_line + expected_packer::cannot_write,
     .status = 4,
     .runs = program::cruncher},
    {.label = "write_failure_keeps_the_earlier_archive_and_leaves_no_part",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/big", std::string(100000, 'b')}, {"x.pod", "an earlier archive"}},
     .output = summary_of("", 1) + expected_packer::cannot_write,
     .status = 4,
     .conditions = {.file_size_limit = 4096},
     .runs = program::cruncher},
    // Small files gather in memory and reach the archive together, after their progress lines.
    {.label = "write_failure_of_gathered_small_files",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/small", std::string(10000, 's')}, {"x.pod", "an earlier archive"}},
     .output = summary_of("", 1) + expected_packer::progress(1, 1, "small") +
               expected_packer::cannot_write,
     .status = 4,
     .conditions = {.file_size_limit = 4096},
     .runs = program::cruncher},
    // Wine shows a link to a file as a plain file (Windows itself marks it as a reparse point).
    {.label = "link_to_a_file_below_the_folder",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/a", "1"}, {"target", "t"}},
     .prepare =
         [](const fs::path& w) {
             // The link's folder must exist first, since create_symlink makes no parents.
             make_folders(w, {"in/sub"});
             // The target is taken relative to the link's folder in/sub, so "../../target" reaches
             // the work folder's target, outside in. The error names the link as "sub\link",
             // relative to the folder and with '\'.
             fs::create_symlink("../../target", w / "in/sub/link");
         },
     .output =
         blank_line + expected_packer::fix_link + expected_packer::link_in_folder("sub\\link"),
     .status = 5,
     .platforms = runs_on::posix_only,
     .runs = program::cruncher},
    {.label = "link_to_a_folder_below_the_folder",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/a", "1"}, {"elsewhere/f", "f"}},
     .prepare = [](const fs::path& w) { fs::create_directory_symlink("../elsewhere", w / "in/l"); },
     .output = blank_line + expected_packer::fix_link + expected_packer::link_in_folder("l"),
     .status = 5,
     .runs = program::cruncher},
    {.label = "pipe_below_the_folder",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/a", "1"}},
     .prepare = [](const fs::path& w) { ::mkfifo((w / "in/pipe").c_str(), 0644); },
     .output =
         blank_line + expected_packer::fix_special_file + expected_packer::pipe_in_folder("pipe"),
     .status = 5,
     .platforms = runs_on::posix_only,
     .runs = program::cruncher},
    {.label = "stored_name_of_33_bytes",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/D/" + std::string(31, 'n'), "w"}},
     .output =
         blank_line + expected_packer::fix_long_name + expected_packer::name_too_long(name_33),
     .status = 6,
     .runs = program::cruncher},
    // The error line counts bytes, as the format does, not characters.
    {.label = "stored_name_longer_in_bytes_than_in_characters",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/" + e_acute_name, "w"}},
     .output = blank_line + expected_packer::fix_long_name +
               "Error - name longer than 32 bytes \"" + e_acute_name + "\" (38 bytes)!\n\n",
     .status = 6,
     .platforms = runs_on::posix_only,
     .runs = program::cruncher},
    // Windows allows no '\' in a name.
    {.label = "backslash_in_a_folder_name",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/a\\b/f", "1"}},
     .output = blank_line + expected_packer::fix_backslash +
               expected_packer::backslash_in_name("a\\b\\f"),
     .status = 6,
     .platforms = runs_on::posix_only,
     .runs = program::cruncher},
};
// Refusal statuses: 1 for arguments and comment length, 2 for the archive path, 3 for the folder,
// 4 for writing, 5 for links and pipes, 6 for names. Under the 4096-byte file size limit, the
// 100000-byte file fails with no progress line, while the gathered 10000-byte file shows its
// progress line before the failure.
INSTANTIATE_TEST_SUITE_P(packing_refused, cli, testing::ValuesIn(refusal_cases), name_of_case);

}  // namespace
