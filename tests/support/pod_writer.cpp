/*
 * Builds POD archive bytes from an archive layout. build first places each entry's data, front to
 * back or back to front, behind the directory and records where it went; it then writes the
 * header, one directory record per entry in the given order, and the data, and may cut the result
 * short. Header and records go through the format's own encoders. The name and comment are cut to
 * the format's field lengths before they are set, and the results of set_name and set_comment are
 * ignored.
 */
#include "pod_writer.h"

#include <cstdio>

#include "pod/pod_format.h"

namespace pod_writer {
namespace {

// Copies the encoder's bytes into a std::string so they can be joined with the other parts.
std::string as_text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::string encode_header(std::uint32_t file_count, std::string_view comment) {
    pod::pod_header header;
    header.file_count = file_count;
    (void)pod::set_comment(header, comment.substr(0, pod::comment_length));
    return as_text(pod::encode_header(header));
}

std::string encode_entry(std::string_view name, std::uint32_t size, std::uint32_t offset) {
    pod::pod_entry entry;
    (void)pod::set_name(entry, name.substr(0, pod::name_length));
    entry.size = size;
    entry.offset = offset;
    return as_text(pod::encode_entry(entry));
}

std::uint32_t first_data_offset(std::size_t entry_count) {
    return static_cast<std::uint32_t>(pod::directory_end(static_cast<std::uint32_t>(entry_count)));
}

std::string build(const archive& layout) {
    const std::size_t count = layout.entries.size();
    std::vector<std::uint32_t> offsets(count);
    std::string data;
    for (std::size_t k = 0; k < count; ++k) {
        // In reverse, three entries are visited as i = 2, 1, 0, so the last entry's data comes
        // first while the directory keeps the given order.
        const std::size_t i = layout.data_in_reverse_order ? count - 1 - k : k;
        const entry& e = layout.entries[i];
        // An entry with a set offset adds no bytes, so several entries can point at the same data
        // or outside it.
        if (e.offset) {
            offsets[i] = *e.offset;
        } else {
            // Data offsets run on from the end of the directory: forward entries of 5 and 3 bytes
            // get first_data_offset(2) and first_data_offset(2) + 5.
            offsets[i] = first_data_offset(count) + static_cast<std::uint32_t>(data.size());
            data += e.data;
        }
    }
    // A set file_count is written as given, even when it differs from the number of records that
    // follow.
    std::string out = encode_header(layout.file_count.value_or(static_cast<std::uint32_t>(count)),
                                    layout.comment);
    for (std::size_t i = 0; i < count; ++i) {
        const entry& e = layout.entries[i];
        out += encode_entry(e.name, e.size.value_or(static_cast<std::uint32_t>(e.data.size())),
                            offsets[i]);
    }
    out += data;
    // truncate_to can only shorten; a length at or past the built size leaves the archive whole.
    if (layout.truncate_to && *layout.truncate_to < out.size()) out.resize(*layout.truncate_to);
    return out;
}

bool write_file(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even after a short write, so the file is always closed; either failure gives
    // false, and a partly written file stays on disk.
    return std::fclose(file) == 0 && written;
}

}  // namespace pod_writer
