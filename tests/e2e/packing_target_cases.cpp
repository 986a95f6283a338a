// The packer's runs about what a tree holds that cannot be stored, told all in one run, and
// about what stands where the archive goes.
#include <sys/stat.h>
#include <unistd.h>

#include "cli_case.h"
#include "expected_packer_output.h"

namespace fs = std::filesystem;

namespace {

const std::string blank_line = "\n";

std::string packed(std::vector<pod_writer::entry> entries) {
    return pod_writer::build({.entries = std::move(entries)});
}

const std::string name_33 = "D\\" + std::string(31, 'n');

// 25 names of 33 bytes, "00..." to "24...": more than are named.
std::map<std::string, std::string> too_long_names() {
    std::map<std::string, std::string> files;
    for (int i = 0; i < 25; ++i) {
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        files["in/" + number + std::string(31, 'x')] = "x";
    }
    return files;
}

// The same, and a link that sorts after them all, so it is counted but not named.
std::map<std::string, std::string> too_long_names_and_a_link_past_them() {
    std::map<std::string, std::string> files = too_long_names();
    files["elsewhere/f"] = "f";
    return files;
}

std::string named_too_long(int first, int last) {
    std::string lines;
    for (int i = first; i <= last; ++i) {
        const std::string name = (i < 10 ? "0" : "") + std::to_string(i) + std::string(31, 'x');
        lines += expected_packer::cannot_store(name, "a name of 33 bytes, longer than 32");
    }
    return lines;
}

std::string stale_partial_files(int count) {
    return count == 0 ? "x.pod.partial" : "x.pod.partial" + std::to_string(count);
}

std::map<std::string, std::string> with_stale_partial_files(int count) {
    std::map<std::string, std::string> files = {{"in/f", "1"}};
    for (int i = 0; i < count; ++i) files[stale_partial_files(i)] = "left by a killed run";
    return files;
}

const std::string name_of_255 = std::string(251, 'a') + ".pod";

const cli_case problem_cases[] = {
    // Named in entry order, whatever order the walk met them in; the first decides the status.
    {.label = "every_item_that_cannot_be_stored_is_named_in_entry_order",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/ok", "1"}, {"in/D/" + std::string(31, 'n'), "2"}, {"in/a\\b", "3"}},
     .prepare =
         [](const fs::path& w) {
             fs::create_directories(w / "in/sub");
             fs::create_symlink("../ok", w / "in/sub/link");
             ::mkfifo((w / "in/pipe").c_str(), 0644);
         },
     .output = blank_line +
               expected_packer::cannot_store(name_33, "a name of 33 bytes, longer than 32") +
               expected_packer::cannot_store("a\\b", "a backslash in a name") +
               expected_packer::cannot_store("pipe", "a pipe, not a regular file") +
               expected_packer::cannot_store("sub\\link", "a link, not a regular file") +
               expected_packer::fix_link + expected_packer::fix_special_file +
               expected_packer::fix_long_name + expected_packer::fix_backslash +
               expected_packer::name_too_long(name_33),
     .status = 6,
     .platforms = runs_on::posix_only,
     .runs = program::cruncher},
    {.label = "more_items_that_cannot_be_stored_than_are_named",
     .arguments = {"x.pod", "in"},
     .inputs = too_long_names(),
     .output = blank_line + named_too_long(0, 19) + "... and 5 more\n" +
               expected_packer::fix_long_name +
               expected_packer::name_too_long("00" + std::string(31, 'x')),
     .status = 6,
     .runs = program::cruncher},
    // What to do is told for every kind found, named or not.
    {.label = "what_to_do_about_an_item_past_those_named",
     .arguments = {"x.pod", "in"},
     .inputs = too_long_names_and_a_link_past_them(),
     .prepare =
         [](const fs::path& w) { fs::create_directory_symlink("../elsewhere", w / "in/zz"); },
     .output = blank_line + named_too_long(0, 19) + "... and 6 more\n" + expected_packer::fix_link +
               expected_packer::fix_long_name +
               expected_packer::name_too_long("00" + std::string(31, 'x')),
     .status = 6,
     .runs = program::cruncher},
};
INSTANTIATE_TEST_SUITE_P(packing_problems, cli, testing::ValuesIn(problem_cases), name_of_case);

const cli_case target_cases[] = {
    {.label = "a_folder_at_the_archive_path_is_found_before_anything_is_written",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/f", "1"}, {"x.pod/keep", "k"}},
     .output = blank_line + expected_packer::cannot_write,
     .status = 4,
     .runs = program::cruncher},
    // The user may not write it (the read-only attribute, on Windows): it stays, as the
    // unpacker leaves such a file. Root may write any file on POSIX; see packing_edges.cpp.
    {.label = "an_earlier_archive_the_user_may_not_write_stays",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/f", "1"}, {"x.pod", "an earlier archive"}},
     .prepare = [](const fs::path& w) { fs::permissions(w / "x.pod", fs::perms::owner_read); },
     .output = blank_line + expected_packer::cannot_write,
     .status = 4,
     .platforms = runs_on::windows_only,
     .runs = program::cruncher},
    {.label = "partial_files_left_by_killed_runs_are_passed_over_however_many",
     .arguments = {"x.pod", "in"},
     .inputs = with_stale_partial_files(150),
     .output = expected_packer::all_stored("", {"f"}),
     .status = 0,
     .created = {{"x.pod", packed({{"f", "1"}})}},
     .runs = program::cruncher},
    // The new file's name is cut to fit beside it. On Windows its folder's path and its name
    // together pass the 8-bit calls' 260 characters, which names taken relative to the held
    // folder do not meet.
    {.label = "an_archive_name_as_long_as_a_name_may_be",
     .arguments = {name_of_255, "in"},
     .inputs = {{"in/f", "1"}},
     .output = expected_packer::all_stored("", {"f"}),
     .status = 0,
     .created = {{name_of_255, packed({{"f", "1"}})}},
     .runs = program::cruncher},
    // Owner and group as a privileged run may set them; the permission bits in any run.
    {.label = "a_replaced_archive_keeps_its_permission_bits_owner_and_group",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/f", "1"}, {"x.pod", "an earlier archive"}},
     .prepare =
         [](const fs::path& w) {
             fs::permissions(w / "x.pod", fs::perms::owner_read | fs::perms::owner_write);
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown((w / "x.pod").c_str(), 1234, 4321), 0);
             }
         },
     .output = expected_packer::all_stored("", {"f"}),
     .status = 0,
     .created = {{"x.pod", packed({{"f", "1"}})}},
     .platforms = runs_on::posix_only,
     .check =
         [](const fs::path& w) {
             struct stat status;
             ASSERT_EQ(::stat((w / "x.pod").c_str(), &status), 0);
             EXPECT_EQ(status.st_mode & 07777, 0600u);
             if (::geteuid() == 0) {
                 EXPECT_EQ(status.st_uid, 1234u);
                 EXPECT_EQ(status.st_gid, 4321u);
             }
         },
     .runs = program::cruncher},
};
INSTANTIATE_TEST_SUITE_P(packing_target, cli, testing::ValuesIn(target_cases), name_of_case);

}  // namespace
