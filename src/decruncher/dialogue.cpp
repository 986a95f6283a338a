#include "dialogue.h"

#include "console/console.h"
#include "version.h"

using console::say;

namespace decruncher {
namespace {

// Every text the tool prints, in the order a run meets them.
constexpr std::string_view banner_rule =
    "+-----------------------------------------------------------------+\n";
constexpr std::string_view banner_title =
    "| Zelmar game data decruncher, by the Zelmar_decruncher authors";
constexpr std::string_view banner_version =
    "| MIT license - version " ZELMAR_VERSION " - released " ZELMAR_RELEASE_DATE;
constexpr const char* usage_text = "usage: Zelmar_decruncher.exe pod_file_path\n\n";
constexpr const char* blank_line_text = "\n";
constexpr const char* comments_text = "Comments: %s\n";
constexpr const char* files_text = "Files: %u\n\n";
constexpr const char* progress_text = "\rDecrunching file: %4u/%4u - %-40s";
constexpr const char* all_done_text = "\n\nAll done.\n\n";

struct failure_row {
    const char* format;
    exit_status status;
};

// No default: a failure kind added without its text and status does not compile.
constexpr failure_row row_of(failure_text text) {
    switch (text) {
        case failure_text::invalid_parameters:
            return {"Error - invalid or missing parameters!\n\n", exit_status::invalid_parameters};
        case failure_text::invalid_path:
            return {"Error - invalid input path, only *.POD files supported!\n\n",
                    exit_status::invalid_path};
        case failure_text::cannot_open_input:
            return {"Error - can't open input file!\n\n", exit_status::cannot_open_input};
        case failure_text::damaged_input:
            return {"Error - input file is truncated or damaged!\n\n", exit_status::damaged_input};
        case failure_text::cannot_create_folder:
            return {"Error - can't create output folder \"%s\"!\n\n",
                    exit_status::cannot_write_output};
        case failure_text::cannot_write_output:
            return {"Error - can't write output file \"%s\"!\n\n",
                    exit_status::cannot_write_output};
        case failure_text::unsafe_path:
            return {"Error - unsafe path in archive \"%s\"!\n\n", exit_status::unsafe_path};
    }
    return {"", exit_status::invalid_parameters};  // not reached: every kind has its case
}

constexpr std::size_t banner_width = 67;
static_assert(banner_rule.size() == banner_width + 1);
static_assert(banner_title.size() < banner_width - 1);
static_assert(banner_version.size() < banner_width - 1);

}  // namespace

void say_banner() { console::say_banner(banner_rule, banner_title, banner_version); }

void say_usage() { say("%s", usage_text); }

void say_blank_line() { say("%s", blank_line_text); }

void say_summary(const pod::pod_header& header) {
    say(comments_text, console::shown_on_console(pod::comment_of(header)).c_str());
    say(files_text, header.file_count);
}

void say_progress(std::uint32_t number, std::uint32_t count, std::string_view name) {
    say(progress_text, number, count, console::shown_on_console(name).c_str());
}

void say_all_done() { say("%s", all_done_text); }

exit_status say_failure(const failure& failed) {
    const failure_row row = row_of(failed.text);
    say(row.format, console::shown_on_console(failed.subject).c_str());
    return row.status;
}

}  // namespace decruncher
