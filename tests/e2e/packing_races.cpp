// The packer against a tree that changes under it: a run is paused once its new archive holds
// bytes (the walk is over, the copy under way), the tree is changed while it stands still, and
// the run goes on. Whatever the change, no byte from outside the tree reaches an archive: the
// run stops with status 8 and leaves no archive. A walk that reopens files by their paths would
// store the outside file's bytes here. Also: interruptions at random moments of many runs of
// both programs never leave a file behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "expected_frame.h"
#include "expected_output.h"
#include "expected_packer_output.h"
#include "pod_writer.h"
#include "program_process.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(pod_writer::write_file(path.string(), bytes));
}

void swap_for_link(const fs::path& item, const fs::path& target) {
    fs::rename(item, item.parent_path() / "moved away");
    fs::create_symlink(target, item);
}

struct race_case {
    std::string label;
    std::function<void(const fs::path& work)> change;  // done while the run stands still
    std::string error;                                 // the run's last text
};

// "big" is copied first: sparse and large, so the run is still copying it when it is paused
// (64 MiB: long enough natively and under Wine, where a copy is slower still).
const race_case race_cases[] = {
    {"a_folder_swapped_for_a_link_to_one_outside",
     [](const fs::path& w) { swap_for_link(w / "in/sub", w / "outside"); },
     expected_packer::folder_changed("sub")},
    {"a_file_swapped_for_a_link_to_one_outside",
     [](const fs::path& w) { swap_for_link(w / "in/sub/secret", w / "outside/secret"); },
     expected_packer::file_changed("sub\\secret")},
    {"a_file_swapped_for_another_file",
     [](const fs::path& w) {
         fs::rename(w / "in/sub/secret", w / "in/sub/moved away");
         fs::copy_file(w / "outside/secret", w / "in/sub/secret");
     },
     expected_packer::file_changed("sub\\secret")},
    {"the_file_being_copied_grows",
     [](const fs::path& w) { std::ofstream(w / "in/big", std::ios::app) << "more"; },
     expected_packer::file_changed("big")},
};

class packing_race : public testing::TestWithParam<race_case> {};

TEST_P(packing_race, no_byte_from_outside_the_tree_reaches_an_archive) {
    const race_case& c = GetParam();
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    fs::create_directories(work / "in");
    { std::ofstream(work / "in/big", std::ios::binary).flush(); }
    fs::resize_file(work / "in/big", std::uintmax_t{64} << 20);
    write(work / "in/sub/secret", "the tree's own");
    write(work / "outside/secret", "SECRET FROM OUTSIDE");
    bool changed = false;

    const program_run run =
        run_program_paused(program::cruncher, {"x.pod", "in"}, work, work / "x.pod.partial", [&] {
            c.change(work);
            changed = true;
        });

    ASSERT_TRUE(changed) << "the run ended before it could be paused: " << run.status << run.out;
    EXPECT_EQ(run.status, 8);
    const std::string line_end = expected_frame::as_delivered("\n");
    const std::string error = expected_frame::as_delivered(c.error);
    EXPECT_EQ(run.out.substr(run.out.size() - std::min(run.out.size(), error.size())), error);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(names_in(work), (std::set<std::string>{"in", "outside"}));
}

INSTANTIATE_TEST_SUITE_P(paused, packing_race, testing::ValuesIn(race_cases),
                         [](const auto& info) { return info.param.label; });

// Another thread swaps "sub" for a link to a folder outside and back, without pause, while the
// packer runs again and again. Each run may find the tree whole, without "sub", with the link,
// or changing under it; none may store a byte from outside.
TEST(packing_swap_loop, no_run_gets_a_byte_from_outside_into_an_archive) {
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    write(work / "in/a", "a");
    write(work / "in/sub/secret", "inside");  // as long as the outside file, so no size tells
    write(work / "outside/secret", "SECRET");
    const std::string whole =
        pod_writer::build({.entries = {{"a", "a"}, {"sub\\secret", "inside"}}});
    const std::string without_sub = pod_writer::build({.entries = {{"a", "a"}}});
    std::atomic<bool> swapping = true;
    std::thread swapper([&] {
        while (swapping) {
            fs::rename(work / "in/sub", work / "moved away");
            fs::create_directory_symlink("../outside", work / "in/sub");
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            fs::remove(work / "in/sub");
            fs::rename(work / "moved away", work / "in/sub");
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    // Bounded in runs, not in time: a Windows run costs a Wine start.
    const int runs = testing_windows_build() ? 20 : 200;
    std::map<int, int> statuses;
    for (int i = 0; i < runs; ++i) {
        fs::remove(work / "x.pod");
        const program_run run = run_program(program::cruncher, {"x.pod", "in"}, work);
        ++statuses[run.status];
        // Whole, without "sub" (gone at the listing), a link refused, or a change noticed; or,
        // under Wine, a folder refused as unreadable when moved while held, as Wine finds the
        // volume of a handle by its path.
        EXPECT_TRUE(run.status == 0 || run.status == 3 || run.status == 5 || run.status == 8)
            << run.out;
        if (run.status != 0) {
            EXPECT_FALSE(fs::exists(work / "x.pod"));
            continue;
        }
        const std::string archive = contents_of(work / "x.pod");
        EXPECT_TRUE(archive == whole || archive == without_sub);
        EXPECT_EQ(archive.find("SECRET"), std::string::npos);
    }
    swapping = false;
    swapper.join();
    std::string counts;
    for (const auto& [status, count] : statuses) {
        counts += " status " + std::to_string(status) + ": " + std::to_string(count);
    }
    std::printf("swap loop over %d runs:%s\n", runs, counts.c_str());
}

// Interruptions land at random moments of many short runs (a fixed seed, so every run of the
// test tries the same moments), which meets the instant between a file's creation and its being
// noted for removal, where an interruption once left an empty file. Native builds only: under
// Wine a run costs half a second and a signal reaches the program in a way of its own.
constexpr int runs_interrupted = 300;
constexpr int files_in_tree = 200;

std::chrono::microseconds random_moment(std::mt19937& random, int longest_microseconds) {
    return std::chrono::microseconds(
        std::uniform_int_distribution<>(0, longest_microseconds)(random));
}

TEST(interrupted_at_random, the_packer_leaves_no_partial_archive) {
    if (testing_windows_build()) GTEST_SKIP() << "native builds only";
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    pod_writer::archive expected;
    for (int i = 0; i < files_in_tree; ++i) {
        const std::string name = std::to_string(1000 + i);
        write(work / "in" / name, name);
        expected.entries.push_back({name, name});
    }
    const std::string archive = pod_writer::build(expected);
    std::mt19937 random(1);
    for (int i = 0; i < runs_interrupted; ++i) {
        const program_run run = run_program_interrupted_after(
            program::cruncher, {"x.pod", "in"}, work, random_moment(random, 6000), SIGINT);
        ASSERT_TRUE(run.status == 0 || run.signal == SIGINT)
            << "run " << i << ": " << run.status << run.out << run.err;
        const std::set<std::string> left = names_in(work);
        ASSERT_TRUE(left == std::set<std::string>{"in"} ||
                    left == (std::set<std::string>{"in", "x.pod"}))
            << "run " << i << " left " << *left.rbegin();
        if (left.contains("x.pod")) {
            ASSERT_EQ(contents_of(work / "x.pod"), archive) << "run " << i;
            fs::remove(work / "x.pod");
        }
    }
}

TEST(interrupted_at_random, the_unpacker_leaves_only_whole_files) {
    if (testing_windows_build()) GTEST_SKIP() << "native builds only";
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    pod_writer::archive archive;
    for (int i = 0; i < files_in_tree; ++i) {
        const std::string name = std::to_string(1000 + i);
        archive.entries.push_back({name, name});
    }
    write(work / "x.pod", pod_writer::build(archive));
    std::mt19937 random(2);
    for (int i = 0; i < runs_interrupted; ++i) {
        fs::remove_all(work / "data");
        const program_run run = run_program_interrupted_after(program::decruncher, {"x.pod"}, work,
                                                              random_moment(random, 6000), SIGINT);
        ASSERT_TRUE(run.status == 0 || run.signal == SIGINT)
            << "run " << i << ": " << run.status << run.out << run.err;
        if (!fs::exists(work / "data/x")) continue;
        for (const auto& item : fs::directory_iterator(work / "data/x")) {
            const std::string name = item.path().filename().string();
            ASSERT_EQ(contents_of(item.path()), name) << "run " << i << " left " << name;
        }
    }
}

}  // namespace
