// The new file an interruption removes, for the POSIX sources: noted by the files that make
// new files, read by the interruption handler.
#pragma once

#include <string>

#include "platform/handle.h"

namespace platform {

// Between these two an interruption waits: a file created meanwhile is surely noted (or surely
// not made) before any interruption looks for it. The wait costs no system call.
void hold_interruptions();
void let_interruptions_through();

// From now until forgotten, an interruption removes name in folder (an unopened handle: the
// current folder). False, and nothing noted, when the name is too long to keep for the handler.
[[nodiscard]] bool note_new_file(handle folder, const std::string& name);
void forget_new_file();

}  // namespace platform
