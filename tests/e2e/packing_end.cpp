// The packer's edges at the two ends of a file's way: only a regular file is ever opened for
// reading, what is put in place is the file written, and the rename into place is one step for
// an interruption. The tracer strace holds a run at a chosen call, or tells which calls a run
// made; without it those cases are skipped, saying so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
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

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(pod_writer::write_file(path.string(), bytes));
}

// "big" is copied first: sparse and large, so a run is still copying it when it is paused.
void lay_out_tree_with_big_file(const fs::path& in) {
    fs::create_directories(in);
    { std::ofstream(in / "big", std::ios::binary).flush(); }
    fs::resize_file(in / "big", std::uintmax_t{64} << 20);
}

// The size of the archive of a tree of "big" and files, whose data is given.
std::uintmax_t size_with_big_file(std::vector<pod_writer::entry> files) {
    files.insert(files.begin(), {"big", ""});
    return pod_writer::build({.entries = files}).size() + (std::uintmax_t{64} << 20);
}

std::string tail_of(const std::string& text, std::size_t size) {
    return text.substr(text.size() - std::min(text.size(), size));
}

void expect_ends_with(const program_run& run, const std::string& error) {
    const std::string delivered = expected_frame::as_delivered(error);
    EXPECT_EQ(tail_of(run.out, delivered.size()), delivered);
}

// A run under strace. LeakSanitizer cannot work under a tracer and would end a sanitizer
// build's run; its leaks are looked for in every untraced run.
run_conditions traced_by(std::vector<std::string> strace_words) {
    run_conditions traced;
    traced.runner = std::move(strace_words);
    const char* options = std::getenv("ASAN_OPTIONS");
    traced.environment["ASAN_OPTIONS"] =
        (options && *options ? std::string(options) + ":" : "") + "detect_leaks=0";
    return traced;
}

// strace holds or watches the native program's own calls; under Wine they would be Wine's.
std::string why_not_traced() {
    if (testing_windows_build()) return "native builds only: under Wine the calls are Wine's";
    if (std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0) {
        return "strace cannot run here (not installed, or tracing is not allowed)";
    }
    return {};
}

// A run is held just after its rename into place has been made (strace delays the call's
// return), with an interruption due when it returns. Meanwhile a second run of the same
// target has made its own new file under the same name (written here as that run would).
// The first run's archive is in place and whole, and the second run's file survives: the
// end is one step, and nothing is removed by name after the rename.
TEST(packing_end, an_interruption_in_the_rename_leaves_the_new_archive_and_no_one_elses_file) {
    if (const std::string why = why_not_traced(); !why.empty()) GTEST_SKIP() << why;
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    write(work / "in/a", "a");
    write(work / "in/b", "bb");
    const std::string earlier = "the earlier archive";
    write(work / "x.pod", earlier);
    const std::string others = "another run's new file";
    const std::string renames = "renameat,renameat2,rename";
    const run_conditions traced = traced_by(
        {"strace", "-qq", "-o", (scratch.path() / "trace").string(), "-e", "trace=" + renames, "-e",
         "inject=" + renames + ":signal=SIGTERM:delay_exit=2000000"});

    const program_run run = run_program_watched(
        program::cruncher, {"x.pod", "in"}, work, traced,
        [&] {
            std::error_code error;
            const auto size = fs::file_size(work / "x.pod", error);
            return !error && size != earlier.size();
        },
        [&] { write(work / "x.pod.partial", others); });

    ASSERT_TRUE(run.triggered) << "the rename was never seen: " << run.status << run.out;
    EXPECT_EQ(run.signal, SIGTERM) << run.status << run.out << run.err;
    EXPECT_EQ(contents_of(work / "x.pod"),
              pod_writer::build({.entries = {{"a", "a"}, {"b", "bb"}}}));
    ASSERT_TRUE(fs::exists(work / "x.pod.partial")) << "the other run's file was removed";
    EXPECT_EQ(contents_of(work / "x.pod.partial"), others);
}

// The new file is moved away while the run writes it, and a link to a file outside is put
// under its name. The name no longer leads to the file written: nothing is renamed, the run
// ends with status 4 naming it, and the earlier archive, the link and the moved file stay as
// they are. Windows renames through the file's own handle, but Wine does so by its name.
TEST(packing_end, a_name_planted_at_the_new_file_is_never_put_in_place) {
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    lay_out_tree_with_big_file(work / "in");
    write(work / "outside/secret", "SECRET FROM OUTSIDE");
    const std::string earlier = "the earlier archive";
    write(work / "x.pod", earlier);
    bool planted = false;

    const program_run run =
        run_program_paused(program::cruncher, {"x.pod", "in"}, work, work / "x.pod.partial", [&] {
            fs::rename(work / "x.pod.partial", work / "moved away");
            fs::create_symlink("outside/secret", work / "x.pod.partial");
            planted = true;
        });

    ASSERT_TRUE(planted) << "the run ended before it could be paused: " << run.status << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 4);
    expect_ends_with(run, expected_packer::output_file_replaced("x.pod.partial"));
    EXPECT_TRUE(fs::is_symlink(work / "x.pod.partial"));
    EXPECT_EQ(contents_of(work / "outside/secret"), "SECRET FROM OUTSIDE");
    EXPECT_FALSE(fs::is_symlink(work / "x.pod"));
    EXPECT_EQ(contents_of(work / "x.pod"), earlier);
    EXPECT_EQ(names_in(work),
              (std::set<std::string>{"in", "moved away", "outside", "x.pod", "x.pod.partial"}));
}

// The lines of a trace that open name for anything but reaching it (O_PATH).
std::string opens_for_reading(const fs::path& trace, const std::string& name) {
    std::ifstream lines(trace);
    std::string found;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"" + name + "\"") != std::string::npos &&
            line.find("O_PATH") == std::string::npos) {
            found += line + "\n";
        }
    }
    return found;
}

// A file is swapped for a pipe between the listing and its copy. The run ends with status 8,
// and strace shows that the pipe was reached, never opened.
TEST(packing_end, a_pipe_swapped_in_before_the_copy_is_never_opened) {
    if (const std::string why = why_not_traced(); !why.empty()) GTEST_SKIP() << why;
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    lay_out_tree_with_big_file(work / "in");
    write(work / "in/sub/f", "the tree's own");
    const fs::path trace = scratch.path() / "trace";
    const run_conditions traced =
        traced_by({"strace", "-qq", "-o", trace.string(), "-e", "trace=open,openat,openat2"});
    bool swapped = false;

    const program_run run = run_program_paused(
        program::cruncher, {"x.pod", "in"}, work, work / "x.pod.partial",
        [&] {
            fs::rename(work / "in/sub/f", work / "in/sub/moved away");
            ASSERT_EQ(::mkfifo((work / "in/sub/f").c_str(), 0644), 0);
            swapped = true;
        },
        traced);

    ASSERT_TRUE(swapped) << "the run ended before it could be paused: " << run.status << run.out;
    EXPECT_EQ(run.status, 8);
    expect_ends_with(run, expected_packer::file_changed("sub\\f"));
    EXPECT_EQ(opens_for_reading(trace, "f"), "");
    EXPECT_EQ(names_in(work), (std::set<std::string>{"in"}));
}

// A hard link to a file is made after the walk saw it and before its copy: the file's change
// time moves, through a name the listing did not show. Windows takes the change time from the
// open file, as an NTFS listing of a hard-linked file can lag behind it, and stores it; POSIX
// compares with the walk's own look at the file, which is never stale, and tells the change.
TEST(packing_end, a_file_hard_linked_after_the_walk) {
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    lay_out_tree_with_big_file(work / "in");
    write(work / "in/sub/f", "the tree's own");
    bool linked = false;

    const program_run run =
        run_program_paused(program::cruncher, {"x.pod", "in"}, work, work / "x.pod.partial", [&] {
            fs::create_hard_link(work / "in/sub/f", work / "another name");
            linked = true;
        });

    ASSERT_TRUE(linked) << "the run ended before it could be paused: " << run.status << run.out;
    EXPECT_EQ(run.err, "");
    if (testing_windows_build()) {
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(fs::file_size(work / "x.pod"),
                  size_with_big_file({{"sub\\f", "the tree's own"}}));
        return;
    }
    EXPECT_EQ(run.status, 8);
    expect_ends_with(run, expected_packer::file_changed("sub\\f"));
}

}  // namespace
