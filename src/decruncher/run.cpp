#include "run.h"

#include <string>

#include "dialogue.h"
#include "extract.h"
#include "platform/files.h"
#include "platform/names.h"
#include "pod/archive_path.h"
#include "pod/pod_reader.h"

namespace decruncher {
namespace {

// Closes the archive however the run ends.
struct archive_file {
    platform::handle handle;
    ~archive_file() { platform::close_handle(handle); }
};

exit_status extract_opened_archive(platform::handle file, std::uint64_t length,
                                   const archive_location& location) {
    pod::pod_archive archive = pod::attach_archive(file, length);
    pod::pod_header header;
    if (pod::read_header(archive, header) != pod::read_status::ok) {
        return say_failure({failure_text::damaged_input, {}});
    }
    console::say_summary(texts, header);
    if (!pod::directory_fits(archive, header)) {
        return say_failure({failure_text::damaged_input, {}});
    }
    if (const auto failed = extract_archive(archive, header, location)) return say_failure(*failed);
    console::say_all_done(texts);
    return exit_status::success;
}

}  // namespace

exit_status run_decruncher(std::span<const char* const> arguments) {
    console::say_banner(texts);
    if (arguments.size() != 1) {
        console::say_usage(texts);
        return say_failure({failure_text::invalid_parameters, {}});
    }
    console::say_blank_line(texts);
    // A path with no exact spelling in the code page names no file the tool can be sure of.
    if (!arguments[0]) return say_failure({failure_text::cannot_open_input, {}});
    const archive_location location = locate_archive(arguments[0], platform::native_path_style);
    if (!location.is_pod) return say_failure({failure_text::invalid_path, {}});
    archive_file archive;
    std::uint64_t length = 0;
    if (!platform::open_archive(location.path, archive.handle, length)) {
        return say_failure({failure_text::cannot_open_input, {}});
    }
    return extract_opened_archive(archive.handle, length, location);
}

}  // namespace decruncher
