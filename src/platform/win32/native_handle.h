// A platform handle and the Win32 HANDLE it holds, and what the system tells through one;
// shared by the Win32 sources.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/handle.h"

namespace platform {

inline HANDLE native(handle h) { return reinterpret_cast<HANDLE>(h.value); }

inline handle handle_of(HANDLE h) { return handle{reinterpret_cast<std::intptr_t>(h)}; }

// A size or file index the system gives in two 32-bit halves.
inline std::uint64_t joined(DWORD high, DWORD low) { return std::uint64_t{high} << 32 | low; }

inline file_identity identity_of(const BY_HANDLE_FILE_INFORMATION& information) {
    return {information.dwVolumeSerialNumber,
            joined(information.nFileIndexHigh, information.nFileIndexLow)};
}

}  // namespace platform
