// POSIX implementation of the calls only the packer makes: walking a folder without following
// links, reading its files, and putting a finished archive in place.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform.h"

namespace platform {
namespace {

int fd_of(handle h) { return static_cast<int>(h.value); }

handle handle_of(int fd) { return handle{fd}; }

// Used on lstat-style results, so a link is other even when it points at a file or folder.
item_kind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return item_kind::file;
    if (S_ISDIR(mode)) return item_kind::folder;
    return item_kind::other;
}

bool is_dot_or_dot_dot(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Longer than any path: a cycle in ".." (which no file system has) cannot loop for ever.
constexpr int deepest_walk_up = 65536;

}  // namespace

bool list_folder(const std::string& path, std::vector<folder_item>& items) {
    items.clear();
    // items is cleared first; on a false return it may still hold the entries read before the
    // failure.
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return false;
    bool listed = true;
    // readdir returns null both at the end and on an error; only errno, reset before each call,
    // tells them apart.
    errno = 0;
    while (const dirent* found = ::readdir(folder)) {
        if (is_dot_or_dot_dot(found->d_name)) continue;
        struct stat status;
        // Stats through the listed folder's own descriptor without following a link; an entry that
        // cannot be looked at fails the whole listing.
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
    // stat follows a link, so a link to a folder counts.
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Walks up from folder through "..", comparing each step's device and inode with outer's: /a/b
// inside /a reaches a on the second step.
containment folder_within(const std::string& folder, const std::string& outer) {
    struct stat outer_status;
    if (::stat(outer.c_str(), &outer_status) != 0) return containment::unknown;
    int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Any open or stat failure, or reaching deepest_walk_up, leaves the answer unknown.
    if (at < 0) return containment::unknown;
    containment verdict = containment::unknown;
    struct stat here;
    for (int step = 0; step < deepest_walk_up && ::fstat(at, &here) == 0; ++step) {
        // Compared before climbing, so folder equal to outer is inside.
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
        // The old descriptor is closed before it is replaced, so at most two are open at once.
        at = up;
        // The root is its own parent.
        if (same_file(above, here)) {
            // At the root the walk ends: the root itself can still be outer.
            verdict = same_file(above, outer_status) ? containment::inside : containment::outside;
            break;
        }
    }
    ::close(at);
    return verdict;
}

input_status open_input_file(const std::string& path, handle& file, std::uint64_t& length) {
    // O_NONBLOCK: a pipe put where a file was cannot stall the run; files ignore it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // ELOOP is what O_NOFOLLOW gives for a link at the name, so a link counts as not a file.
        if (errno == ENOENT || errno == ENOTDIR) return input_status::missing;
        return errno == ELOOP ? input_status::not_a_file : input_status::failed;
    }
    struct stat status;
    // Checked on the opened descriptor, so the type tested is the type of the file that will be
    // read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return input_status::not_a_file;
    }
    file = handle_of(fd);
    length = static_cast<std::uint64_t>(status.st_size);
    return input_status::ok;
}

create_status create_new_file(const std::string& path, handle& file) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return errno == EEXIST ? create_status::exists : create_status::failed;
    file = handle_of(fd);
    return create_status::ok;
}

bool write_bytes(handle file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_of(file), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes is a failure, so the loop cannot spin forever.
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// EINTR from close counts as success, and no second close is tried.
bool close_new_file(handle file) { return ::close(fd_of(file)) == 0 || errno == EINTR; }

// The result of unlink is ignored.
void remove_new_file(const std::string& path) { ::unlink(path.c_str()); }

bool replace_file(const std::string& from, const std::string& to) {
    // rename replaces whatever stands at to, a link included, without following it.
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace platform
