// How paths are spelled and names read and filed where the tool runs, and what its console
// makes of the bytes it is shown. The rules are pure and shared (names.cpp); each platform's
// folder gives its own style (posix/names.cpp, win32/names.cpp).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Reads one name component the way the system's file functions will, into UTF-16. False when
// the bytes are not exact text in that code page (an invalid or incomplete character): the
// system would quietly turn them into some other name.
using name_reader = bool (*)(std::string_view component, std::u16string& text);

// One UTF-16 unit in the upper case the system compares names in.
using name_upcaser = char16_t (*)(char16_t unit);

// True when the byte opens a character of two bytes in the code page the system reads names in:
// the second byte may then be one of ASCII's, '\' among them.
using lead_byte_test = bool (*)(unsigned char byte);

// The bytes the system spells a text in when it hands a name over: false when it has none
// exact (no look-alike, no default character).
using name_speller = bool (*)(std::u16string_view text, std::string& component);

// How paths are spelled where the tool runs.
struct path_style {
    std::string_view separators;  // every character that ends a path component
    char preferred_separator;     // used when the tool shows a path it put together
    bool drive_letters;           // "C:" starts a path
    bool reserved_names;          // Windows: device names and ':' cannot be file names
    name_reader read_name;        // null where a name is its bytes, read as they are
    name_upcaser upcase;          // null where letter case tells names apart
    // Null where no byte below 0x80 is ever part of a longer character (POSIX, where a name is
    // its bytes; a single-byte or UTF-8 code page).
    lead_byte_test opens_pair = nullptr;
    name_speller spell_name = nullptr;  // null where a name is its bytes
};

extern const path_style native_path_style;

// Windows' rules where its code page is not known (a listing made on POSIX): each byte reads
// as the character of its value, and only ASCII letters are folded.
extern const path_style windows_style_without_code_page;

// True where the console obeys the C1 control codes 0x80-0x9F (a POSIX terminal may); a
// Windows console draws those bytes as letters of its code page.
extern const bool console_obeys_c1_controls;

// Reads a component by the style's reader; without one, each byte stands for the character of
// that value. False when the reader finds no exact text.
[[nodiscard]] bool read_component(std::string_view component, const path_style& style,
                                  std::u16string& text);

// The length in bytes of the character text starts with, as the style's code page reads it: two
// for a lead byte with a byte behind it, else one. Zero for an empty text.
[[nodiscard]] std::size_t character_length(std::string_view text, const path_style& style);

// Where the last separator of path stands, its characters walked as the style reads them, so
// that the second byte of a double-byte character (0x5C in 0x83 0x5C, a katakana letter of code
// page 932) is never taken for one; npos when there is none.
[[nodiscard]] std::size_t find_last_separator(std::string_view path, const path_style& style);

// True when byte stands in text as the second byte of a double-byte character.
[[nodiscard]] bool holds_as_second_byte(std::string_view text, char byte, const path_style& style);

// True when component is the very spelling the style's system gives text, the text it reads
// component as: where it is not, a name the system hands back (on packing, say) is other bytes.
// Always true where a name is its bytes.
[[nodiscard]] bool is_own_spelling(std::string_view component, std::u16string_view text,
                                   const path_style& style);

// How the style's system files one name component in its folder.
struct name_filing {
    std::string key;              // two components of one key name the same item
    bool can_be_created = true;   // false: a character no name may hold (Windows)
    bool drops_trailing = false;  // trailing dots or blanks the system drops (Windows)
};

// Without reserved names (POSIX) a name is its bytes, so the key is the bytes. With them
// (Windows) it is the text as read, without trailing dots and blanks, each unit upper-cased by
// the style's upcaser. False when the component does not read as exact text.
[[nodiscard]] bool file_component(std::string_view component, const path_style& style,
                                  name_filing& filing);

}  // namespace platform
