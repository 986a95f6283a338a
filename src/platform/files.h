// Files: reading an archive or a file of a walked tree, copying data between files, and
// creating, writing, closing, removing and replacing the files the programs make.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "handle.h"

namespace platform {

[[nodiscard]] bool identify_file(handle file, file_identity& identity);

// Opens a regular file for reading; folders, devices and pipes are refused.
[[nodiscard]] bool open_archive(const std::string& path, handle& archive, std::uint64_t& length);
void close_handle(handle h);

enum class input_status { ok, missing, not_a_file, failed };

// Opens a file of the walked tree for reading, never through a link.
[[nodiscard]] input_status open_input_file(const std::string& path, handle& file,
                                           std::uint64_t& length);

enum class read_result { ok, short_read, failed };

// Reads exactly bytes.size() bytes at offset without moving any read position.
[[nodiscard]] read_result read_at(handle file, std::uint64_t offset, std::span<std::uint8_t> bytes);

enum class copy_status { ok, short_read, read_failed, write_failed };

// Copies size bytes from offset in source to the end of destination, without moving any read
// position of source; scratch is the bounce buffer where the bytes cannot move in the kernel.
[[nodiscard]] copy_status copy_range(handle source, std::uint64_t offset, std::uint64_t size,
                                     handle destination, std::span<std::uint8_t> scratch);

enum class create_status { ok, exists, failed };

// Creates path as a new, empty file; nothing standing there (a link included) is touched.
[[nodiscard]] create_status create_new_file(const std::string& path, handle& file);

// Writes all bytes at the file's current position.
[[nodiscard]] bool write_bytes(handle file, std::span<const std::uint8_t> bytes);

// Closes a file made by create_new_file; false when its data may not have reached the disk.
[[nodiscard]] bool close_new_file(handle file);

// Removes a file made by create_new_file that is not to be kept.
void remove_new_file(const std::string& path);

// Puts from in to's place in one step; whatever stood at to (a link included) is replaced.
[[nodiscard]] bool replace_file(const std::string& from, const std::string& to);

// Removes what stands at name in the current folder, so a new file can be created there,
// unless it must stay: a link is refused, not followed (is_link); a folder, a file the user may
// not write and the archive itself (same file as archive) stay (failed).
[[nodiscard]] open_status make_way_for_file(const std::string& name, const file_identity& archive);

// Creates name in the current folder as a new file for writing. Whatever stands there is
// replaced, never written through, so its other names keep their bytes: a link is refused, not
// followed (is_link); a folder, a file the user may not write and the archive itself (same file
// as archive) are refused (failed); anything else is removed first. Until the file is closed or
// discarded, an interruption removes it (it is noted as the file being written).
[[nodiscard]] open_status create_output_file(const std::string& name, const file_identity& archive,
                                             handle& file);

// Closes a finished output file (name as it was created) and keeps it; when the data may not
// have reached the disk the file is removed and the answer is false.
[[nodiscard]] bool close_output_file(handle file, const std::string& name);

// Closes and removes an output file that could not be written in full.
void discard_output_file(handle file, const std::string& name);

}  // namespace platform
