// The unpacker's whole conversation with the user; the texts themselves are in dialogue.cpp.
#pragma once

#include "console/dialogue.h"
#include "exit_status.h"

namespace decruncher {

// One per error text the tool can end a run with once the archive is open (the opening's own
// are in extraction/archive_opening.h).
enum class failure_text {
    cannot_open_input,
    damaged_input,         // no entry to name: the directory itself is damaged
    damaged_entry,         // subject: the stored name of the entry whose data cannot be read
    cannot_create_folder,  // subject: the folder, relative to the archive's folder
    cannot_write_output,   // subject: the entry's stored name
    unsafe_path,           // subject: the entry's stored name
    link_in_the_way,       // subject: the stored path of the folder or file the link stands at
};

using failure = console::failure<failure_text>;

// Every text of a run but the errors, for the console's dialogue frame.
extern const console::program_texts texts;

// Prints the failure's error text and tells the status the run ends with.
[[nodiscard]] exit_status say_failure(const failure& failed);

}  // namespace decruncher
