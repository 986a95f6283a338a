// The new archive's bytes on their way to its file: the header, the directory and small files
// gather in one buffer that is written a large block at a time; a large file is copied on its
// own, in the kernel where it can be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "dialogue.h"
#include "platform/handle.h"

namespace cruncher {

struct archive_output {
    platform::handle file;
    std::span<std::uint8_t> buffer;
    std::size_t filled = 0;
};

[[nodiscard]] bool append_bytes(archive_output& output, std::span<const std::uint8_t> bytes);

// Writes what the buffer holds.
[[nodiscard]] bool flush_output(archive_output& output);

// Appends size bytes of an open input file; fails naming stored_name when the file turns out
// shorter than size (it changed) or cannot be read.
[[nodiscard]] std::optional<failure> append_file_data(archive_output& output,
                                                      platform::handle input, std::uint64_t size,
                                                      std::string_view stored_name);

}  // namespace cruncher
