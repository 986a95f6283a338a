// The packer where the places it is given are unusual: the archive's folder reached through a
// bind mount of the tree, an earlier archive an ordinary user may not write, and a tree nested
// deeper than any path may be long. POSIX builds: Windows has none of these three.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "expected_output.h"
#include "expected_packer_output.h"
#include "pod_writer.h"
#include "program_process.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

std::string after_banner(const program_run& run) {
    return run.out.substr(std::min(run.out.size(), expected_banner(program::cruncher).size()));
}

// The same folder at a second place, in a mount namespace of the test's own, so nothing is
// mounted on the machine; it is unmounted again when the test is done.
struct bind_mount {
    fs::path at;
    bool made = false;
    bind_mount(const fs::path& folder, const fs::path& place) : at(place) {
        fs::create_directories(place);
        made = ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount(folder.c_str(), place.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~bind_mount() {
        if (made) ::umount2(at.c_str(), MNT_DETACH);
    }
};

TEST(packing_places, an_archive_reached_through_a_bind_mount_of_the_tree_lies_inside_it) {
    if (testing_windows_build()) GTEST_SKIP() << "POSIX builds only";
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    fs::create_directories(work / "in/sub");
    ASSERT_TRUE(pod_writer::write_file((work / "in/sub/f").string(), "own"));
    const bind_mount mounted(work / "in/sub", work / "elsewhere");
    if (!mounted.made) GTEST_SKIP() << "no mount namespace here (root is needed)";

    const program_run run = run_program(program::cruncher, {"elsewhere/x.pod", "in"}, work);

    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_EQ(after_banner(run), std::string("\n") + expected_packer::archive_inside_folder);
    EXPECT_EQ(fs::directory_iterator(work / "in/sub")->path().filename(), "f");
    EXPECT_FALSE(fs::exists(work / "in/sub/x.pod"));
}

TEST(packing_places, an_earlier_archive_the_user_may_not_write_stays) {
    if (testing_windows_build()) GTEST_SKIP() << "POSIX builds only";
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    fs::create_directories(work / "in");
    ASSERT_TRUE(pod_writer::write_file((work / "in/f").string(), "1"));
    ASSERT_TRUE(pod_writer::write_file((work / "x.pod").string(), "an earlier archive"));
    // The folders let anyone in and write; the earlier archive only its owner.
    for (const fs::path& folder : {scratch.path(), work}) fs::permissions(folder, fs::perms::all);
    fs::permissions(work / "x.pod", fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::others_read);
    if (::geteuid() != 0) fs::permissions(work / "x.pod", fs::perms::owner_read);

    const program_run run =
        run_program(program::cruncher, {"x.pod", "in"}, work, {.ordinary_user = true});
    if (!run.not_started.empty()) GTEST_SKIP() << run.not_started;

    EXPECT_EQ(run.status, 4) << run.out;
    EXPECT_EQ(after_banner(run), std::string("\n") + expected_packer::cannot_write);
    EXPECT_EQ(contents_of(work / "x.pod"), "an earlier archive");
}

// A chain of folders deeper than any path may be long, made and removed a step at a time
// through each folder's descriptor, as no path could reach its bottom.
constexpr int depth = 2100;  // "d/" a level: 4,200 bytes, past the 4,096 a path may have

void make_chain(const fs::path& top, const std::string& last_file) {
    int at = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < depth; ++level) {
        ASSERT_EQ(::mkdirat(at, "d", 0755), 0);
        const int below = ::openat(at, "d", O_RDONLY | O_DIRECTORY);
        ::close(at);
        at = below;
    }
    if (!last_file.empty()) {
        const int file = ::openat(at, last_file.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(file, 0);
        ::close(file);
    }
    ::close(at);
}

// Each step moves what lies below the top folder one level up and removes the emptied one.
void remove_chain(const fs::path& top) {
    const int at = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = depth; level > 1; --level) {
        const int first = ::openat(at, "d", O_RDONLY | O_DIRECTORY);
        ::renameat(first, "d", at, "up");
        ::close(first);
        ::unlinkat(at, "d", AT_REMOVEDIR);
        ::renameat(at, "up", at, "d");
    }
    const int last = ::openat(at, "d", O_RDONLY | O_DIRECTORY);
    ::unlinkat(last, "f", 0);
    ::close(last);
    ::unlinkat(at, "d", AT_REMOVEDIR);
    ::close(at);
}

std::string chain_path(const std::string& last_file) {
    std::string path;
    for (int level = 0; level < depth; ++level) path += "d\\";
    return path + last_file;
}

TEST(packing_places, a_tree_deeper_than_any_path_is_walked_to_its_bottom) {
    if (testing_windows_build()) GTEST_SKIP() << "POSIX builds only";
    struct row {
        std::string last_file;  // at the bottom of the chain, if any
        int status;
        std::string output;
    };
    const row rows[] = {
        // Folders that hold no file are not stored, however deep.
        {"", 0, expected_packer::all_stored("", {"top"})},
        {"f", 6,
         std::string("\n") + expected_packer::fix_long_name +
             expected_packer::name_too_long(chain_path("f"))},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.last_file);
        scratch_folder scratch;
        const fs::path work = scratch.path() / "work";
        fs::create_directories(work / "in");
        ASSERT_TRUE(pod_writer::write_file((work / "in/top").string(), "t"));
        make_chain(work / "in", r.last_file);

        const program_run run = run_program(program::cruncher, {"x.pod", "in"}, work);

        EXPECT_EQ(run.status, r.status);
        EXPECT_EQ(after_banner(run), r.output);
        EXPECT_EQ(fs::exists(work / "x.pod"), r.status == 0);
        remove_chain(work / "in");
    }
}

}  // namespace
