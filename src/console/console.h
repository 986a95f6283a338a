// Writing to the console, shared by the programs: formatting, and what an archive's text may
// show. The texts themselves live in each program's dialogue table.
#pragma once

#include <string>
#include <string_view>

namespace console {

// Formats into memory first, so each text reaches standard output in one write.
[[gnu::format(printf, 1, 2)]] void say(const char* format, ...);

// Text from an archive or a folder as it may be shown: control bytes become '?', so it
// cannot drive the terminal. With c1_controls the C1 codes 0x80-0x9F go too, as lone bytes and
// as UTF-8 of U+0080-U+009F (one '?'); other UTF-8 and lone bytes 0xA0-0xFF stay as they are.
[[nodiscard]] std::string shown_on_console(std::string_view text, bool c1_controls);

// The same, by the rule of the console the program runs on (C1 codes go where it obeys them).
[[nodiscard]] std::string shown_on_console(std::string_view text);

}  // namespace console
