// The packer in trees deeper than any path the system takes whole, and under a small limit of
// open files: the walk keeps its own stack and holds a few folders only, so depth costs it
// neither the call stack nor a descriptor per level.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "expected_frame.h"
#include "expected_packer_output.h"
#include "pod_writer.h"
#include "program_process.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// A chain of folders named "a" below top, made and removed one level at a time through
// descriptors: its paths are far longer than any the system takes in one piece.
class folder_chain_on_disk {
public:
    folder_chain_on_disk(const fs::path& top, int depth, bool file_at_bottom)
        : top_(top), depth_(depth) {
        fs::create_directories(top);
        int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
        for (int level = 0; level < depth && folder >= 0; ++level) {
            const int below = ::mkdirat(folder, "a", 0755) == 0
                                  ? ::openat(folder, "a", O_RDONLY | O_DIRECTORY)
                                  : -1;
            ::close(folder);
            folder = below;
        }
        made_ = folder >= 0;
        if (made_ && file_at_bottom) {
            const int file = ::openat(folder, "f", O_WRONLY | O_CREAT | O_EXCL, 0644);
            made_ = file >= 0 && ::write(file, "bottom", 6) == 6;
            if (file >= 0) ::close(file);
        }
        if (folder >= 0) ::close(folder);
    }

    ~folder_chain_on_disk() {
        int folder = ::open(top_.c_str(), O_RDONLY | O_DIRECTORY);
        int level = 0;
        for (int below; folder >= 0 && (below = ::openat(folder, "a", O_RDONLY)) >= 0; ++level) {
            ::close(folder);
            folder = below;
        }
        if (folder < 0) return;
        ::unlinkat(folder, "f", 0);
        for (; level > 0; --level) {
            const int above = ::openat(folder, "..", O_RDONLY | O_DIRECTORY);
            ::close(folder);
            if (above < 0) return;
            ::unlinkat(above, "a", AT_REMOVEDIR);
            folder = above;
        }
        ::close(folder);
    }

    folder_chain_on_disk(const folder_chain_on_disk&) = delete;
    folder_chain_on_disk& operator=(const folder_chain_on_disk&) = delete;

    bool made() const { return made_; }

    // The stored path of the file at the bottom.
    std::string bottom_file() const {
        std::string stored;
        for (int level = 0; level < depth_; ++level) stored += "a\\";
        return stored + "f";
    }

private:
    fs::path top_;
    int depth_;
    bool made_ = false;
};

std::string blank_line_then(const std::string& text) {
    std::string lines = "\n";
    return lines.append(text);
}

std::string after_banner(const std::string& text) {
    return expected_frame::as_delivered(expected_packer::banner() + text);
}

constexpr int very_deep = 25'000;

// Tens of thousands of folders are made and removed far faster in memory than on a disk (which
// the Wine environment does not share).
fs::path quick_scratch_base() {
    std::error_code error;
    return !testing_windows_build() && fs::is_directory("/dev/shm", error) &&
                   ::access("/dev/shm", W_OK) == 0
               ? fs::path("/dev/shm")
               : fs::temp_directory_path();
}

// Far deeper than a stack of calls per level could go.
TEST(packing_depth, a_tree_25000_deep_with_a_file_at_the_bottom_names_its_stored_path) {
    if (testing_windows_build()) GTEST_SKIP() << "too slow to make on disk for the Wine run";
    scratch_folder scratch(quick_scratch_base());
    const fs::path work = scratch.path() / "work";
    const folder_chain_on_disk chain(work / "in", very_deep, true);
    ASSERT_TRUE(chain.made());

    const program_run run = run_program(program::cruncher, {"x.pod", "in"}, work);

    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 6);
    EXPECT_EQ(run.out,
              after_banner(blank_line_then(expected_packer::fix_long_name +
                                           expected_packer::name_too_long(chain.bottom_file()))));
    EXPECT_FALSE(fs::exists(work / "x.pod"));
}

TEST(packing_depth, an_empty_tree_25000_deep_packs_into_an_empty_archive) {
    if (testing_windows_build()) GTEST_SKIP() << "too slow to make on disk for the Wine run";
    scratch_folder scratch(quick_scratch_base());
    const fs::path work = scratch.path() / "work";
    const folder_chain_on_disk chain(work / "in", very_deep, false);
    ASSERT_TRUE(chain.made());

    const program_run run = run_program(program::cruncher, {"x.pod", "in"}, work);

    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, after_banner(expected_packer::all_stored("", {})));
    EXPECT_EQ(contents_of(work / "x.pod"), pod_writer::build(pod_writer::archive{}));
}

// Limits below are for POSIX builds: under Wine its own server shares the program's limit.
run_conditions with_open_files(long limit) {
    run_conditions conditions;
    conditions.open_files_limit = limit;
    return conditions;
}

constexpr long small_limit = 20;
constexpr int limit_depth = 500;

TEST(packing_descriptors, a_tree_500_deep_is_walked_to_its_bottom_under_20_open_files) {
    if (testing_windows_build()) GTEST_SKIP() << "POSIX builds only";
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    const folder_chain_on_disk chain(work / "in", limit_depth, true);
    ASSERT_TRUE(chain.made());

    const program_run limited =
        run_program(program::cruncher, {"x.pod", "in"}, work, with_open_files(small_limit));
    const program_run free = run_program(program::cruncher, {"x.pod", "in"}, work);

    const std::string named = blank_line_then(expected_packer::fix_long_name +
                                              expected_packer::name_too_long(chain.bottom_file()));
    EXPECT_EQ(limited.status, 6);
    EXPECT_EQ(limited.out, after_banner(named));
    EXPECT_EQ(free.status, 6);
    EXPECT_EQ(free.out, limited.out);
}

// Beside the deep chain, a file in a second folder at each of the first levels: the walk comes
// back up 500 levels to enter each, and the copy goes down to each again.
TEST(packing_descriptors, a_tree_500_deep_packs_the_same_archive_under_20_open_files) {
    if (testing_windows_build()) GTEST_SKIP() << "POSIX builds only";
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    const folder_chain_on_disk chain(work / "in", limit_depth, false);
    ASSERT_TRUE(chain.made());
    std::vector<std::string> names;
    fs::path level = work / "in";
    std::string stored;
    for (int depth = 0; depth < 12; ++depth) {
        ASSERT_TRUE(fs::create_directory(level / "b"));
        ASSERT_TRUE(pod_writer::write_file((level / "b/f").string(), std::to_string(depth)));
        names.push_back(stored + "b\\f");
        level /= "a";
        stored += "a\\";
    }
    std::sort(names.begin(), names.end());

    const program_run limited =
        run_program(program::cruncher, {"x.pod", "in"}, work, with_open_files(small_limit));
    const std::string limited_archive = contents_of(work / "x.pod");
    fs::remove(work / "x.pod");
    const program_run free = run_program(program::cruncher, {"x.pod", "in"}, work);

    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(limited.out, after_banner(expected_packer::all_stored("", names)));
    EXPECT_EQ(free.status, 0);
    EXPECT_FALSE(limited_archive.empty());
    EXPECT_EQ(limited_archive, contents_of(work / "x.pod"));
}

// With the standard descriptors, the archive's folder and the folder to pack open, a limit of
// five leaves nothing to list a folder with: the run says what it ran out of.
TEST(packing_descriptors, running_out_of_descriptors_says_so) {
    if (testing_windows_build()) GTEST_SKIP() << "POSIX builds only";
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    fs::create_directories(work / "in/a");
    ASSERT_TRUE(pod_writer::write_file((work / "in/a/f").string(), "1"));

    const program_run run =
        run_program(program::cruncher, {"x.pod", "in"}, work, with_open_files(5));

    EXPECT_EQ(run.status, 9);
    EXPECT_EQ(run.out, after_banner(blank_line_then(expected_packer::out_of_handles)));
    EXPECT_FALSE(fs::exists(work / "x.pod"));
}

}  // namespace
