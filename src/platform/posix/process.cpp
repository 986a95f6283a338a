// POSIX implementation of how both programs set the process up: standard descriptors held,
// failing writes reported as errors, and an interruption that removes the file being written.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/process.h"

namespace platform {
namespace {

// The file being written, by its path from the current folder, for the signal handler: a
// fixed buffer and a flag, the only state a handler may safely read.
char noted_path[4096];
volatile sig_atomic_t path_noted = 0;

// Only async-signal-safe calls: the partial file goes, then the signal ends the process as it
// would have without the handler, so the shell sees the interruption.
extern "C" void on_interruption(int signal_number) {
    if (path_noted) ::unlink(noted_path);
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// open() takes the lowest free descriptor, so each one missing is filled in turn.
void hold_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDWR);
    }
}

void handle_interruptions() {
    const int interruptions[] = {SIGINT, SIGHUP, SIGTERM};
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

void set_up_standard_output() {
    static char buffer[1 << 16];
    if (::isatty(STDOUT_FILENO)) {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    } else {
        std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    }
}

bool note_file_being_written(const std::string& path) {
    path_noted = 0;
    if (path.size() >= sizeof noted_path) return false;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(noted_path, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    path_noted = 1;
    return true;
}

void forget_file_being_written() {
    path_noted = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace platform
