#include "dialogue.h"

#include "extraction/archive_opening.h"
#include "version.h"

namespace decruncher {

// Every text the unpacker prints, in the order a run meets them.
constexpr console::program_texts texts = {
    .banner = {"+-----------------------------------------------------------------+\n",
               "| Zelmar game data decruncher, by the Zelmar_decruncher authors",
               "| MIT license - version " ZELMAR_VERSION " - released " ZELMAR_RELEASE_DATE},
    .usage = "usage: Zelmar_decruncher.exe pod_file_path\n\n",
    .blank_line = "\n",
    .comments = "Comments: %s\n",
    .files = "Files: %u\n\n",
    .progress = "\rDecrunching file: %4u/%4u - %-40s",
    .all_done = "\n\nAll done.\n\n",
};

namespace {

// No default: a failure kind added without its text and status does not compile.
constexpr console::failure_row<exit_status> row_of(failure_text text) {
    switch (text) {
        // The opening's texts: the same fault found later reads the same.
        case failure_text::cannot_open_input:
            return extraction::opening_row(extraction::opening_failure::cannot_open_input);
        case failure_text::damaged_input:
            return extraction::opening_row(extraction::opening_failure::damaged_input);
        case failure_text::damaged_entry:
            return {"Error - input file is truncated or damaged at \"%s\"!\n\n",
                    exit_status::damaged_input};
        case failure_text::cannot_create_folder:
            return {"Error - can't create output folder \"%s\"!\n\n",
                    exit_status::cannot_write_output};
        case failure_text::cannot_write_output:
            return {"Error - can't write output file \"%s\"!\n\n",
                    exit_status::cannot_write_output};
        case failure_text::unsafe_path:
            return {"Error - unsafe path in archive \"%s\"!\n\n", exit_status::unsafe_path};
        // The user's own link, not the archive's fault; refused all the same.
        case failure_text::link_in_the_way:
            return {"Error - link in output folder at \"%s\"!\n\n", exit_status::unsafe_path};
    }
    return {"", exit_status::cannot_write_output};  // not reached: every kind has its case
}

}  // namespace

exit_status say_failure(const failure& failed) {
    return console::say_failure(row_of(failed.text), failed.subject);
}

}  // namespace decruncher
