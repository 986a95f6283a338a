// POSIX files: the archive, the files of a walked tree, reads, copies and writes; on Linux the
// data copy stays in the kernel.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "descriptor.h"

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

// Set once /proc turns out to be missing (a chroot, a bare container): files are then opened by
// name after their check, and checked again once open.
bool no_proc = false;

// The process's own descriptors as names in /proc, held open for the run: reopening a file
// through it looks up one name, not four, which is most of a small file's cost to pack. -1 and
// errno when /proc is missing or no descriptor is left; a later call tries again.
int descriptors_folder() {
    static int folder = -1;
    if (folder < 0) folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder;
}

// A descriptor's number as its name in /proc, written into text without a formatter, which
// would cost more than the open it names.
const char* decimal(int number, char (&text)[16]) {
    char* at = text + sizeof text;
    *--at = '\0';
    do {
        *--at = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    return at;
}

// open_reached_file's answer when what the name leads to is no longer the file checked.
constexpr int changed_meanwhile = -2;

// Opens for reading the regular file a path descriptor was checked to be. Through /proc it is
// the very file checked, whatever stands at its name by now, so nothing else is ever opened.
// Without /proc the name is opened again: O_NONBLOCK keeps a pipe swapped in meanwhile from
// stalling the open, and the open file is checked once more. -1 and errno when the open fails.
int open_reached_file(int reached, int folder, const std::string& name, const item_stamp& seen) {
    if (!no_proc) {
        const int descriptors = descriptors_folder();
        if (descriptors >= 0) {
            char number[16];
            return ::openat(descriptors, decimal(reached, number), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        }
        if (is_out_of_descriptors(errno)) return -1;
        no_proc = true;
    }
    const int fd =
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || stamp_of(status) != seen) {
        ::close(fd);
        return changed_meanwhile;
    }
    return fd;
}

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
                           handle& file, item_stamp& opened) {
    // O_PATH opens nothing: a pipe or device at the name is reached without being opened, and
    // O_NOFOLLOW makes a link there the item itself.
    const int reached = ::openat(fd_of(folder), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (reached < 0) return verdict_of_open_error(errno);
    struct stat status;
    if (::fstat(reached, &status) != 0) {
        const int error = errno;
        ::close(reached);
        return verdict_of_open_error(error);
    }
    if (!S_ISREG(status.st_mode) || stamp_of(status) != seen) {
        ::close(reached);
        return reopen_status::changed;
    }
    const int fd = open_reached_file(reached, fd_of(folder), name, seen);
    const int error = errno;
    ::close(reached);
    if (fd < 0)
        return fd == changed_meanwhile ? reopen_status::changed : verdict_of_open_error(error);
    file = handle_of(fd);
    opened = seen;
    return reopen_status::ok;
}

bool still_as_opened(handle file, const item_stamp& opened) {
    struct stat status;
    return ::fstat(fd_of(file), &status) == 0 && stamp_of(status) == opened;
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

}  // namespace platform
