// A platform handle and the POSIX descriptor it holds, and a file's identity from its status;
// shared by the POSIX sources.
#pragma once

#include <sys/stat.h>

#include "platform/handle.h"

namespace platform {

inline int fd_of(handle h) { return static_cast<int>(h.value); }

inline handle handle_of(int fd) { return handle{fd}; }

inline file_identity identity_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace platform
