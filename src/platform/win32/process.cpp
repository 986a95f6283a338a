// Win32 implementation of how both programs set the process up: arguments as the system holds
// them, and Ctrl-C, Ctrl-Break and closing the console remove the file being written before the
// process ends.
#include "platform/process.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "code_page.h"
#include "new_file_guard.h"
#include "nt_files.h"

// The C runtime must not expand wildcards in arguments: a path holding '*' or '?' arrives
// unchanged.
extern "C" {
int _dowildcard = 0;
}

// The C runtime's own split of the wide command line, from msvcrt, which every Windows since
// NT exports; the headers do not declare it.
struct wide_startup_info {
    int new_mode;
};
extern "C" __declspec(dllimport) int __cdecl __wgetmainargs(int* count, wchar_t*** arguments,
                                                            wchar_t*** environment,
                                                            int expand_wildcards,
                                                            wide_startup_info* start);

namespace platform {
namespace {

// The file being written, for the console handler. A critical section rather than an SRW
// lock, which Windows XP lacks; set up before the handler is.
CRITICAL_SECTION noted_guard;
HANDLE noted_file = nullptr;

// The file is marked through its own handle, whatever its name or folder, and goes when the
// process ends and the handle closes. The guard stays held so the program makes no further
// file. The process then ends with the status Windows gives an interrupted console program:
// left to the default handler, Wine ends it with 0, as if the run had succeeded.
BOOL WINAPI on_console_event(DWORD) {
    EnterCriticalSection(&noted_guard);
    if (noted_file) static_cast<void>(mark_for_deletion(noted_file));
    ExitProcess(STATUS_CONTROL_C_EXIT);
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

// The 8-bit arguments are the same split converted with best fit, which would hand over
// "out.pod" for "out.pod" spelled in fullwidth letters; the wide ones are converted here
// exactly or not at all.
std::vector<const char*> program_arguments(int, char**) {
    static std::vector<std::string> spelled;
    std::vector<const char*> arguments;
    int count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    wide_startup_info start = {0};
    if (__wgetmainargs(&count, &wide, &environment, 0, &start) < 0 || !wide) return arguments;
    spelled.assign(count > 1 ? static_cast<std::size_t>(count - 1) : 0, std::string());
    for (std::size_t i = 0; i < spelled.size(); ++i) {
        const bool exact = spell_in_code_page(wide[i + 1], spelled[i]);
        arguments.push_back(exact ? spelled[i].c_str() : nullptr);
    }
    return arguments;
}

namespace {

using console_process_list = DWORD(WINAPI*)(LPDWORD, DWORD);

// Looked up, not imported: one list of XP SP3's exports lacks it. Where it is missing no
// console is known to serve this process alone, and the program never waits.
std::uint32_t processes_on_console() {
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    const FARPROC found = kernel32 ? GetProcAddress(kernel32, "GetConsoleProcessList") : nullptr;
    if (!found) return 0;
    // Through void (*)(), the type any function pointer may pass through unwarned.
    const auto list = reinterpret_cast<console_process_list>(reinterpret_cast<void (*)()>(found));
    DWORD ids[2];
    return list(ids, 2);  // the whole count, even past the room given
}

bool is_console(DWORD standard_handle) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standard_handle), &mode) != 0;
}

}  // namespace

console_facts facts_of_console() {
    return {processes_on_console(), is_console(STD_INPUT_HANDLE), is_console(STD_OUTPUT_HANDLE)};
}

// A console in line mode hands over nothing before Enter; a closed window ends the process.
void wait_for_a_line() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char bytes[64];
    DWORD count = 0;
    while (ReadFile(input, bytes, sizeof bytes, &count, nullptr) && count > 0) {
        if (std::memchr(bytes, '\n', count)) return;
    }
}

new_file_guard::new_file_guard() { EnterCriticalSection(&noted_guard); }

new_file_guard::~new_file_guard() { LeaveCriticalSection(&noted_guard); }

void note_new_file(HANDLE file) { noted_file = file; }

void forget_new_file() { noted_file = nullptr; }

}  // namespace platform
