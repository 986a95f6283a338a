// The packer at the edges no case table can show: the format's 32-bit limits, met with sparse
// files the tree listing must not read, a link standing where the archive goes, and a run
// interrupted while it writes.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "expected_frame.h"
#include "expected_output.h"
#include "expected_packer_output.h"
#include "pod_writer.h"
#include "program_process.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// A file of the given size that takes no disk space.
void make_sparse(const fs::path& path, std::uintmax_t size) {
    fs::create_directories(path.parent_path());
    { std::ofstream(path, std::ios::binary).flush(); }
    fs::resize_file(path, size);
}

struct limit_case {
    std::string label;
    std::map<std::string, std::uintmax_t> sizes;  // files below in/, all sparse
    std::string output;
};

const limit_case limit_cases[] = {
    {"file_of_4_gib",
     {{"a", 1}, {"huge", 0x100000000u}},
     expected_packer::fix_file_too_large + expected_packer::file_too_large("huge")},
    {"data_that_would_start_past_4_gib",
     {{"a", 0xffffffffu}, {"b", 1}},
     expected_packer::data_past_4_gib("b")},
};

class packing_limit : public testing::TestWithParam<limit_case> {};

TEST_P(packing_limit, stops_before_anything_is_written) {
    const limit_case& c = GetParam();
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    for (const auto& [name, size] : c.sizes) make_sparse(work / "in" / name, size);

    const program_run run = run_program(program::cruncher, {"x.pod", "in"}, work);

    EXPECT_EQ(run.out, expected_frame::as_delivered(expected_packer::banner() + "\n" + c.output));
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(names_in(work), std::set<std::string>{"in"});
}

INSTANTIATE_TEST_SUITE_P(packing, packing_limit, testing::ValuesIn(limit_cases),
                         [](const auto& info) { return info.param.label; });

// The archive is renamed into place, so a link standing there is replaced and what it points
// at is left alone.
TEST(packing_target, a_link_at_the_archive_path_is_replaced_not_followed) {
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    fs::create_directories(work / "in");
    ASSERT_TRUE(pod_writer::write_file((work / "in/f").string(), "1"));
    ASSERT_TRUE(pod_writer::write_file((work / "victim").string(), "keep"));
    fs::create_symlink("victim", work / "x.pod");

    const program_run run = run_program(program::cruncher, {"x.pod", "in"}, work);

    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(work / "x.pod")));
    EXPECT_EQ(contents_of(work / "x.pod"), pod_writer::build({.entries = {{"f", "1"}}}));
    EXPECT_EQ(contents_of(work / "victim"), "keep");
}

// The new file is made under a name nothing stands at: a dangling link planted at the first
// temporary name is passed over, and its target never comes into being.
TEST(packing_target, a_link_at_the_temporary_name_is_never_followed) {
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    fs::create_directories(work / "in");
    fs::create_directories(work / "elsewhere");
    ASSERT_TRUE(pod_writer::write_file((work / "in/f").string(), "1"));
    fs::create_symlink("elsewhere/made", work / "x.pod.partial");

    const program_run run = run_program(program::cruncher, {"x.pod", "in"}, work);

    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(contents_of(work / "x.pod"), pod_writer::build({.entries = {{"f", "1"}}}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(work / "elsewhere/made")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(work / "x.pod.partial")));
}

// A console that goes away: the packing goes on to the end, and no text lands in the archive,
// not even when the archive's new file takes the descriptor standard output left free.
class packing_console : public testing::TestWithParam<output_to> {};

TEST_P(packing_console, failing_standard_output_changes_nothing_stored) {
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    fs::create_directories(work / "in");
    pod_writer::archive expected;
    // Enough progress text to fill the output buffer a few times over.
    for (int i = 0; i < 3000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d", i);
        ASSERT_TRUE(pod_writer::write_file((work / "in" / name).string(), name));
        expected.entries.push_back({name, name});
    }

    const program_run run =
        run_program(program::cruncher, {"x.pod", "in"}, work, {.output = GetParam()});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(contents_of(work / "x.pod"), pod_writer::build(expected));
}

std::string name_of_output(const testing::TestParamInfo<output_to>& info) {
    switch (info.param) {
        case output_to::file:
            return "file";
        case output_to::closed_pipe:
            return "closed_pipe";
        case output_to::full_device:
            return "full_device";
        case output_to::closed:
            return "closed";
    }
    return "unknown";
}

INSTANTIATE_TEST_SUITE_P(packing, packing_console,
                         testing::Values(output_to::closed_pipe, output_to::full_device,
                                         output_to::closed),
                         name_of_output);

class packing_interrupted : public testing::TestWithParam<int> {};

// The signal is sent once the new file holds bytes, while the files' data is being copied.
TEST_P(packing_interrupted, leaves_the_earlier_archive_and_no_partial_file) {
    // Wine hands a Windows program SIGINT as Ctrl-C, and ends it in a way of its own.
    const bool windows = testing_windows_build();
    if (windows && GetParam() != SIGINT) GTEST_SKIP() << "no Windows counterpart under Wine";
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    // Sparse, so it costs no disk, and large, so the copy is still under way when the signal
    // comes; the signal comes long before much of it is written.
    make_sparse(work / "in" / "big", std::uintmax_t{1} << 30);
    ASSERT_TRUE(pod_writer::write_file((work / "in" / "small").string(), "s"));
    ASSERT_TRUE(pod_writer::write_file((work / "x.pod").string(), "an earlier archive"));

    const program_run run = run_program_interrupted(program::cruncher, {"x.pod", "in"}, work,
                                                    work / "x.pod.partial", GetParam());

    if (windows) {
        // STATUS_CONTROL_C_EXIT, of which Wine hands its POSIX parent the low byte.
        EXPECT_EQ(run.status, static_cast<int>(0xC000013Au & 0xFFu));
    } else {
        EXPECT_EQ(run.signal, GetParam());
    }
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(names_in(work), (std::set<std::string>{"in", "x.pod"}));
    EXPECT_EQ(contents_of(work / "x.pod"), "an earlier archive");
}

INSTANTIATE_TEST_SUITE_P(signals, packing_interrupted,
                         testing::Values(SIGINT, SIGHUP, SIGTERM, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
