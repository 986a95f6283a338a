#include "archive_writing.h"

#include <limits>
#include <memory>

#include "archive_output.h"
#include "folder_chain.h"
#include "platform/folders.h"
#include "platform/names.h"

namespace cruncher {
namespace {

// The write buffer, which is also the bounce buffer for copies the kernel will not do.
constexpr std::size_t buffer_size = 6400 * pod::entry_size;  // 250 KiB

// The longest name a folder holds, in bytes (POSIX) or UTF-16 units, which are never more than
// the bytes of a name in a code page.
constexpr std::size_t longest_name = 255;

failure cannot_write() { return {failure_text::cannot_write_output, {}}; }

// The new archive while it is written; removed unless it was put in place.
struct temporary_archive {
    platform::handle folder;
    std::string name;
    platform::handle file;
    ~temporary_archive() {
        if (platform::is_open(file)) platform::discard_new_file(folder, name, file);
    }
};

// Where the system reads names through a code page, a name cut short must still end in a whole
// character.
bool reads_exactly(std::string_view name) {
    std::u16string text;
    const platform::name_reader read = platform::native_path_style.read_name;
    return !read || read(name, text);
}

// "<target>.partial", then "<target>.partial1" and on, while those are taken (left by killed
// runs); the target's part is cut so the name fits however long the target's name is.
std::string temporary_name(std::string_view target, std::uint32_t attempt) {
    const std::string suffix = ".partial" + (attempt > 0 ? std::to_string(attempt) : "");
    std::string_view kept = target.substr(0, longest_name - suffix.size());
    while (!kept.empty() && !reads_exactly(kept)) kept.remove_suffix(1);
    return std::string(kept) + suffix;
}

bool create_temporary(const archive_target& target, temporary_archive& temporary) {
    temporary.folder = target.folder;
    for (std::uint32_t attempt = 0; attempt < std::numeric_limits<std::uint32_t>::max();
         ++attempt) {
        temporary.name = temporary_name(target.name, attempt);
        switch (platform::create_new_file(target.folder, temporary.name, temporary.file)) {
            case platform::create_status::ok:
                platform::take_on_target_facts(temporary.file, target.facts);
                return true;
            case platform::create_status::exists:
                break;
            case platform::create_status::failed:
                return false;
        }
    }
    return false;
}

bool write_header_and_directory(archive_output& output, const pod::pod_header& header,
                                const walked_tree& tree) {
    if (!append_bytes(output, pod::encode_header(header))) return false;
    for (const walked_file& file : tree.files) {
        if (!append_bytes(output, pod::encode_entry(file.entry))) return false;
    }
    return true;
}

std::string_view own_name(std::string_view stored_name) {
    return stored_name.substr(stored_name.find_last_of('\\') + 1);
}

// Appends one file's data, read from the very file the walk saw, unchanged to the end.
std::optional<failure> store_file(archive_output& output, const walked_tree& tree,
                                  const walked_file& file, folder_chain& chain) {
    platform::handle folder;
    if (auto failed = chain.reach(tree.folders, file.folder, folder)) return failed;
    const std::string stored(pod::name_of(file.entry));
    platform::handle input;
    platform::item_stamp opened;
    switch (platform::open_file_in(folder, std::string(own_name(stored)), stamp_of(file), input,
                                   opened)) {
        case platform::reopen_status::ok:
            break;
        case platform::reopen_status::changed:
            return failure{failure_text::file_changed, stored};
        case platform::reopen_status::failed:
            return failure{failure_text::cannot_read_file, stored};
        case platform::reopen_status::out_of_handles:
            return failure{failure_text::out_of_handles, {}};
    }
    auto failed = append_file_data(output, input, file.entry.size, stored);
    if (!failed && !platform::still_as_opened(input, opened)) {
        failed = failure{failure_text::file_changed, stored};
    }
    platform::close_handle(input);
    return failed;
}

}  // namespace

std::optional<failure> write_archive(const archive_target& target, platform::handle root,
                                     const walked_tree& tree, const pod::pod_header& header) {
    temporary_archive temporary;
    if (!create_temporary(target, temporary)) return cannot_write();
    // Left uninitialised: pages are only touched where they are used.
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(buffer_size);
    archive_output output{temporary.file, {buffer.get(), buffer_size}};
    if (!write_header_and_directory(output, header, tree)) return cannot_write();
    folder_chain chain(root);
    const auto count = static_cast<std::uint32_t>(tree.files.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        if (auto failed = store_file(output, tree, tree.files[i], chain)) return failed;
        console::say_progress(texts, i + 1, count, pod::name_of(tree.files[i].entry));
    }
    if (!flush_output(output)) return cannot_write();
    const platform::handle file = temporary.file;
    temporary.file = {};
    switch (platform::put_new_file_in_place(target.folder, temporary.name, target.name, file)) {
        case platform::place_status::placed:
            return {};
        case platform::place_status::failed:
            break;
        case platform::place_status::replaced:
            return failure{failure_text::output_file_replaced, temporary.name};
    }
    return cannot_write();
}

}  // namespace cruncher
