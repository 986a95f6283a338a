// A platform handle and the POSIX descriptor it holds, and what a file's status says of it;
// shared by the POSIX sources.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/handle.h"

namespace platform {

inline int fd_of(handle h) { return static_cast<int>(h.value); }

inline handle handle_of(int fd) { return handle{fd}; }

inline file_identity identity_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The change time in nanoseconds: any write or change of the file's status moves it.
inline item_stamp stamp_of(const struct stat& status) {
    return {identity_of(status), static_cast<std::uint64_t>(status.st_size),
            std::int64_t{status.st_ctim.tv_sec} * 1'000'000'000 + status.st_ctim.tv_nsec};
}

// True when the process or the system would open no more files.
inline bool is_out_of_descriptors(int error) { return error == EMFILE || error == ENFILE; }

// What a failed open of an item a walk saw says. Only answers about the name itself mean the
// item is no longer the one seen (changed): it is gone, or a link or a non-folder now stands on
// its way. Running out of descriptors is told as such. Everything else (no right, no memory
// left, an I/O error, a stale network handle, anything new) would befall the unchanged tree as
// well: it cannot be read.
inline reopen_status verdict_of_open_error(int error) {
    if (is_out_of_descriptors(error)) return reopen_status::out_of_handles;
    return error == ENOENT || error == ENOTDIR || error == ELOOP ? reopen_status::changed
                                                                 : reopen_status::failed;
}

// The folder a name is taken in: an unopened handle stands for the current folder.
inline int at_of(handle folder) { return is_open(folder) ? fd_of(folder) : AT_FDCWD; }

}  // namespace platform
