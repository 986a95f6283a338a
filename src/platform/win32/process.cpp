// Win32 implementation of how both programs set the process up: arguments as they were given,
// and Ctrl-C, Ctrl-Break and closing the console remove the file being written before the
// process ends.
#include "platform/process.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

// The C runtime must not expand wildcards in arguments: a path holding '*' or '?' arrives
// unchanged.
extern "C" {
int _dowildcard = 0;
}

namespace platform {
namespace {

// The file being written, for the console handler, which runs on a thread of its own: the
// guard keeps the program from noting another file while the handler reads this one. A
// critical section rather than an SRW lock, which Windows XP lacks; set up before the handler.
CRITICAL_SECTION noted_guard;
char noted_path[4096];
bool path_noted = false;

// The file is shared for deletion, so it goes even while still open; the guard stays held so
// the program notes no further file, and the default handler then ends the process.
BOOL WINAPI on_console_event(DWORD) {
    EnterCriticalSection(&noted_guard);
    if (path_noted) DeleteFileA(noted_path);
    return FALSE;
}

}  // namespace

// Files are opened as handles, never as C runtime descriptors, and the standard handles stay
// those the process was started with (none is a null handle, which no file gets), so no file
// takes a standard handle's place. A failing write already comes back as an error here.
void set_up_process() {
    InitializeCriticalSection(&noted_guard);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

void set_up_standard_output() {
    static char buffer[1 << 16];
    // A console, not any character device: _isatty also says yes for NUL.
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    } else {
        std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    }
}

bool note_file_being_written(const std::string& path) {
    EnterCriticalSection(&noted_guard);
    path_noted = path.size() < sizeof noted_path;
    if (path_noted) std::memcpy(noted_path, path.c_str(), path.size() + 1);
    const bool noted = path_noted;
    LeaveCriticalSection(&noted_guard);
    return noted;
}

void forget_file_being_written() {
    EnterCriticalSection(&noted_guard);
    path_noted = false;
    LeaveCriticalSection(&noted_guard);
}

}  // namespace platform
