#include "dialogue.h"

#include "version.h"

namespace cruncher {

// Every text the packer prints, in the order a run meets them.
constexpr console::program_texts texts = {
    .banner = {"+-----------------------------------------------------------------+\n",
               "| Zelmar game data cruncher, by the Zelmar_decruncher authors",
               "| MIT license - version " ZELMAR_VERSION " - released " ZELMAR_RELEASE_DATE},
    .usage = "usage: Zelmar_cruncher.exe pod_file_path folder_path [comment]\n\n",
    .blank_line = "\n",
    .comments = "Comments: %s\n",
    .files = "Files: %u\n\n",
    .progress = "\rCrunching file: %4u/%4u - %-40s",
    .all_done = "\n\nAll done.\n\n",
};

namespace {

// No default: a failure kind added without its text and status does not compile.
constexpr console::failure_row<exit_status> row_of(failure_text text) {
    switch (text) {
        case failure_text::invalid_parameters:
            return {"Error - invalid or missing parameters!\n\n", exit_status::invalid_parameters};
        case failure_text::comment_too_long:
            return {"Error - comment longer than 80 bytes!\n\n", exit_status::invalid_parameters};
        case failure_text::invalid_path:
            return {"Error - invalid output path, only *.POD files supported!\n\n",
                    exit_status::invalid_path};
        case failure_text::archive_inside_folder:
            return {"Error - output file lies inside the input folder!\n\n",
                    exit_status::invalid_path};
        case failure_text::cannot_open_folder:
            return {"Error - can't open input folder!\n\n", exit_status::cannot_read_input};
        case failure_text::cannot_read_folder:
            return {"Error - can't read input folder \"%s\"!\n\n", exit_status::cannot_read_input};
        case failure_text::cannot_read_file:
            return {"Error - can't read input file \"%s\"!\n\n", exit_status::cannot_read_input};
        case failure_text::cannot_write_output:
            return {"Error - can't write output file!\n\n", exit_status::cannot_write_output};
        case failure_text::not_a_file:
            return {"Error - not a regular file \"%s\"!\n\n", exit_status::not_a_file};
        case failure_text::name_too_long:
            return {"Error - name longer than 32 bytes \"%s\"!\n\n", exit_status::unstorable_name};
        case failure_text::backslash_in_name:
            return {"Error - backslash in a name \"%s\"!\n\n", exit_status::unstorable_name};
        case failure_text::too_many_files:
            return {"Error - more than 4294967295 files!\n\n", exit_status::too_large};
        case failure_text::file_too_large:
            return {"Error - file of 4 GiB or more \"%s\"!\n\n", exit_status::too_large};
        case failure_text::archive_too_large:
            return {"Error - data would start past 4 GiB \"%s\"!\n\n", exit_status::too_large};
        case failure_text::file_changed:
            return {"Error - input file changed while packing \"%s\"!\n\n",
                    exit_status::input_changed};
    }
    return {"", exit_status::invalid_parameters};  // not reached: every kind has its case
}

}  // namespace

exit_status say_failure(const failure& failed) {
    return console::say_failure(row_of(failed.text), failed.subject);
}

}  // namespace cruncher
