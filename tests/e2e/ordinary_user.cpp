#include "ordinary_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The user and group of least privilege.
constexpr uid_t nobody = 65534;

// Whether the ordinary user may run the file at path: a child of that user asks.
bool ordinary_user_may_run(const fs::path& path) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(become_ordinary_user() && ::access(path.c_str(), X_OK) == 0 ? 0 : 1);
    int wait_status = 0;
    return child > 0 && ::waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status) &&
           WEXITSTATUS(wait_status) == 0;
}

}  // namespace

bool become_ordinary_user() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
}

std::string run_from_copy(std::vector<std::string>& command, const fs::path& folder) {
    const fs::path executable = command.back();
    // A bare name is looked up on PATH, whose folders are there for everyone.
    if (!executable.has_parent_path()) return {};
    const fs::path copy = folder / executable.filename();
    const fs::perms anyone_may_run = fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec;
    std::error_code error;
    fs::permissions(folder, anyone_may_run, error);
    if (!error) fs::copy_file(executable, copy, error);
    if (!error) fs::permissions(copy, anyone_may_run, error);
    if (error) return "cannot copy " + executable.string() + ": " + error.message();
    if (!ordinary_user_may_run(copy)) {
        return "the ordinary user (nobody) cannot run " + copy.string() +
               ", as the temporary folder is closed to it";
    }
    command.back() = copy.string();
    return {};
}
