// How each program's process is set up, and how it ends where its console window would close
// unread.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Called first thing by each program. Standard descriptors the process was started without are
// opened on the null device, so no file opened later takes one's place and receives console
// text; a failing write (a closed pipe, a file-size limit) comes back as an error instead of
// ending the process; an interruption (Ctrl-C, a hang-up, a termination or quit request) first
// removes the new file being written (files.h), then ends the process as the interruption would
// have. An interruption ignored when the process starts stays ignored.
void set_up_process();

// The program's arguments, its own name left out, as the system holds them: on POSIX argv as
// given; on Windows the wide command line, split as the C runtime splits it, each argument
// converted to the code page of the file functions. An argument that has no exact spelling
// there is a null pointer: the 8-bit one would be a look-alike, naming another file. The
// texts last as long as the program.
[[nodiscard]] std::vector<const char*> program_arguments(int argc, char** argv);

// Standard output: unbuffered on a terminal, so progress shows at once; fully buffered otherwise.
void set_up_standard_output();

// What tells whether the program's console window closes, unread, when the program ends.
struct console_facts {
    std::uint32_t processes_on_console;  // 0 when there is no console or the count is unknown
    bool input_is_console;
    bool output_is_console;
};

// A console that serves this process alone was opened for it (a double-click on the exe, an
// archive dropped on its icon) and closes with it; one the user can answer on is worth a wait.
// Run from a console, or with its input or output redirected, a program never waits.
[[nodiscard]] constexpr bool console_closes_unread(console_facts facts) {
    return facts.processes_on_console == 1 && facts.input_is_console && facts.output_is_console;
}

// The facts of this process's console; on POSIX a terminal outlives the program, so there the
// facts never call for a wait.
[[nodiscard]] console_facts facts_of_console();

// Reads standard input up to the end of a line or of the input.
void wait_for_a_line();

}  // namespace platform
