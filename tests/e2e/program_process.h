// Runs a built program of the project as a child process, the way a user's shell would.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct program_run {
    std::string out;  // standard output, byte for byte
    std::string err;
    int status = -1;          // exit status, or -1 when the child did not exit normally
    int signal = 0;           // the signal that ended the child, if one did
    bool triggered = false;   // its trigger file held bytes while it ran (see below)
    bool timed_out = false;   // it outlived the run's time bound and was ended (a failure)
    std::string not_started;  // why the program could not be started at all; empty when it ran
};

// Where the program's standard output goes.
enum class output_to {
    file,         // captured into program_run::out
    closed_pipe,  // a pipe nobody reads any more
    full_device,  // /dev/full: every write fails for want of space
    closed,       // no descriptor 1 at all
};

// What the shell around the run looks like. Signals are at their default actions.
struct run_conditions {
    std::optional<long> file_size_limit;  // RLIMIT_FSIZE in bytes; SIGXFSZ ignored under Wine
    // RLIMIT_NOFILE: how many descriptors the program may hold at once (POSIX builds: Wine's
    // own server needs more than a program does).
    std::optional<long> open_files_limit;
    output_to output = output_to::file;
    bool input_closed = false;  // no descriptor 0 at all; else standard input is the null device
    std::map<std::string, std::string> environment;  // set for the program (a locale, say)
    // Run the Windows test build whose manifest asks for UTF-8 as the ANSI code page: the exe
    // beside the one under test, its name ending in "_utf8.exe".
    bool utf8_code_page = false;
    // Run as an ordinary user (nobody) when the tests run as root, who may write any file:
    // POSIX builds only. The working folder must let that user in; the program runs from a copy
    // in a scratch folder, as the folders of the build may be closed to that user.
    bool ordinary_user = false;
    // Words put before the command: a tracer that watches or holds up its calls, say.
    std::vector<std::string> runner;
};

// The project's programs; each has its row (its name, its banner) in program_process.cpp.
enum class program { decruncher, cruncher, lister };

// The banner the program is expected to print first, written out independently of its own
// table (expected_output.h, expected_packer_output.h, expected_lister_output.h).
std::string expected_banner(program which);

// The command comes from the environment: ZELMAR_PROGRAM_COMMAND holds blank-separated words,
// an optional runner prefix (an emulator and its settings, say) and last the executable's path,
// in which "{program}" stands for the program's name. Unset, the program is looked up on PATH.
program_run run_program(program which, const std::vector<std::string>& arguments,
                        const std::filesystem::path& working_folder,
                        const run_conditions& conditions = {});

// Runs the program and sends it signal_number once the file at trigger holds some bytes, so the
// signal arrives in the middle of writing it.
program_run run_program_interrupted(program which, const std::vector<std::string>& arguments,
                                    const std::filesystem::path& working_folder,
                                    const std::filesystem::path& trigger, int signal_number);

// Runs the program and sends it signal_number once delay has passed: an interruption at a
// moment of the run chosen by the caller (at random, say).
program_run run_program_interrupted_after(program which, const std::vector<std::string>& arguments,
                                          const std::filesystem::path& working_folder,
                                          std::chrono::microseconds delay, int signal_number);

// Runs the program, stops it as soon as the file at trigger holds some bytes, does while_paused
// while it stands still (so a change to the disk lands at a moment chosen in its run, not by
// chance) and lets it go on.
program_run run_program_paused(program which, const std::vector<std::string>& arguments,
                               const std::filesystem::path& working_folder,
                               const std::filesystem::path& trigger,
                               const std::function<void()>& while_paused,
                               const run_conditions& conditions = {});

// Runs the program and, without stopping it, does meanwhile as soon as triggered says so
// (asked every millisecond): a change at a moment the program is held at by its runner, say.
program_run run_program_watched(program which, const std::vector<std::string>& arguments,
                                const std::filesystem::path& working_folder,
                                const run_conditions& conditions,
                                const std::function<bool()>& triggered,
                                const std::function<void()>& meanwhile);

// False when the conditions ask for the UTF-8 test build and the build under test is no Windows
// build.
bool program_available(program which, const run_conditions& conditions);

// True when the programs under test are Windows builds, so texts and paths read the Windows way.
bool testing_windows_build();
