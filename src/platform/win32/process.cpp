// Win32 implementation of how both programs set the process up: arguments as they were given,
// and Ctrl-C, Ctrl-Break and closing the console remove the file being written before the
// process ends.
#include "platform/process.h"

#include <windows.h>

#include <cstdio>

#include "new_file_guard.h"
#include "nt_files.h"

// The C runtime must not expand wildcards in arguments: a path holding '*' or '?' arrives
// unchanged.
extern "C" {
int _dowildcard = 0;
}

namespace platform {
namespace {

// The file being written, for the console handler. A critical section rather than an SRW
// lock, which Windows XP lacks; set up before the handler is.
CRITICAL_SECTION noted_guard;
HANDLE noted_file = nullptr;

// The file is marked through its own handle, whatever its name or folder, and goes when the
// process ends and the handle closes. The guard stays held so the program makes no further
// file, and the default handler then ends the process.
BOOL WINAPI on_console_event(DWORD) {
    EnterCriticalSection(&noted_guard);
    if (noted_file) static_cast<void>(mark_for_deletion(noted_file));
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

new_file_guard::new_file_guard() { EnterCriticalSection(&noted_guard); }

new_file_guard::~new_file_guard() { LeaveCriticalSection(&noted_guard); }

void note_new_file(HANDLE file) { noted_file = file; }

void forget_new_file() { noted_file = nullptr; }

}  // namespace platform
