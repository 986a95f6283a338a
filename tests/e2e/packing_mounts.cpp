// A mount point in the folder to pack is refused, as Windows refuses one: the walk never leaves
// the folder's mount, so a bind of a folder or file from elsewhere brings nothing of it in. The
// folder given may itself be a mount point. The mounts are made in a mount namespace of the
// test's own, so nobody else sees them; where that is not allowed the cases are skipped.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "expected_frame.h"
#include "expected_packer_output.h"
#include "pod_writer.h"
#include "program_process.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string mount_point = "a mount point, which the packer does not cross";

struct mount_case {
    std::string label;
    std::map<std::string, std::string> files;  // below the working folder
    std::vector<std::string> links;            // below the working folder, to "elsewhere"
    std::vector<std::pair<std::string, std::string>> binds;  // from, onto
    std::string output;                                      // after the banner
    int status;
};

const mount_case mount_cases[] = {
    {"a_bound_folder_in_the_tree",
     {{"in/a", "1"}, {"in/m/.keep", ""}, {"outside/secret", "s"}, {"in/z", "2"}},
     {},
     {{"outside", "in/m"}},
     expected_frame::blank_line + expected_packer::fix_mount_point +
         expected_packer::mount_point_in_folder("m"),
     5},
    {"a_bound_folder_deeper_down",
     {{"in/d/a", "1"}, {"in/d/m/.keep", ""}, {"outside/secret", "s"}},
     {},
     {{"outside", "in/d/m"}},
     expected_frame::blank_line + expected_packer::fix_mount_point +
         expected_packer::mount_point_in_folder("d\\m"),
     5},
    {"a_bound_single_file",
     {{"in/a", "1"}, {"in/f", "planted"}, {"outside/secret", "s"}},
     {},
     {{"outside/secret", "in/f"}},
     expected_frame::blank_line + expected_packer::fix_mount_point +
         expected_packer::mount_point_in_folder("f"),
     5},
    {"a_mount_point_listed_with_the_other_problems",
     {{"in/a", "1"}, {"in/m/.keep", ""}, {"outside/secret", "s"}},
     {"in/l"},
     {{"outside", "in/m"}},
     expected_frame::blank_line + expected_packer::cannot_store("l", "a link, not a regular file") +
         expected_packer::cannot_store("m", mount_point) + expected_packer::fix_link +
         expected_packer::fix_mount_point + expected_packer::link_in_folder("l"),
     5},
    {"the_folder_given_is_itself_a_mount_point",
     {{"in/.keep", ""}, {"outside/secret", "s"}},
     {},
     {{"outside", "in"}},
     expected_packer::all_stored("", {"secret"}),
     0},
};

// The test's own mount namespace, whose mounts nobody else sees, or false when not allowed.
bool mount_namespace_of_our_own() {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Bind mounts made for a case, undone at its end so the scratch folder is removed by itself.
class binds_made {
public:
    bool bind(const fs::path& from, const fs::path& onto) {
        if (::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
        made_.push_back(onto);
        return true;
    }
    ~binds_made() {
        for (auto at = made_.rbegin(); at != made_.rend(); ++at) ::umount2(at->c_str(), MNT_DETACH);
    }

private:
    std::vector<fs::path> made_;
};

class packing_mount : public testing::TestWithParam<mount_case> {};

TEST_P(packing_mount, is_refused_as_windows_refuses_one) {
    if (testing_windows_build()) GTEST_SKIP() << "POSIX builds only: Wine walks a Linux mount";
    if (!mount_namespace_of_our_own()) GTEST_SKIP() << "mounting is not allowed here";
    const mount_case& c = GetParam();
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    for (const auto& [name, bytes] : c.files) {
        fs::create_directories((work / name).parent_path());
        ASSERT_TRUE(pod_writer::write_file((work / name).string(), bytes));
    }
    for (const std::string& link : c.links) fs::create_symlink("elsewhere", work / link);
    binds_made binds;
    for (const auto& [from, onto] : c.binds) ASSERT_TRUE(binds.bind(work / from, work / onto));

    const program_run run = run_program(program::cruncher, {"x.pod", "in"}, work);

    EXPECT_EQ(run.out, expected_frame::as_delivered(expected_packer::banner() + c.output));
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(fs::exists(work / "x.pod"), c.status == 0);
}

INSTANTIATE_TEST_SUITE_P(packing, packing_mount, testing::ValuesIn(mount_cases),
                         [](const auto& info) { return info.param.label; });

}  // namespace
