// How Windows reads a name component, as pure rules on the UTF-16 text the system acts on.
// Applied wherever names meet a system with reserved names (path_style::reserved_names): the
// unpacker's rule for stored names, the packer's for the names it finds, the lister's forecast
// and how names are filed there (names.h).
#pragma once

#include <string_view>

namespace platform::windows_names {

// The letter in upper case where it is an ASCII one: how device names are matched, and the
// folding that holds under every code page.
[[nodiscard]] char16_t upper_ascii(char16_t unit);

// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-9 and LPT1-9 (the superscripts one, two and three
// count as digits), in any letter case: Windows opens the device for these whatever
// extension, trailing dots or blanks follow.
[[nodiscard]] bool is_device_name(std::u16string_view component);

// ':' names a drive or a stream of a file, never a part of a file's name.
[[nodiscard]] bool holds_drive_or_stream(std::u16string_view component);

// Windows drops trailing dots and blanks, so "..." or ".. " would be read as "..".
[[nodiscard]] bool is_only_dots_and_blanks(std::u16string_view component);

// Trailing dots and blanks are dropped: "t." and "t " are read as "t".
[[nodiscard]] bool ends_in_dot_or_blank(std::u16string_view component);

// True when Windows would act on another name than this one: a device, a drive or stream, or a
// name whose last dots or blanks it drops.
[[nodiscard]] bool is_read_as_another(std::u16string_view component);

// The name Windows acts on: the component without its trailing dots and blanks.
[[nodiscard]] std::u16string_view without_trailing_dots_and_blanks(std::u16string_view component);

// Control characters and <>"|?* are no part of any Windows file name: creating a file or folder
// of such a name fails.
[[nodiscard]] bool cannot_be_created(std::u16string_view component);

}  // namespace platform::windows_names
