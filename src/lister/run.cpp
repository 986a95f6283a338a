#include "run.h"

#include "dialogue.h"
#include "platform/files.h"
#include "platform/names.h"
#include "pod/archive_path.h"

namespace lister {
namespace {

// Closes the archive however the run ends.
struct archive_file {
    platform::handle handle;
    ~archive_file() { platform::close_handle(handle); }
};

listing_outcome failed_with(failure_text text) { return {say_failure({text, {}})}; }

listing_outcome list_opened_archive(platform::handle file, std::uint64_t length) {
    pod::pod_archive archive = pod::attach_archive(file, length);
    pod::pod_header header;
    if (pod::read_header(archive, header) != pod::read_status::ok) {
        return failed_with(failure_text::damaged_input);
    }
    console::say_summary(texts, header);
    return list_archive(archive, header);
}

}  // namespace

listing_outcome run_lister(std::span<const char* const> arguments) {
    console::say_banner(texts);
    if (arguments.size() != 1) {
        console::say_usage(texts);
        return failed_with(failure_text::invalid_parameters);
    }
    console::say_blank_line(texts);
    // A path with no exact spelling in the code page names no file the tool can be sure of.
    if (!arguments[0]) return failed_with(failure_text::cannot_open_input);
    const archive_location location = locate_archive(arguments[0], platform::native_path_style);
    if (!location.is_pod) return failed_with(failure_text::invalid_path);
    archive_file archive;
    std::uint64_t length = 0;
    // Opened for reading only; the lister makes, changes and removes nothing.
    if (!platform::open_archive(location.path, archive.handle, length)) {
        return failed_with(failure_text::cannot_open_input);
    }
    return list_opened_archive(archive.handle, length);
}

}  // namespace lister
