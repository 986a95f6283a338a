// How paths are spelled and names read where the tool runs, and what its console makes of
// the bytes it is shown.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Reads one name component the way the system's file functions will, into UTF-16. False when
// the bytes are not exact text in that code page (an invalid or incomplete character): the
// system would quietly turn them into some other name.
using name_reader = bool (*)(std::string_view component, std::u16string& text);

// How paths are spelled where the tool runs.
struct path_style {
    std::string_view separators;  // every character that ends a path component
    char preferred_separator;     // used when the tool shows a path it put together
    bool drive_letters;           // "C:" starts a path
    bool reserved_names;          // device names and ':' cannot be file names
    name_reader read_name;        // null where a name is its bytes, read as they are
};

extern const path_style native_path_style;

// True where the console obeys the C1 control codes 0x80-0x9F (a POSIX terminal may); a
// Windows console draws those bytes as letters of its code page.
extern const bool console_obeys_c1_controls;

}  // namespace platform
