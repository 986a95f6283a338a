// The packer's exit statuses: each kind of failure it detects has its own.
#pragma once

namespace cruncher {

enum class exit_status : int {
    success = 0,
    invalid_parameters = 1,   // not two or three arguments, or a comment longer than 80 bytes
    invalid_path = 2,         // the archive's path does not end in ".pod" or lies in the folder
    cannot_read_input = 3,    // the folder, one below it or one of its files cannot be read
    cannot_write_output = 4,  // the archive cannot be created, written or put in place
    not_a_file = 5,           // a link, pipe, socket, device or mount point below the folder
    unstorable_name = 6,      // a path longer than 32 bytes or a name holding '\'
    too_large = 7,            // past the format's 32-bit counts, sizes or offsets
    input_changed = 8,        // a file changed size or went away while it was packed
    out_of_handles = 9,       // the system would open no more files for the run
};

}  // namespace cruncher
