// Runs the built tool as a child process, the way a user's shell would.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct tool_run {
    std::string out;  // standard output, byte for byte
    std::string err;
    int status = -1;  // exit status, or -1 when the child did not exit normally
    int signal = 0;   // the signal that ended the child, if one did
};

// Where the tool's standard output goes.
enum class output_to {
    file,         // captured into tool_run::out
    closed_pipe,  // a pipe nobody reads any more
    full_device,  // /dev/full: every write fails for want of space
    closed,       // no descriptor 1 at all
};

// What the shell around the run looks like. Signals are at their default actions.
struct tool_conditions {
    std::optional<long> file_size_limit;  // RLIMIT_FSIZE in bytes; SIGXFSZ ignored under Wine
    output_to output = output_to::file;
    bool input_closed = false;  // no descriptor 0 at all; else standard input is the null device
    std::map<std::string, std::string> environment;  // set for the tool (a locale, say)
    // Run the Windows test build whose manifest asks for UTF-8 as the ANSI code page: the exe
    // beside the one under test, its name ending in "_utf8.exe".
    bool utf8_code_page = false;
};

// Which of the project's programs a run starts.
enum class program { decruncher, cruncher };

// The command comes from the environment: ZELMAR_TOOL_COMMAND (the unpacker) holds
// blank-separated words, an optional runner prefix (an emulator and its settings, say) and last
// the executable's path. ZELMAR_CRUNCHER_COMMAND (the packer) reads the same way; when it is
// not set, the unpacker's command with Zelmar_decruncher changed to Zelmar_cruncher is used.
tool_run run_tool_process(const std::vector<std::string>& arguments,
                          const std::filesystem::path& working_folder,
                          const tool_conditions& conditions = {},
                          program which = program::decruncher);

// Runs the tool and sends it signal_number once the file at trigger holds some bytes, so the
// signal arrives in the middle of writing it.
tool_run run_tool_process_interrupted(const std::vector<std::string>& arguments,
                                      const std::filesystem::path& working_folder,
                                      const std::filesystem::path& trigger, int signal_number,
                                      program which = program::decruncher);

// False when the conditions ask for the UTF-8 test build and the tool under test is no Windows
// build.
bool tool_command_available(const tool_conditions& conditions);

// True when the tool under test is a Windows build, so texts and paths read the Windows way.
bool testing_windows_build();
