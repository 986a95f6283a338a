// Text between the system's UTF-16 and the 8-bit code page the file functions read names in
// (the ANSI one, or the OEM one after SetFileApisToOEM): exactly, or not at all. The 8-bit
// functions would hand over a "best fit" look-alike or a default character instead, so a name
// that has no exact spelling would become another name.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True, with narrow set, when wide has an exact spelling in the code page: it converts with no
// look-alike and no default character, and back to the very same UTF-16.
[[nodiscard]] bool spell_in_code_page(std::wstring_view wide, std::string& narrow);

// wide as the console can show it: every character the code page cannot spell becomes '?'.
[[nodiscard]] std::string shown_in_code_page(std::wstring_view wide);

// The UTF-16 the system reads narrow as; false when narrow is no exact text in the code page
// (an invalid or incomplete character, which the system would quietly drop or replace).
[[nodiscard]] bool read_in_code_page(std::string_view narrow, std::wstring& wide);

// True when the byte opens a two-byte character in the code page (932, 936, 949 or 950, say),
// whose second byte may be an ASCII one.
[[nodiscard]] bool opens_two_byte_character(unsigned char byte);

}  // namespace platform
