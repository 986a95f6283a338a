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

// The lead bytes of the double-byte code pages, as Windows' tables have them.
[[nodiscard]] bool opens_pair_932(unsigned char byte);
[[nodiscard]] bool opens_pair_936_949_950(unsigned char byte);

// Spells text in code page 932 as the system does: the one spelling a character has, where
// the code page has two (0x87 0x9C and 0x81 0xBE are both U+222A; it spells 0x81 0xBE).
[[nodiscard]] bool spell_932(std::u16string_view text, std::string& bytes);

// Upper case for ASCII and the Latin-1 letters, as Windows' table has them (U+00FF becomes
// U+0178): enough of the system's table for names read through code page 1252.
[[nodiscard]] char16_t upcase_latin_1(char16_t unit);

// Windows path rules with the given reader standing in for the system's code page, and the
// given upcaser for its letter case.
[[nodiscard]] platform::path_style windows_style(platform::name_reader reader,
                                                 platform::name_upcaser upcase = &upcase_latin_1);

// Windows path rules under code page 932 in full: its reader, its lead bytes and its spelling.
[[nodiscard]] platform::path_style windows_932_style();

// Re-encodes UTF-8 text in code page 1252; false when a character has no byte there.
[[nodiscard]] bool utf8_to_1252(std::string_view utf8, std::string& bytes);

}  // namespace code_page
