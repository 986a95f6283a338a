#include "unpacking_forecast.h"

#include <algorithm>
#include <limits>

#include "platform/names.h"

namespace lister {
namespace {

using decruncher::name_verdict;

constexpr std::size_t no_new_level = std::numeric_limits<std::size_t>::max();

// What a note says of a name, and the earlier entry it concerns, if any.
struct name_note {
    finding what;
    std::uint32_t other_entry = 0;
};

finding finding_of(name_verdict verdict) {
    switch (verdict) {
        case name_verdict::only_dots_and_blanks:
            return finding::only_dots_and_blanks;
        case name_verdict::drive_or_stream:
            return finding::drive_or_stream;
        case name_verdict::device_name:
            return finding::device_name;
        case name_verdict::not_exact_text:
            return finding::not_exact_text;
        case name_verdict::not_own_spelling:
            return finding::not_own_spelling;
        case name_verdict::leads_out:
        case name_verdict::ok:  // never asked
            break;
    }
    return finding::leads_out;
}

entry_finding found(finding what, std::uint32_t number, std::string_view name,
                    std::uint32_t other_entry = 0) {
    return {what, number, std::string(name), other_entry};
}

// How the style's system files a component the name rules have passed, so it reads.
platform::name_filing filed(std::string_view component, const platform::path_style& style) {
    platform::name_filing filing;
    static_cast<void>(platform::file_component(component, style, filing));
    return filing;
}

// One folder of the entry's path, entered or made as the unpacker's make_and_enter_folder does.
std::optional<entry_finding> enter_folder(unpacking_forecast& forecast, std::size_t level,
                                          std::uint32_t number, std::string_view name,
                                          item_id& folder) {
    const platform::name_filing filing = filed(forecast.path.folders[level], *forecast.style);
    if (!filing.can_be_created) return found(finding::cannot_be_created, number, name);
    forecast.trailing_dropped = forecast.trailing_dropped || filing.drops_trailing;
    const placed_item there =
        find_or_add_item(forecast.tree, folder, filing.key, item_kind::folder, number);
    if (there.added) {
        forecast.first_new_level = std::min(forecast.first_new_level, level);
    } else if (kind_of(forecast.tree, there.id) == item_kind::file) {
        return found(finding::file_where_folder_needed, number, name,
                     entry_of(forecast.tree, there.id));
    }
    folder = there.id;
    return {};
}

// The entry's file, created new or replacing the file there, as create_output_file does.
std::optional<entry_finding> write_file(unpacking_forecast& forecast, std::uint32_t number,
                                        std::string_view name, item_id folder) {
    const std::string& file_name = forecast.path.file_name;
    if (file_name.empty() || file_name == ".") return found(finding::no_file_name, number, name);
    const platform::name_filing filing = filed(file_name, *forecast.style);
    if (!filing.can_be_created) return found(finding::cannot_be_created, number, name);
    forecast.trailing_dropped = forecast.trailing_dropped || filing.drops_trailing;
    const placed_item there =
        find_or_add_item(forecast.tree, folder, filing.key, item_kind::file, number);
    if (there.added) {
        forecast.first_new_level = std::min(forecast.first_new_level, forecast.path.folders.size());
        return {};
    }
    if (kind_of(forecast.tree, there.id) == item_kind::folder) {
        return found(finding::folder_where_file_goes, number, name,
                     entry_of(forecast.tree, there.id));
    }
    forecast.replaced.add({number, std::string(name), entry_of(forecast.tree, there.id)});
    set_entry(forecast.tree, there.id, number);
    return {};
}

// extract_entry's steps: the name rules, the data's place, the folders, the file.
std::optional<entry_finding> follow_entry(unpacking_forecast& forecast, const pod::pod_entry& entry,
                                          std::uint32_t number) {
    const std::string_view name = pod::name_of(entry);
    const name_verdict verdict =
        decruncher::split_stored_name(name, *forecast.style, forecast.path);
    if (verdict != name_verdict::ok) return found(finding_of(verdict), number, name);
    if (!pod::data_fits(entry, forecast.archive_length)) {
        return found(finding::data_past_end, number, name);
    }
    forecast.first_new_level = no_new_level;
    forecast.trailing_dropped = false;
    item_id folder = extraction_folder;
    for (std::size_t level = 0; level < forecast.path.folders.size(); ++level) {
        if (auto stopped = enter_folder(forecast, level, number, name, folder)) return stopped;
    }
    return write_file(forecast, number, name, folder);
}

// One component as Windows would file it, in the tree of the names as Windows sees them; that
// tree only tells which names Windows takes as one, so its items are all filed as folders.
std::optional<name_note> file_on_windows(unpacking_forecast& forecast, std::string_view component,
                                         std::size_t level, std::uint32_t number, item_id& folder) {
    const platform::name_filing filing =
        filed(component, platform::windows_style_without_code_page);
    std::optional<name_note> note;
    if (!filing.can_be_created) note = name_note{finding::cannot_be_created};
    if (!note && filing.drops_trailing) note = name_note{finding::trailing_dots_or_blanks};
    const placed_item there =
        find_or_add_item(forecast.windows_tree, folder, filing.key, item_kind::folder, number);
    folder = there.id;
    // The name made a new item at this level here, yet Windows files it where an earlier name
    // is: the two differ only in what Windows folds or drops.
    if (!note && !there.added && level >= forecast.first_new_level) {
        note = name_note{finding::same_name_on_windows, entry_of(forecast.windows_tree, there.id)};
    }
    return note;
}

// A name written here that Windows would refuse or take otherwise: its rules, a character no
// Windows name holds, trailing dots or blanks, or another written name Windows takes as it.
std::optional<name_note> as_on_windows(unpacking_forecast& forecast, std::string_view name,
                                       std::uint32_t number) {
    decruncher::stored_path& path = forecast.windows_path;
    const name_verdict verdict =
        decruncher::split_stored_name(name, platform::windows_style_without_code_page, path);
    if (verdict != name_verdict::ok) return name_note{finding_of(verdict)};
    std::optional<name_note> first;
    item_id folder = extraction_folder;
    for (std::size_t level = 0; level <= path.folders.size(); ++level) {
        const std::string& component =
            level < path.folders.size() ? path.folders[level] : path.file_name;
        const auto note = file_on_windows(forecast, component, level, number, folder);
        if (!first) first = note;
    }
    return first;
}

void note_other_systems(unpacking_forecast& forecast, const pod::pod_entry& entry,
                        std::uint32_t number) {
    const std::string_view name = pod::name_of(entry);
    std::optional<name_note> note;
    if (forecast.trailing_dropped) note = name_note{finding::trailing_dots_or_blanks};
    if (!forecast.style->reserved_names) note = as_on_windows(forecast, name, number);
    if (note) forecast.only_some_systems.add(found(note->what, number, name, note->other_entry));
}

}  // namespace

unpacking_forecast start_forecast(std::uint64_t archive_length, const platform::path_style& style) {
    unpacking_forecast forecast;
    forecast.style = &style;
    forecast.archive_length = archive_length;
    return forecast;
}

void forecast_entry(unpacking_forecast& forecast, const pod::pod_entry& entry,
                    std::uint32_t number) {
    if (forecast.stop) return;
    forecast.stop = follow_entry(forecast, entry, number);
    if (forecast.stop) return;
    ++forecast.entries_written;
    forecast.bytes_written += entry.size;
    add_run(forecast.runs, entry.offset, entry.size);
    note_other_systems(forecast, entry, number);
}

void forecast_stop_before(unpacking_forecast& forecast, finding what, std::uint32_t number) {
    if (!forecast.stop) forecast.stop = entry_finding{what, number, {}, 0};
}

}  // namespace lister
