// POSIX new files: made without following anything standing at their name, noted at once so an
// interruption removes them, then kept, put in place or removed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "descriptor.h"
#include "new_file_guard.h"
#include "platform/files.h"

namespace platform {
namespace {

enum class naming { leads_to_file, leads_elsewhere, unknown };

// Whether name in folder still leads to the open file, not following a link: the file may
// have been moved away and something else (a link to anything) put at its name.
naming name_leads_to(int folder, const std::string& name, int fd) {
    struct stat open_file;
    struct stat named;
    if (::fstat(fd, &open_file) != 0) return naming::unknown;
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? naming::leads_elsewhere : naming::unknown;
    }
    return identity_of(named) == identity_of(open_file) ? naming::leads_to_file
                                                        : naming::leads_elsewhere;
}

// Renames the new file into place when its name still leads to it. What stands at a name that
// leads elsewhere, or may, is not the program's: it is neither renamed nor removed.
place_status rename_if_still_named(int folder, const std::string& name, const std::string& to,
                                   int fd) {
    const naming found = name_leads_to(folder, name, fd);
    const bool closed = ::close(fd) == 0 || errno == EINTR;
    if (found == naming::leads_elsewhere) return place_status::replaced;
    if (found == naming::unknown) return place_status::failed;
    if (closed && ::renameat(folder, name.c_str(), folder, to.c_str()) == 0) {
        return place_status::placed;
    }
    ::unlinkat(folder, name.c_str(), 0);
    return place_status::failed;
}

}  // namespace

create_status create_new_file(handle folder, const std::string& name, handle& file) {
    const int at = at_of(folder);
    // Made and noted with interruptions held, so none finds the file made but not yet noted.
    hold_interruptions();
    const int fd = ::openat(at, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    const int error = errno;
    const bool noted = fd >= 0 && note_new_file(folder, name);
    if (fd >= 0 && !noted) {
        ::close(fd);
        ::unlinkat(at, name.c_str(), 0);
    }
    let_interruptions_through();
    if (noted) {
        file = handle_of(fd);
        return create_status::ok;
    }
    return fd < 0 && error == EEXIST ? create_status::exists : create_status::failed;
}

bool keep_new_file(handle folder, const std::string& name, handle file) {
    // Every byte is written: an interruption from here on keeps the file.
    forget_new_file();
    if (::close(fd_of(file)) == 0 || errno == EINTR) return true;
    ::unlinkat(at_of(folder), name.c_str(), 0);
    return false;
}

place_status put_new_file_in_place(handle folder, const std::string& name, const std::string& to,
                                   handle file) {
    const int at = at_of(folder);
    // One step for an interruption: checked, renamed and forgotten with interruptions held, so
    // one that comes meanwhile acts after, when the new file is either removed or in place and
    // no longer noted: nothing is ever removed by name after the rename.
    hold_interruptions();
    const place_status placed = rename_if_still_named(at, name, to, fd_of(file));
    forget_new_file();
    let_interruptions_through();
    return placed;
}

void discard_new_file(handle folder, const std::string& name, handle file) {
    // Held, so an interruption cannot remove the name again once another run may have made it.
    hold_interruptions();
    ::close(fd_of(file));
    ::unlinkat(at_of(folder), name.c_str(), 0);
    forget_new_file();
    let_interruptions_through();
}

bool look_at_target(handle folder, const std::string& name, target_facts& facts) {
    facts = {};
    struct stat status;
    if (::fstatat(fd_of(folder), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return false;
        facts.state = target_state::nothing;
        return true;
    }
    if (S_ISDIR(status.st_mode)) {
        facts.state = target_state::folder;
    } else if (!S_ISREG(status.st_mode)) {
        facts.state = target_state::replaceable;  // a link, pipe or the like: renamed over
    } else if (::faccessat(fd_of(folder), name.c_str(), W_OK, AT_EACCESS) != 0) {
        facts.state = target_state::not_writable;
    } else {
        facts = {.state = target_state::replaceable,
                 .earlier_file = true,
                 .mode = status.st_mode & 0777,
                 .owner = status.st_uid,
                 .group = status.st_gid};
    }
    return true;
}

void take_on_target_facts(handle file, const target_facts& facts) {
    if (!facts.earlier_file) return;
    // Owner first, as a change of owner may clear permission bits. Only a privileged process
    // may give a file away; a member of the earlier group may still set that.
    const int fd = fd_of(file);
    const bool owned = ::fchown(fd, facts.owner, facts.group) == 0 ||
                       ::fchown(fd, static_cast<uid_t>(-1), facts.group) == 0;
    // What cannot be kept is let go: the archive itself is sound either way.
    static_cast<void>(owned);
    static_cast<void>(::fchmod(fd, facts.mode));
}

open_status make_way_for_file(const std::string& name, const file_identity& archive) {
    struct stat status;
    if (::fstatat(AT_FDCWD, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return open_status::failed;
    }
    if (S_ISLNK(status.st_mode)) return open_status::is_link;
    // A file the user may not write was never written before either; it stays.
    if (S_ISDIR(status.st_mode) || identity_of(status) == archive ||
        ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0 ||
        ::unlinkat(AT_FDCWD, name.c_str(), 0) != 0) {
        return open_status::failed;
    }
    return open_status::ok;
}

}  // namespace platform
