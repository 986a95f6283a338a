// What stands at an output name before the run: replaced by a fresh file, never written
// through, unless it is a link, a folder, a file the user may not write or the archive itself.
#include <sys/stat.h>

#include "cli_case.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> ok_then_archive = {"ok", "level1.pod"};

const cli_case replacement_cases[] = {
    // The old file's other name, outside the tree, keeps its bytes.
    {.label = "hard_link_at_an_output_name",
     .arguments = {"x.pod"},
     .inputs = {{"x.pod", archive_of({{"f.txt", "new"}})}, {"victim.txt", "keep"}},
     .prepare =
         [](const fs::path& w) {
             fs::create_directories(w / "data/x");
             fs::create_hard_link(w / "victim.txt", w / "data/x/f.txt");
         },
     .output = all_written("demo", {"f.txt"}),
     .status = 0,
     .created = {{"data/x/f.txt", "new"}}},
    {.label = "fifo_at_an_output_name",
     .arguments = {"x.pod"},
     .inputs = {{"x.pod", archive_of({{"A\\f.txt", "data"}})}},
     .prepare =
         [](const fs::path& w) {
             fs::create_directories(w / "data/x/A");
             ASSERT_EQ(::mkfifo((w / "data/x/A/f.txt").c_str(), 0666), 0);
         },
     .output = all_written("demo", {"A\\f.txt"}),
     .status = 0,
     .created = {{"data/x/A/f.txt", "data"}},
     .platforms = runs_on::posix_only},
    // A set-user-id file of the old tree must not lend its mode to the archive's bytes.
    {.label = "executable_file_at_an_output_name_gives_way_to_a_plain_one",
     .arguments = {"x.pod"},
     .inputs = {{"x.pod", archive_of({{"run", "new"}})}, {"data/x/run", "old program"}},
     .prepare =
         [](const fs::path& w) {
             fs::permissions(w / "data/x/run",
                             fs::perms::owner_all | fs::perms::set_uid | fs::perms::others_write);
         },
     .output = all_written("demo", {"run"}),
     .status = 0,
     .created = {{"data/x/run", "new"}},
     .platforms = runs_on::posix_only,
     .check =
         [](const fs::path& w) {
             const fs::perms kept = fs::perms::set_uid | fs::perms::owner_exec;
             EXPECT_EQ(fs::status(w / "data/x/run").permissions() & kept, fs::perms::none);
         }},
    // Root may write any file, so only Windows' read-only attribute shows this on a test machine.
    {.label = "read_only_file_at_an_output_name_stays",
     .arguments = {"x.pod"},
     .inputs = {{"x.pod", archive_of({{"f.txt", "new"}})}, {"data/x/f.txt", "keep"}},
     .prepare =
         [](const fs::path& w) { fs::permissions(w / "data/x/f.txt", fs::perms::owner_read); },
     .output = after_summary("demo", 1) + expected::cannot_write("f.txt"),
     .status = 4,
     .platforms = runs_on::windows_only},
    // The user's own link leads the output tree back to the archive's folder.
    {.label = "archive_reached_through_the_users_link",
     .arguments = {"games/level1/level1.pod"},
     .inputs = {{"games/level1/level1.pod", archive_of({{"ok", "1"}, {"level1.pod", "evil"}})}},
     .prepare =
         [](const fs::path& w) { fs::create_directory_symlink("..", w / "games/level1/data"); },
     .output = written_until(ok_then_archive, 1) + expected::cannot_write("level1.pod"),
     .status = 4,
     .created = {{"games/level1/ok", "1"}}},
};
INSTANTIATE_TEST_SUITE_P(replacement, cli, testing::ValuesIn(replacement_cases), name_of_case);

}  // namespace
