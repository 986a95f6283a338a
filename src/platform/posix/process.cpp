// POSIX implementation of how both programs set the process up: standard descriptors held,
// failing writes reported as errors, and an interruption that removes the new file being
// written, at whatever moment it comes.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/process.h"

#include "descriptor.h"
#include "new_file_guard.h"

namespace platform {
namespace {

// The new file being written, by its folder and name, for the signal handler: a fixed buffer
// and flags, the only state a handler may safely read.
char noted_name[4096];
int noted_folder = AT_FDCWD;
volatile sig_atomic_t name_noted = 0;
// Set while a new file is being made and noted; an interruption meanwhile is held back here
// and acted on once the file is noted.
volatile sig_atomic_t holding = 0;
volatile sig_atomic_t held_signal = 0;

// Only async-signal-safe calls: the partial file goes, then the signal ends the process as it
// would have without the handler, so the shell sees the interruption.
void end_by(int signal_number) {
    if (name_noted) ::unlinkat(noted_folder, noted_name, 0);
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

extern "C" void on_interruption(int signal_number) {
    if (holding) {
        held_signal = signal_number;
        return;
    }
    end_by(signal_number);
}

// open() takes the lowest free descriptor, so each one missing is filled in turn.
void hold_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDWR);
    }
}

void handle_interruptions() {
    const int interruptions[] = {SIGINT, SIGHUP, SIGTERM, SIGQUIT};
    struct sigaction handler = {};
    handler.sa_handler = on_interruption;
    sigemptyset(&handler.sa_mask);
    for (const int signal_number : interruptions) sigaddset(&handler.sa_mask, signal_number);
    for (const int signal_number : interruptions) {
        struct sigaction before;
        // One ignored when the program starts (nohup, a background job) stays ignored.
        if (::sigaction(signal_number, &handler, &before) == 0 && before.sa_handler == SIG_IGN) {
            ::sigaction(signal_number, &before, nullptr);
        }
    }
}

}  // namespace

void set_up_process() {
    hold_standard_descriptors();
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    handle_interruptions();
}

std::vector<const char*> program_arguments(int argc, char** argv) {
    return argc > 1 ? std::vector<const char*>(argv + 1, argv + argc) : std::vector<const char*>();
}

void set_up_standard_output() {
    static char buffer[1 << 16];
    if (::isatty(STDOUT_FILENO)) {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    } else {
        std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    }
}

// A terminal outlives the program that ran in it: no console here closes with the program.
console_facts facts_of_console() {
    return {0, ::isatty(STDIN_FILENO) == 1, ::isatty(STDOUT_FILENO) == 1};
}

void wait_for_a_line() {
    char bytes[64];
    ssize_t count = 0;
    while ((count = ::read(STDIN_FILENO, bytes, sizeof bytes)) > 0 ||
           (count < 0 && errno == EINTR)) {
        if (count > 0 && std::memchr(bytes, '\n', static_cast<std::size_t>(count))) return;
    }
}

void hold_interruptions() {
    holding = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

void let_interruptions_through() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    holding = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (held_signal) end_by(held_signal);
}

bool note_new_file(handle folder, const std::string& name) {
    name_noted = 0;
    if (name.size() >= sizeof noted_name) return false;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(noted_name, name.c_str(), name.size() + 1);
    noted_folder = at_of(folder);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    name_noted = 1;
    return true;
}

void forget_new_file() {
    name_noted = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace platform
