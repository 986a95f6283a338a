// The POSIX layer where the tool's own runs do not reach it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/files.h"
#include "platform/process.h"
#include "pod_writer.h"
#include "scratch_folder.h"

namespace {

// A pipe takes no in-kernel copy, so this is the path every copy takes where the kernel refuses.
TEST(platform_posix, copies_through_the_buffer_where_the_kernel_will_not) {
    scratch_folder scratch;
    const std::string path = (scratch.path() / "in").string();
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 7));
    ASSERT_TRUE(pod_writer::write_file(path, bytes));
    platform::handle in;
    std::uint64_t length = 0;
    ASSERT_TRUE(platform::open_archive(path, in, length));
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    std::uint8_t buffer[64];
    EXPECT_EQ(platform::copy_range(in, 10, 900, platform::handle{pipe_ends[1]}, buffer),
              platform::copy_status::ok);
    EXPECT_EQ(platform::copy_range(in, 990, 20, platform::handle{pipe_ends[1]}, buffer),
              platform::copy_status::short_read);
    ::close(pipe_ends[1]);
    std::string copied(2000, '\0');
    std::size_t got = 0;
    for (ssize_t n; (n = ::read(pipe_ends[0], copied.data() + got, copied.size() - got)) > 0;) {
        got += static_cast<std::size_t>(n);
    }
    ::close(pipe_ends[0]);
    platform::close_handle(in);
    copied.resize(got);
    EXPECT_EQ(copied, bytes.substr(10, 900) + bytes.substr(990, 10));
}

// The folder may be written, so the old file could be removed; but the user may not write the
// file itself, and it was never written over before either. Root may write any file, so the
// tool's side runs as an ordinary user, in a child process.
TEST(platform_posix, file_the_user_may_not_write_stays) {
    scratch_folder scratch;
    std::filesystem::permissions(scratch.path(), std::filesystem::perms::all);
    const std::string path = (scratch.path() / "read_only").string();
    ASSERT_TRUE(pod_writer::write_file(path, "keep"));
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    const pid_t child = ::fork();
    if (child == 0) {
        // Into the folder first, as root: the folders above it may be closed to that user.
        const bool ordinary = ::chdir(scratch.path().c_str()) == 0 &&
                              (::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0));
        platform::handle file;
        const bool refused = ordinary && platform::create_output_file("read_only", {}, file) ==
                                             platform::open_status::failed;
        ::_exit(refused ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(path);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "keep");
}

// In a child, so the signal ends only the child. A new file goes with the interruption unless
// it was kept; an interruption the caller ignored when the process started stays ignored, and
// the file then stays too.
TEST(platform_posix, an_interruption_removes_the_new_file_then_ends_by_the_signal) {
    struct row {
        int signal_number;
        bool kept;
        bool ignored_at_start;
    };
    const row rows[] = {{SIGINT, false, false},  {SIGHUP, false, false}, {SIGTERM, false, false},
                        {SIGQUIT, false, false}, {SIGTERM, true, false}, {SIGHUP, false, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << sigabbrev_np(r.signal_number) << (r.kept ? " kept" : "")
                                        << (r.ignored_at_start ? " ignored" : ""));
        scratch_folder scratch;
        const std::string name = "x.pod.partial";
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(r.signal_number, r.ignored_at_start ? SIG_IGN : SIG_DFL);
            // No core file from SIGQUIT in the scratch folder.
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            platform::set_up_process();
            platform::handle folder{::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY)};
            platform::handle file;
            if (platform::create_new_file(folder, name, file) != platform::create_status::ok) {
                ::_exit(2);
            }
            if (r.kept && !platform::keep_new_file(folder, name, file)) ::_exit(3);
            ::raise(r.signal_number);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (r.ignored_at_start) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == r.signal_number);
        }
        EXPECT_EQ(std::filesystem::exists(scratch.path() / name), r.kept || r.ignored_at_start);
    }
}

}  // namespace
