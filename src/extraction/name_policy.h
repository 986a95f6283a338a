// What a stored name may do on disk, decided before anything of its entry is created.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/names.h"

namespace extraction {

// A stored name cut into the folders to enter and the file to write there.
struct stored_path {
    std::vector<std::string> folders;
    // Where each folder's part of the stored name ends: the stored path of that folder.
    std::vector<std::size_t> folder_ends;
    std::string file_name;  // may be empty, which no platform can create
};

// Whether a stored name is safe, and if not, the rule it breaks: the unpacker refuses every
// verdict but ok alike, the lister tells which.
enum class name_verdict {
    ok,
    leads_out,             // a ".." component
    only_dots_and_blanks,  // reserved names: Windows reads "..." or ". ." as ".."
    drive_or_stream,       // reserved names: a ':'
    device_name,           // reserved names: CON, nul.txt, COM1 and the like
    not_exact_text,        // not exact text in the code page the system reads names through
    not_own_spelling,      // exact text, but the code page spells it in other bytes
};

// Splits at '\' (the archive's separator) and at '/' (a separator too where the tool runs,
// and never part of a file name). Empty and "." components add no folder level. Each other
// component is judged as the style's reader reads it: one that does not read as exact text or
// is not that text's own spelling, a "..", or on platforms with reserved names a drive, stream
// or device component, is unsafe; the first unsafe component decides the verdict.
[[nodiscard]] name_verdict split_stored_name(std::string_view name,
                                             const platform::path_style& style, stored_path& path);

// The verdict on one component alone, as a folder's name the tool makes itself is judged.
[[nodiscard]] name_verdict judge_name(std::string_view component,
                                      const platform::path_style& style);

}  // namespace extraction
