// POSIX files; on Linux the data copy stays in the kernel.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "descriptor.h"
#include "new_file_guard.h"

namespace platform {
namespace {

copy_status copy_through_buffer(handle source, std::uint64_t offset, std::uint64_t size,
                                handle destination, std::span<std::uint8_t> scratch) {
    while (size > 0) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, scratch.size()));
        const ssize_t got =
            ::pread(fd_of(source), scratch.data(), chunk, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return copy_status::read_failed;
        if (got == 0) return copy_status::short_read;
        if (!write_bytes(destination, scratch.first(static_cast<std::size_t>(got)))) {
            return copy_status::write_failed;
        }
        offset += static_cast<std::uint64_t>(got);
        size -= static_cast<std::uint64_t>(got);
    }
    return copy_status::ok;
}

#ifdef __linux__
// Errors that say the destination cannot take more bytes, as opposed to "not here, use a buffer".
bool is_write_error(int error) { return error == EFBIG || error == ENOSPC || error == EDQUOT; }

// Errors by which the kernel says it cannot copy between these files at all (another file
// system, no support in it or in the kernel), rather than that something went wrong.
bool is_refusal(int error) {
    return error == EXDEV || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// Set by the first refusal: the output tree is nearly always on one file system, so every
// later entry would be refused too and pay a failing call before its buffered copy.
bool kernel_copy_refused = false;

// Moves as much as the kernel will; offset and size are advanced past what was copied.
copy_status copy_in_kernel(int source, std::uint64_t& offset, std::uint64_t& size,
                           int destination) {
    while (size > 0) {
        loff_t from = static_cast<loff_t>(offset);
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size, 1u << 30));
        const ssize_t moved = ::copy_file_range(source, &from, destination, nullptr, chunk, 0);
        if (moved < 0 && errno == EINTR) continue;
        if (moved < 0) {
            kernel_copy_refused = kernel_copy_refused || is_refusal(errno);
            return is_write_error(errno) ? copy_status::write_failed : copy_status::read_failed;
        }
        if (moved == 0) return copy_status::short_read;
        offset += static_cast<std::uint64_t>(moved);
        size -= static_cast<std::uint64_t>(moved);
    }
    return copy_status::ok;
}
#endif

}  // namespace

bool identify_file(handle file, file_identity& identity) {
    struct stat status;
    if (::fstat(fd_of(file), &status) != 0) return false;
    identity = identity_of(status);
    return true;
}

bool open_archive(const std::string& path, handle& archive, std::uint64_t& length) {
    // Looked at before opening, so a device is never opened and a pipe cannot block the open.
    struct stat before;
    if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return false;
    }
    archive = handle_of(fd);
    length = static_cast<std::uint64_t>(opened.st_size);
    return true;
}

void close_handle(handle h) {
    if (is_open(h)) ::close(fd_of(h));
}

read_result read_at(handle file, std::uint64_t offset, std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd_of(file), bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return read_result::failed;
        if (got == 0) return read_result::short_read;
        done += static_cast<std::size_t>(got);
    }
    return read_result::ok;
}

copy_status copy_range(handle source, std::uint64_t offset, std::uint64_t size, handle destination,
                       std::span<std::uint8_t> scratch) {
#ifdef __linux__
    if (!kernel_copy_refused) {
        const copy_status in_kernel =
            copy_in_kernel(fd_of(source), offset, size, fd_of(destination));
        // A refused in-kernel copy (other file systems, old kernels, a real I/O error) is
        // retried through the buffer, which also tells a read failure from a write failure.
        if (in_kernel != copy_status::read_failed) return in_kernel;
    }
#endif
    return copy_through_buffer(source, offset, size, destination, scratch);
}

reopen_status open_file_in(handle folder, const std::string& name, const item_stamp& seen,
                           handle& file) {
    // O_NONBLOCK: should a pipe take the file's place, opening it cannot stall the run.
    const int fd = ::openat(fd_of(folder), name.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == EACCES || errno == EMFILE ? reopen_status::failed : reopen_status::changed;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || stamp_of(status) != seen) {
        ::close(fd);
        return reopen_status::changed;
    }
    file = handle_of(fd);
    return reopen_status::ok;
}

bool still_as_seen(handle file, const item_stamp& seen) {
    struct stat status;
    return ::fstat(fd_of(file), &status) == 0 && stamp_of(status) == seen;
}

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

bool write_bytes(handle file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_of(file), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool keep_new_file(handle folder, const std::string& name, handle file) {
    // Every byte is written: an interruption from here on keeps the file.
    forget_new_file();
    if (::close(fd_of(file)) == 0 || errno == EINTR) return true;
    ::unlinkat(at_of(folder), name.c_str(), 0);
    return false;
}

bool put_new_file_in_place(handle folder, const std::string& name, const std::string& to,
                           handle file) {
    const int at = at_of(folder);
    // Forgotten only once renamed: an interruption before removes it, one after finds no file
    // of that name to remove.
    const bool placed = (::close(fd_of(file)) == 0 || errno == EINTR) &&
                        ::renameat(at, name.c_str(), at, to.c_str()) == 0;
    if (!placed) ::unlinkat(at, name.c_str(), 0);
    forget_new_file();
    return placed;
}

void discard_new_file(handle folder, const std::string& name, handle file) {
    ::close(fd_of(file));
    ::unlinkat(at_of(folder), name.c_str(), 0);
    forget_new_file();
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
