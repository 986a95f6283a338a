#include "tool_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "scratch_folder.h"

namespace {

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

std::vector<std::string> tool_command() {
    std::vector<std::string> command = words_of(std::getenv("ZELMAR_TOOL_COMMAND"));
    if (command.empty()) command.push_back("Zelmar_decruncher");
    return command;
}

// The packer is built beside the unpacker, so unless named on its own it is the unpacker's
// command with the executable's name changed.
std::vector<std::string> cruncher_command() {
    if (const char* own = std::getenv("ZELMAR_CRUNCHER_COMMAND"); own && *own) {
        return words_of(own);
    }
    std::vector<std::string> command = tool_command();
    std::string& executable = command.back();
    const std::string unpacker = "Zelmar_decruncher";
    if (const auto at = executable.rfind(unpacker); at != std::string::npos) {
        executable.replace(at, unpacker.size(), "Zelmar_cruncher");
    }
    return command;
}

// The program's command, or its UTF-8 test build's; empty when there is no such build.
std::vector<std::string> tool_command(const tool_conditions& conditions,
                                      program which = program::decruncher) {
    std::vector<std::string> command =
        which == program::cruncher ? cruncher_command() : tool_command();
    if (!conditions.utf8_code_page) return command;
    std::string& exe = command.back();
    if (!ends_with(exe, ".exe")) return {};
    exe.insert(exe.size() - 4, "_utf8");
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
    for (const int signal_number : {SIGINT, SIGHUP, SIGTERM, SIGPIPE, SIGXFSZ}) {
        ::signal(signal_number, SIG_DFL);
    }
}

[[noreturn]] void become_tool(const std::vector<std::string>& command,
                              const std::filesystem::path& working_folder,
                              const std::filesystem::path& out_file,
                              const std::filesystem::path& err_file,
                              const tool_conditions& conditions) {
    reset_signals();
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || ::dup2(err, 2) < 0 || !set_up_input(conditions.input_closed) ||
        !set_up_output(out_file, conditions.output) || ::chdir(working_folder.c_str()) != 0) {
        ::_exit(127);
    }
    if (conditions.file_size_limit) {
        // Windows knows no such signal, and Wine's own server, started by the run, dies of it.
        if (testing_windows_build()) ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(*conditions.file_size_limit),
                           static_cast<rlim_t>(*conditions.file_size_limit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The child is alone in its process, so changing its environment here touches no one else.
    for (const auto& [name, value] : conditions.environment) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

bool holds_bytes(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size > 0;
}

// Waits for the child; sends it signal_number first, as soon as trigger holds bytes, if asked.
void wait_for(pid_t child, tool_run& run, const std::filesystem::path& trigger = {},
              int signal_number = 0) {
    int wait_status = 0;
    pid_t waited = 0;
    if (signal_number != 0) {
        // Polled, as a user watching the file would; gives up after a minute.
        for (int tries = 0;
             tries < 60000 && (waited = ::waitpid(child, &wait_status, WNOHANG)) == 0; ++tries) {
            if (holds_bytes(trigger)) {
                ::kill(child, signal_number);
                break;
            }
            ::usleep(1000);
        }
    }
    if (waited == 0) waited = ::waitpid(child, &wait_status, 0);
    if (waited != child) return;
    if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) run.signal = WTERMSIG(wait_status);
}

tool_run run_child(program which, const std::vector<std::string>& arguments,
                   const std::filesystem::path& working_folder, const tool_conditions& conditions,
                   const std::filesystem::path& trigger = {}, int signal_number = 0) {
    std::vector<std::string> command = tool_command(conditions, which);
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The captured streams live in a folder of their own, so they are not part of the working
    // folder's tree, and go with it when the run is read.
    const scratch_folder streams;
    const std::filesystem::path out_file = streams.path() / "stdout";
    const std::filesystem::path err_file = streams.path() / "stderr";
    const pid_t child = ::fork();
    if (child == 0) become_tool(command, working_folder, out_file, err_file, conditions);
    tool_run run;
    if (child > 0) wait_for(child, run, trigger, signal_number);
    run.out = read_whole_file(out_file);
    run.err = read_whole_file(err_file);
    return run;
}

}  // namespace

bool testing_windows_build() { return ends_with(tool_command().back(), ".exe"); }

bool tool_command_available(const tool_conditions& conditions) {
    return !tool_command(conditions).empty();
}

tool_run run_tool_process(const std::vector<std::string>& arguments,
                          const std::filesystem::path& working_folder,
                          const tool_conditions& conditions, program which) {
    return run_child(which, arguments, working_folder, conditions);
}

tool_run run_tool_process_interrupted(const std::vector<std::string>& arguments,
                                      const std::filesystem::path& working_folder,
                                      const std::filesystem::path& trigger, int signal_number,
                                      program which) {
    return run_child(which, arguments, working_folder, {}, trigger, signal_number);
}
