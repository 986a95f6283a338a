// What stands at an output name before the run: replaced by a fresh file, never written
// through, unless it is a link, a folder, a file the user may not write or the archive itself.
#include <sys/stat.h>
#include <unistd.h>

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
    // Someone else's set-user-id, world-writable file lends neither its owner nor its mode to
    // the archive's bytes.
    {.label = "someone_elses_set_user_id_file_at_an_output_name",
     .arguments = {"x.pod"},
     .inputs = {{"x.pod", archive_of({{"run", "new"}})}, {"data/x/run", "old program"}},
     .prepare =
         [](const fs::path& w) {
             const fs::path run = w / "data/x/run";
             fs::permissions(run,
                             fs::perms::owner_all | fs::perms::set_uid | fs::perms::others_write);
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(run.c_str(), 65534, 65534), 0);
             }
         },
     .output = all_written("demo", {"run"}),
     .status = 0,
     .created = {{"data/x/run", "new"}},
     .platforms = runs_on::posix_only,
     .check =
         [](const fs::path& w) {
             struct stat status;
             ASSERT_EQ(::lstat((w / "data/x/run").c_str(), &status), 0);
             EXPECT_EQ(status.st_uid, ::geteuid());
             EXPECT_EQ(status.st_mode & (S_ISUID | S_IXUSR), 0u);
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
