// The unpacker's texts as a user sees them, written out independently of its own table, so
// that a changed byte in the unpacker fails a test (what every program shows alike is in
// expected_frame.h). The opening's error texts are the lister's too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace expected {

std::string banner();
inline const std::string usage = "usage: Zelmar_decruncher.exe pod_file_path\n\n";
inline const std::string invalid_parameters = "Error - invalid or missing parameters!\n\n";
inline const std::string invalid_path =
    "Error - invalid input path, only *.POD files supported!\n\n";
inline const std::string cannot_open = "Error - can't open input file!\n\n";
inline const std::string damaged = "Error - input file is truncated or damaged!\n\n";
inline const std::string all_done = "\n\nAll done.\n\n";

std::string progress(std::uint32_t number, std::uint32_t count, std::string_view name);
std::string cannot_write(std::string_view name);
std::string unsafe_path(std::string_view name);
std::string damaged_at(std::string_view name);
std::string link_in_output(std::string_view stored_path);
std::string cannot_create_folder(std::string_view folder);  // folder written with '/'

}  // namespace expected
