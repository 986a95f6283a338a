// POSIX folders: the output tree entered by descriptor, and the packer's walk, which never
// follows a link.
#include "platform/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "descriptor.h"
#include "platform/files.h"

namespace platform {
namespace {

// Asked only after an open failed: O_DIRECTORY reports a link as "not a folder".
bool is_link(const std::string& name) {
    struct stat status;
    return ::lstat(name.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

item_kind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return item_kind::file;
    if (S_ISDIR(mode)) return item_kind::folder;
    return item_kind::other;
}

bool is_dot_or_dot_dot(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return identity_of(a) == identity_of(b);
}

// Longer than any path: a cycle in ".." (which no file system has) cannot loop for ever.
constexpr int deepest_walk_up = 65536;

}  // namespace

open_status make_and_enter_folder(const std::string& name, link_policy links) {
    // An existing folder is simply used again, so mkdir's result does not matter.
    ::mkdir(name.c_str(), 0777);
    if (links == link_policy::follow) {
        return ::chdir(name.c_str()) == 0 ? open_status::ok : open_status::failed;
    }
    // Opened without following, then entered by descriptor: no link can be swapped in between.
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return is_link(name) ? open_status::is_link : open_status::failed;
    const bool entered = ::fchdir(fd) == 0;
    ::close(fd);
    return entered ? open_status::ok : open_status::failed;
}

bool enter_folder(const std::string& path) { return ::chdir(path.c_str()) == 0; }

bool remember_current_folder(folder_mark& mark) {
    // Entered again by descriptor, so returning costs no lookup from the root.
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    mark.folder = handle_of(fd);
    return true;
}

bool return_to_folder(const folder_mark& mark) { return ::fchdir(fd_of(mark.folder)) == 0; }

void forget_folder(folder_mark& mark) {
    close_handle(mark.folder);
    mark.folder = {};
}

bool list_folder(const std::string& path, std::vector<folder_item>& items) {
    items.clear();
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return false;
    bool listed = true;
    errno = 0;
    while (const dirent* found = ::readdir(folder)) {
        if (is_dot_or_dot_dot(found->d_name)) continue;
        struct stat status;
        if (::fstatat(::dirfd(folder), found->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            listed = false;
            break;
        }
        items.push_back(
            {found->d_name, kind_of(status.st_mode), static_cast<std::uint64_t>(status.st_size)});
        errno = 0;
    }
    listed = listed && errno == 0;
    ::closedir(folder);
    return listed;
}

bool is_folder(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

containment folder_within(const std::string& folder, const std::string& outer) {
    struct stat outer_status;
    if (::stat(outer.c_str(), &outer_status) != 0) return containment::unknown;
    int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) return containment::unknown;
    containment verdict = containment::unknown;
    struct stat here;
    for (int step = 0; step < deepest_walk_up && ::fstat(at, &here) == 0; ++step) {
        if (same_file(here, outer_status)) {
            verdict = containment::inside;
            break;
        }
        const int up = ::openat(at, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat above;
        if (up < 0 || ::fstat(up, &above) != 0) {
            if (up >= 0) ::close(up);
            break;
        }
        ::close(at);
        at = up;
        // The root is its own parent.
        if (same_file(above, here)) {
            verdict = same_file(above, outer_status) ? containment::inside : containment::outside;
            break;
        }
    }
    ::close(at);
    return verdict;
}

}  // namespace platform
