/*
 * Gathers archive bytes in output.buffer, whose first output.filled bytes are still unwritten.
 * append_bytes fills the buffer and flushes it whenever it is full. append_file_data reads a small
 * file straight into the buffer. For a larger file it flushes first and copies the range, using
 * the buffer as scratch space. Read and copy results become failures that name the stored entry.
 */
#include "archive_output.h"

#include <algorithm>
#include <string>

#include "platform/files.h"

namespace cruncher {
namespace {

// Files up to this size are read into the buffer: for them a call per file to copy in the
// kernel, and a write of the archive each, cost more than the copy through memory.
constexpr std::uint64_t small_file = 64 * 1024;

failure cannot_write() { return {failure_text::cannot_write_output, {}}; }

std::optional<failure> read_failure(platform::read_result read, std::string_view stored_name) {
    switch (read) {
        case platform::read_result::ok:
            return {};
        case platform::read_result::short_read:
            return failure{failure_text::file_changed, std::string(stored_name)};
        case platform::read_result::failed:
            break;
    }
    return failure{failure_text::cannot_read_file, std::string(stored_name)};
}

std::optional<failure> copy_failure(platform::copy_status copied, std::string_view stored_name) {
    switch (copied) {
        case platform::copy_status::ok:
            return {};
        case platform::copy_status::short_read:
            return failure{failure_text::file_changed, std::string(stored_name)};
        case platform::copy_status::read_failed:
            return failure{failure_text::cannot_read_file, std::string(stored_name)};
        case platform::copy_status::write_failed:
            break;
    }
    return cannot_write();
}

}  // namespace

bool append_bytes(archive_output& output, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // A span longer than the buffer goes in buffer-sized parts. Example: buffer of 4 with 3
        // filled and 5 new bytes: copy 1, flush, copy 4, and 4 stay pending.
        if (output.filled == output.buffer.size() && !flush_output(output)) return false;
        const std::size_t part = std::min(bytes.size(), output.buffer.size() - output.filled);
        std::copy_n(bytes.begin(), part, output.buffer.begin() + output.filled);
        output.filled += part;
        bytes = bytes.subspan(part);
    }
    return true;
}

bool flush_output(archive_output& output) {
    const bool written = platform::write_bytes(output.file, output.buffer.first(output.filled));
    // The buffered bytes are dropped even when the write fails.
    output.filled = 0;
    return written;
}

std::optional<failure> append_file_data(archive_output& output, platform::handle input,
                                        std::uint64_t size, std::string_view stored_name) {
    if (size <= small_file) {
        const auto length = static_cast<std::size_t>(size);
        // The flush happens only when the file would not fit in the space left, so several small
        // files can share one write.
        if (output.buffer.size() - output.filled < length && !flush_output(output)) {
            return cannot_write();
        }
        const auto read = platform::read_at(input, 0, output.buffer.subspan(output.filled, length));
        output.filled += length;
        return read_failure(read, stored_name);
    }
    // Pending bytes must reach the file before copy_range appends, or the data would come out of
    // order.
    if (!flush_output(output)) return cannot_write();
    return copy_failure(platform::copy_range(input, 0, size, output.file, output.buffer),
                        stored_name);
}

}  // namespace cruncher
