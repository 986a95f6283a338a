#include "run.h"

#include <string>
#include <vector>

#include "archive_layout.h"
#include "archive_writing.h"
#include "dialogue.h"
#include "folder_walk.h"
#include "platform/folders.h"
#include "platform/names.h"
#include "pod/archive_path.h"

namespace cruncher {
namespace {

struct command_line {
    archive_location archive;
    std::string folder;
    std::string comment;
};

std::string folder_of(const archive_location& archive) {
    return archive.has_folder ? archive.folder : ".";
}

// Everything about the two paths that can be known before the walk.
std::optional<failure> check_paths(const command_line& command) {
    if (!command.archive.is_pod) return failure{failure_text::invalid_path, {}};
    if (!platform::is_folder(command.folder)) return failure{failure_text::cannot_open_folder, {}};
    switch (platform::folder_within(folder_of(command.archive), command.folder)) {
        case platform::containment::outside:
            return {};
        case platform::containment::inside:
            return failure{failure_text::archive_inside_folder, {}};
        case platform::containment::unknown:
            break;
    }
    // The archive's folder cannot even be looked at, so the archive could not be written there.
    return failure{failure_text::cannot_write_output, {}};
}

exit_status pack(const command_line& command, const pod::pod_header& comment_only) {
    std::vector<pod::pod_entry> entries;
    if (auto failed = walk_folder(command.folder, entries)) return say_failure(*failed);
    if (auto failed = lay_out_archive(entries)) return say_failure(*failed);
    pod::pod_header header = comment_only;
    header.file_count = static_cast<std::uint32_t>(entries.size());
    console::say_summary(texts, header);
    if (auto failed = write_archive(command.archive.path, command.folder, header, entries)) {
        return say_failure(*failed);
    }
    console::say_all_done(texts);
    return exit_status::success;
}

}  // namespace

exit_status run_cruncher(std::span<const char* const> arguments) {
    console::say_banner(texts);
    if (arguments.size() != 2 && arguments.size() != 3) {
        console::say_usage(texts);
        return say_failure({failure_text::invalid_parameters, {}});
    }
    console::say_blank_line(texts);
    const command_line command = {locate_archive(arguments[0], platform::native_path_style),
                                  arguments[1], arguments.size() == 3 ? arguments[2] : ""};
    pod::pod_header header;
    if (!pod::set_comment(header, command.comment)) {
        return say_failure({failure_text::comment_too_long, {}});
    }
    if (auto failed = check_paths(command)) return say_failure(*failed);
    return pack(command, header);
}

}  // namespace cruncher
