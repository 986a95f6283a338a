#include "program_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

#include "expected_lister_output.h"
#include "expected_output.h"
#include "expected_packer_output.h"
#include "ordinary_user.h"
#include "scratch_folder.h"

namespace {

// Every program the cases can run (the unpacker, the packer, the lister), one row each: another
// program is one more row here and one more enum value.
struct program_row {
    program which;
    std::string_view name;  // the executable's name, without ".exe"
    std::string (*banner)();
};

const program_row program_rows[] = {
    {program::decruncher, "Zelmar_decruncher", &expected::banner},
    {program::cruncher, "Zelmar_cruncher", &expected_packer::banner},
    {program::lister, "Zelmar_lister", &expected_lister::banner},
};

const program_row& row_of(program which) {
    for (const program_row& row : program_rows) {
        if (row.which == which) return row;
    }
    // A program without its row cannot be run at all: every case of it would be wrong.
    std::fprintf(stderr, "program %d has no row in program_process.cpp\n", static_cast<int>(which));
    std::abort();
}

std::vector<std::string> words_of(const char* text) {
    std::vector<std::string> words;
    std::istringstream stream(text ? text : "");
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

std::string read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The runner words and the executable's path, "{program}" standing in it for a program's name.
std::vector<std::string> command_pattern() {
    std::vector<std::string> command = words_of(std::getenv("ZELMAR_PROGRAM_COMMAND"));
    if (command.empty()) command.push_back("{program}");
    return command;
}

// The command that starts the program, or its UTF-8 test build; empty when there is no such
// build.
std::vector<std::string> command_of(program which, const run_conditions& conditions) {
    std::vector<std::string> command = command_pattern();
    std::string& executable = command.back();
    if (conditions.utf8_code_page && !ends_with(executable, ".exe")) return {};
    std::string name(row_of(which).name);
    if (conditions.utf8_code_page) name += "_utf8";
    constexpr std::string_view placeholder = "{program}";
    if (const auto at = executable.find(placeholder); at != std::string::npos) {
        executable.replace(at, placeholder.size(), name);
    }
    return command;
}

// Makes descriptor 1 what the conditions ask for; false when that fails.
bool set_up_output(const std::filesystem::path& out_file, output_to output) {
    if (output == output_to::closed) return ::close(1) == 0;
    int out = -1;
    if (output == output_to::file) {
        out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else if (output == output_to::full_device) {
        out = ::open("/dev/full", O_WRONLY);
    } else {
        int ends[2];
        if (::pipe(ends) != 0) return false;
        ::close(ends[0]);
        out = ends[1];
    }
    return out >= 0 && ::dup2(out, 1) >= 0;
}

// Makes descriptor 0 the null device, or leaves it closed; false when that fails.
bool set_up_input(bool closed) {
    if (closed) return ::close(0) == 0 || errno == EBADF;
    const int none = ::open("/dev/null", O_RDONLY);
    return none >= 0 && ::dup2(none, 0) >= 0;
}

// A shell starts a command with these at their default actions, whatever the test runner has.
void reset_signals() {
    for (const int signal_number : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE, SIGXFSZ}) {
        ::signal(signal_number, SIG_DFL);
    }
}

bool as_ordinary_user(const run_conditions& conditions) {
    return conditions.ordinary_user && ::geteuid() == 0;
}

// A command's words and environment made ready for execve. The child of a process with other
// threads (a case's own, changing the tree) may take no lock another thread held at the fork,
// a memory allocator's among them: it only points into what the parent made.
struct exec_ready {
    std::vector<std::string> environment_words;
    std::vector<char*> argv;
    std::vector<char*> envp;
    bool windows_build = testing_windows_build();

    exec_ready(const std::vector<std::string>& command,
               const std::map<std::string, std::string>& changes) {
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view word(*entry);
            const auto name = word.substr(0, word.find('='));
            if (!changes.contains(std::string(name))) environment_words.emplace_back(word);
        }
        for (const auto& [name, value] : changes) environment_words.push_back(name + "=" + value);
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        for (std::string& word : environment_words) envp.push_back(word.data());
        envp.push_back(nullptr);
    }
};

[[noreturn]] void become_program(const exec_ready& ready,
                                 const std::filesystem::path& working_folder,
                                 const std::filesystem::path& out_file,
                                 const std::filesystem::path& err_file,
                                 const run_conditions& conditions) {
    reset_signals();
    // No core file from a quit request lands in the folder the case compares.
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || ::dup2(err, 2) < 0 || !set_up_input(conditions.input_closed) ||
        !set_up_output(out_file, conditions.output) || ::chdir(working_folder.c_str()) != 0) {
        ::_exit(127);
    }
    if (conditions.file_size_limit) {
        // Windows knows no such signal, and Wine's own server, started by the run, dies of it.
        if (ready.windows_build) ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(*conditions.file_size_limit),
                           static_cast<rlim_t>(*conditions.file_size_limit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (conditions.open_files_limit) {
        // Only the standard descriptors are the program's, as when a shell starts it, so the
        // limit counts what the program itself opens.
        ::close_range(3, ~0U, 0);
        const rlimit limit{static_cast<rlim_t>(*conditions.open_files_limit),
                           static_cast<rlim_t>(*conditions.open_files_limit)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (as_ordinary_user(conditions) && !become_ordinary_user()) ::_exit(127);
    ::execvpe(ready.argv[0], ready.argv.data(), ready.envp.data());
    ::_exit(127);
}

bool holds_bytes(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size > 0;
}

// Every run ends within this bound: one that hangs (under a wedged Wine server, say) is ended
// and fails its case, which names it, and the table goes on. ZELMAR_RUN_TIME_BOUND, in seconds,
// sets another.
std::chrono::seconds run_time_bound() {
    const char* text = std::getenv("ZELMAR_RUN_TIME_BOUND");
    const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 180);
}

// Waits for the child until the deadline, then ends it.
pid_t wait_until(pid_t child, int& wait_status, std::chrono::steady_clock::time_point deadline,
                 program_run& run) {
    pid_t waited = 0;
    while ((waited = ::waitpid(child, &wait_status, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            run.timed_out = true;
            return ::waitpid(child, &wait_status, 0);
        }
        ::usleep(1000);
    }
    return waited;
}

// Waits for the child; does at_trigger first, as soon as triggered says so, if asked.
void wait_for(pid_t child, program_run& run, const std::function<bool()>& triggered = {},
              const std::function<void(pid_t)>& at_trigger = {}) {
    const auto deadline = std::chrono::steady_clock::now() + run_time_bound();
    int wait_status = 0;
    pid_t waited = 0;
    if (at_trigger) {
        // Polled, as a user watching would; gives up after a minute.
        for (int tries = 0;
             tries < 60000 && (waited = ::waitpid(child, &wait_status, WNOHANG)) == 0; ++tries) {
            if (triggered()) {
                at_trigger(child);
                run.triggered = true;
                break;
            }
            ::usleep(1000);
        }
    }
    if (waited == 0) waited = wait_until(child, wait_status, deadline, run);
    if (waited != child) return;
    if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) run.signal = WTERMSIG(wait_status);
}

program_run run_child(program which, const std::vector<std::string>& arguments,
                      const std::filesystem::path& working_folder, const run_conditions& conditions,
                      const std::function<bool()>& triggered = {},
                      const std::function<void(pid_t)>& at_trigger = {}) {
    std::vector<std::string> command = command_of(which, conditions);
    program_run run;
    std::optional<scratch_folder> program_copy;
    if (as_ordinary_user(conditions)) {
        run.not_started = run_from_copy(command, program_copy.emplace().path());
        if (!run.not_started.empty()) return run;
    }
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.insert(command.begin(), conditions.runner.begin(), conditions.runner.end());
    // The captured streams live in a folder of their own, so they are not part of the working
    // folder's tree, and go with it when the run is read.
    const scratch_folder streams;
    const std::filesystem::path out_file = streams.path() / "stdout";
    const std::filesystem::path err_file = streams.path() / "stderr";
    const exec_ready ready(command, conditions.environment);
    const pid_t child = ::fork();
    if (child == 0) become_program(ready, working_folder, out_file, err_file, conditions);
    if (child > 0) wait_for(child, run, triggered, at_trigger);
    if (run.timed_out) {
        std::string words;
        for (const std::string& word : command) words += (words.empty() ? "" : " ") + word;
        ADD_FAILURE() << "the run of " << words << " did not end within "
                      << run_time_bound().count() << " s and was ended";
    }
    run.out = read_whole_file(out_file);
    run.err = read_whole_file(err_file);
    return run;
}

}  // namespace

std::string expected_banner(program which) { return row_of(which).banner(); }

bool testing_windows_build() { return ends_with(command_pattern().back(), ".exe"); }

bool program_available(program which, const run_conditions& conditions) {
    return !command_of(which, conditions).empty();
}

program_run run_program(program which, const std::vector<std::string>& arguments,
                        const std::filesystem::path& working_folder,
                        const run_conditions& conditions) {
    return run_child(which, arguments, working_folder, conditions);
}

program_run run_program_interrupted(program which, const std::vector<std::string>& arguments,
                                    const std::filesystem::path& working_folder,
                                    const std::filesystem::path& trigger, int signal_number) {
    return run_child(
        which, arguments, working_folder, {}, [&] { return holds_bytes(trigger); },
        [signal_number](pid_t child) { ::kill(child, signal_number); });
}

program_run run_program_interrupted_after(program which, const std::vector<std::string>& arguments,
                                          const std::filesystem::path& working_folder,
                                          std::chrono::microseconds delay, int signal_number) {
    const auto due = std::chrono::steady_clock::now() + delay;
    return run_child(
        which, arguments, working_folder, {},
        [due] {
            std::this_thread::sleep_until(due);
            return true;
        },
        [signal_number](pid_t child) { ::kill(child, signal_number); });
}

program_run run_program_paused(program which, const std::vector<std::string>& arguments,
                               const std::filesystem::path& working_folder,
                               const std::filesystem::path& trigger,
                               const std::function<void()>& while_paused,
                               const run_conditions& conditions) {
    return run_child(
        which, arguments, working_folder, conditions, [&] { return holds_bytes(trigger); },
        [&](pid_t child) {
            ::kill(child, SIGSTOP);
            // Only once it surely stands still; one that ended first is left to be waited for.
            siginfo_t state = {};
            if (::waitid(P_PID, static_cast<id_t>(child), &state, WSTOPPED | WEXITED | WNOWAIT) ==
                    0 &&
                state.si_code == CLD_STOPPED) {
                while_paused();
            }
            ::kill(child, SIGCONT);
        });
}

program_run run_program_watched(program which, const std::vector<std::string>& arguments,
                                const std::filesystem::path& working_folder,
                                const run_conditions& conditions,
                                const std::function<bool()>& triggered,
                                const std::function<void()>& meanwhile) {
    return run_child(which, arguments, working_folder, conditions, triggered,
                     [&](pid_t) { meanwhile(); });
}
