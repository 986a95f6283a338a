#include "archive_writing.h"

#include <algorithm>
#include <memory>

#include "platform/files.h"
#include "platform/names.h"
#include "platform/process.h"

namespace cruncher {
namespace {

// Bounce buffer for copies the kernel will not do, and the directory's write buffer.
constexpr std::size_t scratch_size = 6400 * pod::entry_size;  // 250 KiB

// Tried in turn, so a partial file left by a killed run does not block the next one.
constexpr int most_temporary_names = 100;

failure cannot_write() { return {failure_text::cannot_write_output, {}}; }

// The new archive while it is written; removed unless it was put in place.
struct temporary_archive {
    std::string path;
    platform::handle file;
    bool placed = false;
    ~temporary_archive() {
        if (platform::is_open(file)) platform::close_handle(file);
        if (!path.empty() && !placed) platform::remove_new_file(path);
        platform::forget_file_being_written();
    }
};

bool create_temporary(const std::string& archive_path, temporary_archive& temporary) {
    for (int attempt = 0; attempt < most_temporary_names; ++attempt) {
        std::string path = archive_path + ".partial";
        if (attempt > 0) path += std::to_string(attempt);
        switch (platform::create_new_file(path, temporary.file)) {
            case platform::create_status::ok:
                // Noted as soon as it is ours, so an interruption takes it away.
                temporary.path = std::move(path);
                return platform::note_file_being_written(temporary.path);
            case platform::create_status::exists:
                break;
            case platform::create_status::failed:
                return false;
        }
    }
    return false;
}

bool write_header_and_directory(platform::handle file, const pod::pod_header& header,
                                std::span<const pod::pod_entry> entries,
                                std::span<std::uint8_t> buffer) {
    if (!platform::write_bytes(file, pod::encode_header(header))) return false;
    std::size_t filled = 0;
    for (const pod::pod_entry& entry : entries) {
        const auto bytes = pod::encode_entry(entry);
        std::copy(bytes.begin(), bytes.end(), buffer.begin() + filled);
        filled += bytes.size();
        if (filled == buffer.size()) {
            if (!platform::write_bytes(file, buffer)) return false;
            filled = 0;
        }
    }
    return platform::write_bytes(file, buffer.first(filled));
}

std::string path_on_disk(const std::string& folder, std::string_view stored_name) {
    std::string path = folder + platform::native_path_style.preferred_separator;
    for (const char c : stored_name) {
        path += c == '\\' ? platform::native_path_style.preferred_separator : c;
    }
    return path;
}

std::optional<failure> copy_file_data(platform::handle archive, const std::string& folder,
                                      const pod::pod_entry& entry,
                                      std::span<std::uint8_t> scratch) {
    const std::string name(pod::name_of(entry));
    platform::handle input;
    std::uint64_t length = 0;
    switch (platform::open_input_file(path_on_disk(folder, name), input, length)) {
        case platform::input_status::ok:
            break;
        case platform::input_status::missing:
        case platform::input_status::not_a_file:
            return failure{failure_text::file_changed, name};
        case platform::input_status::failed:
            return failure{failure_text::cannot_read_file, name};
    }
    platform::copy_status copied = platform::copy_status::short_read;
    if (length == entry.size) {
        copied = platform::copy_range(input, 0, entry.size, archive, scratch);
    }
    platform::close_handle(input);
    switch (copied) {
        case platform::copy_status::ok:
            return {};
        case platform::copy_status::short_read:
            return failure{failure_text::file_changed, name};
        case platform::copy_status::read_failed:
            return failure{failure_text::cannot_read_file, name};
        case platform::copy_status::write_failed:
            break;
    }
    return cannot_write();
}

}  // namespace

std::optional<failure> write_archive(const std::string& archive_path, const std::string& folder,
                                     const pod::pod_header& header,
                                     std::span<const pod::pod_entry> entries) {
    temporary_archive temporary;
    if (!create_temporary(archive_path, temporary)) return cannot_write();
    // Left uninitialised: pages are only touched where they are used.
    const auto scratch = std::make_unique_for_overwrite<std::uint8_t[]>(scratch_size);
    const std::span<std::uint8_t> buffer(scratch.get(), scratch_size);
    if (!write_header_and_directory(temporary.file, header, entries, buffer)) return cannot_write();
    const auto count = static_cast<std::uint32_t>(entries.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        if (auto failed = copy_file_data(temporary.file, folder, entries[i], buffer)) return failed;
        console::say_progress(texts, i + 1, count, pod::name_of(entries[i]));
    }
    const bool closed = platform::close_new_file(temporary.file);
    temporary.file = {};
    if (!closed || !platform::replace_file(temporary.path, archive_path)) return cannot_write();
    temporary.placed = true;
    return {};
}

}  // namespace cruncher
