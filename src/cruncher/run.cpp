/*
 * Checks the arguments, then opens the archive's folder and the tree's root, walks the tree, and
 * only then checks where the archive would stand, lays out the entries and writes the archive.
 * Each step returns an optional failure, and the first one stops the run; say_failure prints it
 * and gives the exit status. held_folders keeps both folders open for the whole of pack and closes
 * them when pack returns, whether it fails or succeeds. Windows warnings are found only after a
 * successful write and are told after "All done", so they never fail a run.
 */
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
#include "windows_warnings.h"

namespace cruncher {
namespace {

// archive is what locate_archive made of the first argument; comment is empty when only two
// arguments were given.
struct command_line {
    archive_location archive;
    std::string folder;
    std::string comment;
};

// The folders the run holds from start to end: everything is reached through them.
struct held_folders {
    platform::handle archive_folder;
    platform::handle root;
    ~held_folders() {
        platform::close_handle(root);
        platform::close_handle(archive_folder);
    }
};

failure failed_with(failure_text text) { return {text, {}}; }

// An argument the system could not spell exactly in its code page is never taken as the
// look-alike it would have handed over: the path it names cannot be used.
std::optional<failure> unspelled_argument(std::span<const char* const> arguments) {
    // Reached only once the count is 2 or 3, so indices 0 and 1 exist: archive path, folder, then
    // the optional comment.
    if (!arguments[0]) return failed_with(failure_text::cannot_write_output);
    if (!arguments[1]) return failed_with(failure_text::cannot_open_folder);
    if (arguments.size() == 3 && !arguments[2]) {
        return failed_with(failure_text::comment_not_in_code_page);
    }
    return {};
}

std::optional<failure> open_folders(const command_line& command, held_folders& held,
                                    platform::file_identity& archive_folder,
                                    platform::item_stamp& root_stamp) {
    const archive_location& archive = command.archive;
    // An archive path without a folder part opens ".", so the archive folder's identity is always
    // known for the inside-tree check.
    const std::string folder = archive.has_folder ? archive.folder : ".";
    // Where the archive's folder cannot even be opened, no archive can be written.
    if (!platform::open_folder_of_archive(folder, held.archive_folder, archive_folder)) {
        return failed_with(failure_text::cannot_write_output);
    }
    if (!platform::open_tree_root(command.folder, held.root, root_stamp)) {
        return failed_with(failure_text::cannot_open_folder);
    }
    return {};
}

// What the walk found, in the order a user fixes things: the archive's place, then every item
// that cannot be stored, then what stands at the target.
std::optional<failure> check_walked_tree(const walked_tree& tree, const storage_problems& problems,
                                         const platform::file_identity& archive_folder,
                                         archive_target& target) {
    // Compared by identity, so packing "game" into "game/out/x.pod" is refused however either path
    // is spelled, before any storage problem is listed.
    if (walked_through(tree, archive_folder)) {
        return failed_with(failure_text::archive_inside_folder);
    }
    if (problems.count > 0) {
        say_problems(problems.first, problems.count);
        say_remedies(problems.kinds);
        // Every named problem and every remedy is printed first; the first problem in entry order
        // then becomes the run's failure.
        return problems.first.front();
    }
    // A folder or an unwritable item at the target refuses the run; any other state is written
    // over.
    if (!platform::look_at_target(target.folder, target.name, target.facts) ||
        target.facts.state == platform::target_state::folder ||
        target.facts.state == platform::target_state::not_writable) {
        return failed_with(failure_text::cannot_write_output);
    }
    return {};
}

std::optional<failure> pack(const command_line& command, pod::pod_header& header,
                            windows_warnings& warnings) {
    held_folders held;
    platform::file_identity archive_folder;
    platform::item_stamp root_stamp;
    if (auto failed = open_folders(command, held, archive_folder, root_stamp)) return failed;
    walked_tree tree;
    storage_problems problems;
    if (auto failed = walk_folder(held.root, root_stamp, tree, problems)) return failed;
    archive_target target = {held.archive_folder, command.archive.file_name, {}};
    if (auto failed = check_walked_tree(tree, problems, archive_folder, target)) return failed;
    if (auto failed = lay_out_archive(tree.files)) return failed;
    // The walk stops with too_many_files once the count reaches the largest 32-bit value, so the
    // count fits this field.
    header.file_count = static_cast<std::uint32_t>(tree.files.size());
    console::say_summary(texts, header);
    if (auto failed = write_archive(target, held.root, tree, header)) return failed;
    warnings = find_windows_warnings(tree.files);
    return {};
}

}  // namespace

exit_status run_cruncher(std::span<const char* const> arguments) {
    console::say_banner(texts);
    // The program's own name is not included, so this means archive and folder, plus an optional
    // comment.
    if (arguments.size() != 2 && arguments.size() != 3) {
        console::say_usage(texts);
        return say_failure(failed_with(failure_text::invalid_parameters));
    }
    console::say_blank_line(texts);
    if (auto failed = unspelled_argument(arguments)) return say_failure(*failed);
    const command_line command = {locate_archive(arguments[0], platform::native_path_style),
                                  arguments[1], arguments.size() == 3 ? arguments[2] : ""};
    pod::pod_header header;
    // The comment and the archive path are both checked before any folder is opened or walked.
    if (!pod::set_comment(header, command.comment)) {
        return say_failure(failed_with(failure_text::comment_too_long));
    }
    if (!command.archive.is_pod) {
        return say_failure(failed_with(failure_text::invalid_path));
    }
    windows_warnings warnings;
    if (auto failed = pack(command, header, warnings)) return say_failure(*failed);
    console::say_all_done(texts);
    say_warnings(warnings.first, warnings.count, warnings.kinds);
    return exit_status::success;
}

}  // namespace cruncher
