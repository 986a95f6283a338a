// What every program's output shares, written out independently of the console's frame: the
// banner's frame, the archive's summary, and the bytes a redirected standard output receives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace expected_frame {

// A banner of the frame and version line every program shows, with the program's title line.
std::string banner_titled(std::string_view title_line);
inline const std::string blank_line = "\n";
std::string summary(std::string_view comment, std::uint32_t file_count);

// The bytes as they reach a redirected standard output of the build under test.
std::string as_delivered(std::string text);

}  // namespace expected_frame
