// How each program's process is set up, and the one file an interruption removes.
#pragma once

#include <string>

namespace platform {

// Called first thing by each program. Standard descriptors the process was started without are
// opened on the null device, so no file opened later takes one's place and receives console
// text; a failing write (a closed pipe, a file-size limit) comes back as an error instead of
// ending the process; an interruption (Ctrl-C, a hang-up, a termination request) first removes
// the file being written, then ends the process as the interruption would have. An
// interruption ignored when the process starts stays ignored.
void set_up_process();

// Standard output: unbuffered on a terminal, so progress shows at once; fully buffered otherwise.
void set_up_standard_output();

// Until forgotten, an interruption removes the file at path (from the current folder). One file
// at a time; note it only once it is surely the program's own, so an interruption just before
// leaves a file rather than removing what stood at the name. False, and nothing noted, when the
// path is too long to keep for the interruption handler.
[[nodiscard]] bool note_file_being_written(const std::string& path);
void forget_file_being_written();

}  // namespace platform
