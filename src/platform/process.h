// How each program's process is set up.
#pragma once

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

}  // namespace platform
