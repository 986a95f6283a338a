// Name readers for a few Windows code pages, built on glibc's converters, so the name rule can
// be tested on Linux as Windows will read each name.
#pragma once

#include <string>
#include <string_view>

#include "platform/names.h"

namespace code_page {

// Exact conversion or none: an invalid or incomplete character fails, as on Windows with
// MB_ERR_INVALID_CHARS. glibc and Windows differ on a few bytes (glibc refuses the five that
// 1252 leaves undefined, Windows maps them to control characters), so tests keep off them.
[[nodiscard]] bool read_1252(std::string_view component, std::u16string& text);
[[nodiscard]] bool read_932(std::string_view component, std::u16string& text);
[[nodiscard]] bool read_949(std::string_view component, std::u16string& text);
[[nodiscard]] bool read_utf8(std::string_view component, std::u16string& text);

// Windows path rules with the given reader standing in for the system's code page.
[[nodiscard]] platform::path_style windows_style(platform::name_reader reader);

// Re-encodes UTF-8 text in code page 1252; false when a character has no byte there.
[[nodiscard]] bool utf8_to_1252(std::string_view utf8, std::string& bytes);

}  // namespace code_page
