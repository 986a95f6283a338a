// The new file an interruption removes, for the Win32 sources: noted by the files that make new
// files, read by the console handler, which runs on a thread of its own.
#pragma once

#include <windows.h>

namespace platform {

// Held while a new file is made and noted, and while it is put in place or removed and
// forgotten: the handler waits for it, so it never finds a file made but not yet noted, nor one
// already renamed into place but still noted. Once the handler holds it, it never lets go.
class new_file_guard {
public:
    new_file_guard();
    ~new_file_guard();
    new_file_guard(const new_file_guard&) = delete;
    new_file_guard& operator=(const new_file_guard&) = delete;
};

// From now until forgotten, an interruption removes this open file (which allows DELETE)
// through its handle. Both only with the guard held.
void note_new_file(HANDLE file);
void forget_new_file();

}  // namespace platform
