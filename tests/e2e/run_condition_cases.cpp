// A run whose console goes away, and one interrupted in the middle of an entry.
#include <signal.h>

#include <cstdio>

#include "cli_case.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;
using pod_writer::entry;

namespace {

// Enough progress text to fill the output buffer a few times over.
constexpr int many = 3000;

std::string name_of_many(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "F%02d\\%04d.TXT", i % 16, i);
    return name;
}

std::string archive_of_many() {
    std::vector<entry> entries;
    for (int i = 0; i < many; ++i) entries.push_back({name_of_many(i), std::to_string(i)});
    return archive_of(std::move(entries));
}

std::map<std::string, std::string> tree_of_many() {
    std::map<std::string, std::string> tree;
    for (int i = 0; i < many; ++i) {
        std::string path = "data/many/" + name_of_many(i);
        path[path.find('\\')] = '/';
        tree[path] = std::to_string(i);
    }
    return tree;
}

const cli_case console_cases[] = {
    {.label = "standard_output_on_a_closed_pipe",
     .arguments = {"many.pod"},
     .inputs = {{"many.pod", archive_of_many()}},
     .status = 0,
     .created = tree_of_many(),
     .conditions = {.output = output_to::closed_pipe}},
    {.label = "standard_output_on_a_full_device",
     .arguments = {"many.pod"},
     .inputs = {{"many.pod", archive_of_many()}},
     .status = 0,
     .created = tree_of_many(),
     .conditions = {.output = output_to::full_device}},
    // The first file the tool opens takes descriptor 1; no text may land in it.
    {.label = "standard_output_closed",
     .arguments = {"many.pod"},
     .inputs = {{"many.pod", archive_of_many()}},
     .status = 0,
     .created = tree_of_many(),
     .conditions = {.output = output_to::closed}},
    // With standard input closed too, the files the program opens take descriptors 0 and 1
    // unless it holds both first. Wine itself fills them before a Windows program starts.
    {.label = "standard_input_and_output_closed",
     .arguments = {"many.pod"},
     .inputs = {{"many.pod", archive_of_many()}},
     .status = 0,
     .created = tree_of_many(),
     .conditions = {.output = output_to::closed, .input_closed = true},
     .platforms = runs_on::posix_only},
};
INSTANTIATE_TEST_SUITE_P(console, cli, testing::ValuesIn(console_cases), name_of_case);

// An archive of one entry larger than memory would hold, made sparse so it costs no disk.
void write_sparse_archive(const fs::path& path, std::uint32_t size) {
    const std::string head =
        pod_writer::encode_header(1, "big") +
        pod_writer::encode_entry("big", size, pod_writer::first_data_offset(1));
    ASSERT_TRUE(pod_writer::write_file(path.string(), head));
    fs::resize_file(path, pod_writer::first_data_offset(1) + std::uint64_t{size});
}

class interruption : public testing::TestWithParam<int> {};

TEST_P(interruption, removes_the_file_being_written_and_ends_by_the_signal) {
    // Wine hands a Windows program SIGINT as Ctrl-C, and ends it in a way of its own.
    const bool windows = testing_windows_build();
    if (windows && GetParam() != SIGINT) GTEST_SKIP() << "no Windows counterpart under Wine";
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    fs::create_directory(work);
    write_sparse_archive(work / "big.pod", 0x80000000u);
    const fs::path partial = work / "data/big/big";

    const program_run run =
        run_program_interrupted(program::decruncher, {"big.pod"}, work, partial, GetParam());

    if (windows) {
        // STATUS_CONTROL_C_EXIT, of which Wine hands its POSIX parent the low byte.
        EXPECT_EQ(run.status, static_cast<int>(0xC000013Au & 0xFFu));
    } else {
        EXPECT_EQ(run.signal, GetParam());
    }
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::is_directory(work / "data/big"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(partial)));
}

INSTANTIATE_TEST_SUITE_P(signals, interruption, testing::Values(SIGINT, SIGHUP, SIGTERM, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
