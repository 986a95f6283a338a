#include "pod_format.h"

#include <cstring>

namespace pod {
namespace {

std::uint32_t decode_u32_le(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// The destination is one byte longer than the field and already zeroed, so it stays terminated.
void copy_text_field(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t length,
                     char* destination) {
    std::memcpy(destination, bytes.data() + at, length);
}

void encode_u32_le(std::uint32_t value, std::span<std::uint8_t> bytes, std::size_t at) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// All of the field goes out, so encoding what was decoded gives the same bytes back.
void encode_text_field(const char* text, std::span<std::uint8_t> bytes, std::size_t at,
                       std::size_t length) {
    std::memcpy(bytes.data() + at, text, length);
}

bool set_text_field(char* field, std::size_t length, std::string_view text) {
    if (text.size() > length) return false;
    std::memset(field, 0, length + 1);
    std::memcpy(field, text.data(), text.size());
    return true;
}

}  // namespace

pod_header decode_header(std::span<const std::uint8_t, header_size> bytes) {
    pod_header header;
    header.file_count = decode_u32_le(bytes, file_count_offset);
    copy_text_field(bytes, comment_offset, comment_length, header.comment);
    return header;
}

pod_entry decode_entry(std::span<const std::uint8_t, entry_size> bytes) {
    pod_entry entry;
    copy_text_field(bytes, name_offset, name_length, entry.name);
    entry.size = decode_u32_le(bytes, size_offset);
    entry.offset = decode_u32_le(bytes, data_offset_offset);
    return entry;
}

std::array<std::uint8_t, header_size> encode_header(const pod_header& header) {
    std::array<std::uint8_t, header_size> bytes{};
    encode_u32_le(header.file_count, bytes, file_count_offset);
    encode_text_field(header.comment, bytes, comment_offset, comment_length);
    return bytes;
}

std::array<std::uint8_t, entry_size> encode_entry(const pod_entry& entry) {
    std::array<std::uint8_t, entry_size> bytes{};
    encode_text_field(entry.name, bytes, name_offset, name_length);
    encode_u32_le(entry.size, bytes, size_offset);
    encode_u32_le(entry.offset, bytes, data_offset_offset);
    return bytes;
}

bool set_comment(pod_header& header, std::string_view text) {
    return set_text_field(header.comment, comment_length, text);
}

bool set_name(pod_entry& entry, std::string_view text) {
    return set_text_field(entry.name, name_length, text);
}

std::string_view comment_of(const pod_header& header) { return header.comment; }

std::string_view name_of(const pod_entry& entry) { return entry.name; }

}  // namespace pod
