#include "windows_forecast.h"

namespace extraction {
namespace {

// One component as Windows would file it, in the tree of the names as Windows sees them.
std::optional<windows_note> file_on_windows(windows_filing& filing, std::string_view component,
                                            std::size_t level, std::uint32_t number,
                                            std::size_t first_new_level, modelled_item& folder) {
    platform::name_filing filed;
    static_cast<void>(platform::file_component(component, *filing.style, filed));
    std::optional<windows_note> note;
    if (!filed.can_be_created) note = windows_note{windows_difference::cannot_be_created};
    if (!note && filed.drops_trailing) {
        note = windows_note{windows_difference::trailing_dots_or_blanks};
    }
    const placed_item there =
        find_or_add_item(filing.tree, folder, filed.key, modelled_kind::folder, number);
    folder = there.item;
    // The name made a new item at this level where it was written, yet Windows files it where
    // an earlier name is: the two differ only in what Windows folds or drops.
    if (!note && !there.added && level >= first_new_level) {
        note = windows_note{windows_difference::same_name, name_verdict::ok, there.entry};
    }
    return note;
}

}  // namespace

std::optional<windows_note> note_on_windows(windows_filing& filing, std::string_view name,
                                            std::uint32_t number, std::size_t first_new_level) {
    stored_path& path = filing.path;
    const name_verdict verdict = split_stored_name(name, *filing.style, path);
    if (verdict != name_verdict::ok) return windows_note{windows_difference::refused, verdict};
    std::optional<windows_note> first;
    modelled_item folder = model_root;
    for (std::size_t level = 0; level <= path.folders.size(); ++level) {
        const std::string& component =
            level < path.folders.size() ? path.folders[level] : path.file_name;
        const auto note =
            file_on_windows(filing, component, level, number, first_new_level, folder);
        if (!first) first = note;
    }
    return first;
}

}  // namespace extraction
