// POSIX folders: the output tree entered by descriptor, and the packer's walk through held
// folder descriptors, which never follows a link.
#include "platform/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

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
    if (S_ISLNK(mode)) return item_kind::link;
    if (S_ISFIFO(mode)) return item_kind::pipe;
    if (S_ISSOCK(mode)) return item_kind::socket;
    return item_kind::device;
}

bool is_dot_or_dot_dot(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// What an item is seen as: its status, and the mount it lies on where the system tells it.
struct item_status {
    struct stat status {};
    std::optional<std::uint64_t> mount;
};

// One call either way; statx also tells the mount, which a bind mount of the same file system
// shows by nothing else. Where statx is missing, the device alone tells another mount.
bool look_at(int folder, const char* name, int flags, item_status& seen) {
    struct statx found;
    if (::statx(folder, name, flags, STATX_BASIC_STATS | STATX_MNT_ID, &found) != 0) {
        if (errno != ENOSYS) return false;
        seen.mount.reset();
        return ::fstatat(folder, name, &seen.status, flags) == 0;
    }
    seen.status.st_dev = makedev(found.stx_dev_major, found.stx_dev_minor);
    seen.status.st_ino = found.stx_ino;
    seen.status.st_mode = found.stx_mode;
    seen.status.st_size = static_cast<off_t>(found.stx_size);
    seen.status.st_ctim = {found.stx_ctime.tv_sec, found.stx_ctime.tv_nsec};
    if (found.stx_mask & STATX_MNT_ID) {
        seen.mount = found.stx_mnt_id;
    } else {
        seen.mount.reset();
    }
    return true;
}

// A mount point is refused as Windows refuses one: the walk never leaves the folder's mount.
bool is_other_mount(const item_status& item, const item_status& folder) {
    if (item.mount && folder.mount) return *item.mount != *folder.mount;
    return item.status.st_dev != folder.status.st_dev;
}

// Looks at an item without following a link; one gone since the listing is vanished.
bool look_at_item(int folder, const item_status& listed, folder_item& item) {
    item_status seen;
    if (!look_at(folder, item.name.c_str(), AT_SYMLINK_NOFOLLOW, seen)) {
        item.kind = item_kind::vanished;
        return errno == ENOENT;
    }
    item.kind = kind_of(seen.status.st_mode);
    if (item.kind != item_kind::link && is_other_mount(seen, listed)) {
        item.kind = item_kind::mount_point;
    }
    item.stamp = stamp_of(seen.status);
    return true;
}

// A folder the user named: links on the way are the user's own and are followed.
bool open_users_folder(const std::string& path, handle& folder, struct stat& status) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    folder = handle_of(fd);
    return true;
}

// Opens the folder name leads to from folder and confirms it is the one seen.
reopen_status open_folder_seen(int folder, const char* name, int flags, const file_identity& seen,
                               handle& opened) {
    const int fd = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
    if (fd < 0) return verdict_of_open_error(errno);
    struct stat status;
    if (::fstat(fd, &status) != 0 || identity_of(status) != seen) {
        ::close(fd);
        return reopen_status::changed;
    }
    opened = handle_of(fd);
    return reopen_status::ok;
}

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

bool open_tree_root(const std::string& path, handle& folder, item_stamp& stamp) {
    struct stat status;
    if (!open_users_folder(path, folder, status)) return false;
    stamp = stamp_of(status);
    return true;
}

reopen_status open_folder_in(handle parent, const std::string& name, const file_identity& seen,
                             handle& folder) {
    // O_NOFOLLOW with O_DIRECTORY: a link or anything but a folder at the name fails the open.
    return open_folder_seen(fd_of(parent), name.c_str(), O_NOFOLLOW, seen, folder);
}

reopen_status open_parent_of(handle folder, const file_identity& seen, handle& parent) {
    return open_folder_seen(fd_of(folder), "..", 0, seen, parent);
}

list_status list_folder(handle folder, std::vector<folder_item>& items) {
    items.clear();
    item_status listed;
    if (!look_at(fd_of(folder), "", AT_EMPTY_PATH, listed)) return list_status::failed;
    // A listing of its own, from the start, so the folder's descriptor stays free for opens.
    const int own = ::openat(fd_of(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0 && is_out_of_descriptors(errno)) return list_status::out_of_handles;
    DIR* listing = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!listing) {
        if (own >= 0) ::close(own);
        return list_status::failed;
    }
    bool read = true;
    errno = 0;
    while (const dirent* found = ::readdir(listing)) {
        if (!is_dot_or_dot_dot(found->d_name)) {
            folder_item& item = items.emplace_back();
            item.name = found->d_name;
            read = look_at_item(fd_of(folder), listed, item);
            if (!read) break;
        }
        errno = 0;
    }
    read = read && errno == 0;
    ::closedir(listing);
    return read ? list_status::ok : list_status::failed;
}

bool open_folder_of_archive(const std::string& path, handle& folder, file_identity& identity) {
    struct stat status;
    if (!open_users_folder(path, folder, status)) return false;
    identity = identity_of(status);
    return true;
}

}  // namespace platform
