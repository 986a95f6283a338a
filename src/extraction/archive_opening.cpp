#include "archive_opening.h"

#include "platform/files.h"
#include "platform/names.h"

namespace extraction {
namespace {

std::optional<opening_failure> open_archive(std::span<const char* const> arguments,
                                            opened_archive& opened) {
    if (arguments.size() != 1) return opening_failure::invalid_parameters;
    // A path with no exact spelling in the code page names no file the tool can be sure of.
    if (!arguments[0]) return opening_failure::cannot_open_input;
    opened.location = locate_archive(arguments[0], platform::native_path_style);
    if (!opened.location.is_pod) return opening_failure::invalid_path;
    platform::handle file;
    std::uint64_t length = 0;
    if (!platform::open_archive(opened.location.path, file, length)) {
        return opening_failure::cannot_open_input;
    }
    opened.archive = pod::attach_archive(file, length);
    if (pod::read_header(opened.archive, opened.header) != pod::read_status::ok) {
        return opening_failure::damaged_input;
    }
    return {};
}

}  // namespace

// No default: a failure kind added without its text and status does not compile.
console::failure_row<exit_status> opening_row(opening_failure failed) {
    switch (failed) {
        case opening_failure::invalid_parameters:
            return {"Error - invalid or missing parameters!\n\n", exit_status::invalid_parameters};
        case opening_failure::invalid_path:
            return {"Error - invalid input path, only *.POD files supported!\n\n",
                    exit_status::invalid_path};
        case opening_failure::cannot_open_input:
            return {"Error - can't open input file!\n\n", exit_status::cannot_open_input};
        case opening_failure::damaged_input:
            return {"Error - input file is truncated or damaged!\n\n", exit_status::damaged_input};
    }
    return {"", exit_status::invalid_parameters};  // not reached: every kind has its case
}

opened_archive::~opened_archive() {
    if (platform::is_open(archive.file)) platform::close_handle(archive.file);
}

std::optional<exit_status> open_and_introduce(std::span<const char* const> arguments,
                                              const console::program_texts& texts,
                                              opened_archive& opened) {
    console::say_banner(texts);
    const std::optional<opening_failure> failed = open_archive(arguments, opened);
    // Nothing is shown while the archive opens, so the usage and blank line come as before.
    if (failed == opening_failure::invalid_parameters) {
        console::say_usage(texts);
    } else {
        console::say_blank_line(texts);
    }
    if (failed) return console::say_failure(opening_row(*failed), {});
    console::say_summary(texts, opened.header);
    return {};
}

}  // namespace extraction
