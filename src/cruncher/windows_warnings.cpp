#include "windows_warnings.h"

#include <optional>
#include <string_view>

#include "extraction/windows_forecast.h"
#include "platform/names.h"
#include "storage_problems.h"

namespace cruncher {
namespace {

using extraction::name_verdict;
using extraction::windows_difference;

constexpr char stored_separator = '\\';

// On Windows its own rules and code page; there the walk has refused every name Windows cannot
// hold, so only names it does not tell apart remain. Elsewhere Windows' rules without a code
// page, as the lister applies them.
const platform::path_style& windows_style() {
    return platform::native_path_style.reserved_names ? platform::native_path_style
                                                      : platform::windows_style_without_code_page;
}

// Entries come folder by folder, as the walk met them, and no two alike, so the folders an
// entry shares with any earlier one it shares with the one just before it: its first new item
// is where the two paths part.
std::size_t first_new_level(std::string_view name, std::string_view previous) {
    std::size_t level = 0;
    for (std::size_t cut; (cut = name.find(stored_separator)) != std::string_view::npos; ++level) {
        if (!previous.starts_with(name.substr(0, cut + 1))) break;
        name.remove_prefix(cut + 1);
        previous.remove_prefix(cut + 1);
    }
    return level;
}

std::optional<warning_text> refused_text(name_verdict verdict) {
    switch (verdict) {
        case name_verdict::device_name:
            return warning_text::windows_device_name;
        case name_verdict::drive_or_stream:
            return warning_text::windows_drive_or_stream;
        case name_verdict::only_dots_and_blanks:
            return warning_text::windows_only_dots_and_blanks;
        case name_verdict::ok:
        case name_verdict::leads_out:
        case name_verdict::not_exact_text:
        case name_verdict::not_own_spelling:
            break;  // a walked name is never "..", and reads exactly where the packer runs
    }
    return {};
}

std::optional<warning_text> warning_of(const extraction::windows_note& note) {
    switch (note.what) {
        case windows_difference::refused:
            return refused_text(note.verdict);
        case windows_difference::cannot_be_created:
            return warning_text::windows_cannot_create;
        case windows_difference::trailing_dots_or_blanks:
            return warning_text::windows_drops_trailing;
        case windows_difference::same_name:
            return warning_text::windows_same_name;
    }
    return {};
}

void note_warning(windows_warnings& warnings, warning_text text, std::string_view name,
                  std::string_view other) {
    ++warnings.count;
    warnings.kinds.insert(text);
    if (warnings.first.size() == most_problems_named) return;
    warnings.first.push_back({text, std::string(name), std::string(other)});
}

}  // namespace

windows_warnings find_windows_warnings(const walked_files& files) {
    windows_warnings warnings;
    extraction::windows_filing filing(windows_style());
    std::string_view previous;
    for (std::size_t n = 0; n < files.size(); ++n) {
        const std::string_view name = pod::name_of(files[n].entry);
        const auto number = static_cast<std::uint32_t>(n + 1);
        const auto note =
            extraction::note_on_windows(filing, name, number, first_new_level(name, previous));
        previous = name;
        const auto text = note ? warning_of(*note) : std::nullopt;
        if (!text) continue;
        const std::string_view other =
            note->other_entry != 0 ? pod::name_of(files[note->other_entry - 1].entry) : "";
        note_warning(warnings, *text, name, other);
    }
    return warnings;
}

}  // namespace cruncher
