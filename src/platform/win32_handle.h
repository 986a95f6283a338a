// A platform handle and the Win32 HANDLE it holds, shared by the Win32 sources.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform.h"

namespace platform {

inline HANDLE native(handle h) { return reinterpret_cast<HANDLE>(h.value); }

inline handle handle_of(HANDLE h) { return handle{reinterpret_cast<std::intptr_t>(h)}; }

}  // namespace platform
