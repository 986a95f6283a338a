// The lister's exit statuses: its own failures end it with the unpacker's status for the same
// fault; otherwise it ends with the status the unpacker would end with on the archive.
#pragma once

namespace lister {

enum class exit_status : int {
    success = 0,              // unpacking would write every entry
    invalid_parameters = 1,   // not exactly one argument
    invalid_path = 2,         // the path does not end in ".pod"
    cannot_open_input = 3,    // the archive cannot be opened as a regular file
    cannot_write_output = 4,  // unpacking would meet a file or folder it cannot create
    damaged_input = 5,        // the archive is shorter than its header, directory or data say
    unsafe_path = 6,          // unpacking would refuse a stored name as unsafe
};

}  // namespace lister
