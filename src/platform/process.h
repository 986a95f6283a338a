// How each program's process is set up.
#pragma once

namespace platform {

// Called first thing by each program. Standard descriptors the process was started without are
// opened on the null device, so no file opened later takes one's place and receives console
// text; a failing write (a closed pipe, a file-size limit) comes back as an error instead of
// ending the process; an interruption (Ctrl-C, a hang-up, a termination or quit request) first
// removes the new file being written (files.h), then ends the process as the interruption would
// have. An interruption ignored when the process starts stays ignored.
void set_up_process();

// Standard output: unbuffered on a terminal, so progress shows at once; fully buffered otherwise.
void set_up_standard_output();

}  // namespace platform
