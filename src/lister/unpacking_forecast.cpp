#include "unpacking_forecast.h"

#include "extraction/name_policy.h"

namespace lister {
namespace {

using extraction::modelled_kind;
using extraction::name_verdict;
using extraction::refusal;

// What a note says of a name, and the earlier entry it concerns, if any.
struct name_note {
    finding what;
    std::uint32_t other_entry = 0;
};

// The model meets no link, reads no data and identifies no archive: the disk's refusals
// never reach here, and read as what keeps the disk from writing.
finding finding_of(refusal why) {
    switch (why) {
        case refusal::leads_out:
            return finding::leads_out;
        case refusal::only_dots_and_blanks:
            return finding::only_dots_and_blanks;
        case refusal::drive_or_stream:
            return finding::drive_or_stream;
        case refusal::device_name:
            return finding::device_name;
        case refusal::not_exact_text:
            return finding::not_exact_text;
        case refusal::not_own_spelling:
            return finding::not_own_spelling;
        case refusal::directory_cut_short:
            return finding::directory_cut_short;
        case refusal::directory_unreadable:
            return finding::directory_unreadable;
        case refusal::data_past_end:
        case refusal::data_unreadable:
            return finding::data_past_end;
        case refusal::file_where_folder_needed:
            return finding::file_where_folder_needed;
        case refusal::folder_where_file_goes:
            return finding::folder_where_file_goes;
        case refusal::no_file_name:
            return finding::no_file_name;
        case refusal::cannot_be_created:
        case refusal::name_not_held:
        case refusal::not_created:
        case refusal::link_in_the_way:
        case refusal::archive_not_identified:
        case refusal::none:
            break;
    }
    return finding::cannot_be_created;
}

entry_finding found(finding what, std::uint32_t number, std::string_view name,
                    std::uint32_t other_entry = 0) {
    return {what, number, std::string(name), other_entry};
}

// One component as Windows would file it, in the tree of the names as Windows sees them; that
// tree only tells which names Windows takes as one, so its items are all filed as folders.
std::optional<name_note> file_on_windows(unpacking_forecast& forecast, std::string_view component,
                                         std::size_t level, std::uint32_t number,
                                         extraction::modelled_item& folder) {
    platform::name_filing filing;
    static_cast<void>(
        platform::file_component(component, platform::windows_style_without_code_page, filing));
    std::optional<name_note> note;
    if (!filing.can_be_created) note = name_note{finding::cannot_be_created};
    if (!note && filing.drops_trailing) note = name_note{finding::trailing_dots_or_blanks};
    const extraction::placed_item there = extraction::find_or_add_item(
        forecast.windows_tree, folder, filing.key, modelled_kind::folder, number);
    folder = there.item;
    // The name made a new item at this level here, yet Windows files it where an earlier name
    // is: the two differ only in what Windows folds or drops.
    if (!note && !there.added && level >= forecast.model.last_entry().first_new_level) {
        note = name_note{finding::same_name_on_windows, there.entry};
    }
    return note;
}

// A name written here that Windows would refuse or take otherwise: its rules, a character no
// Windows name holds, trailing dots or blanks, or another written name Windows takes as it.
std::optional<name_note> as_on_windows(unpacking_forecast& forecast, std::string_view name,
                                       std::uint32_t number) {
    extraction::stored_path& path = forecast.windows_path;
    const name_verdict verdict =
        extraction::split_stored_name(name, platform::windows_style_without_code_page, path);
    if (verdict != name_verdict::ok) return name_note{finding_of(extraction::refusal_of(verdict))};
    std::optional<name_note> first;
    extraction::modelled_item folder = extraction::model_root;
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
    if (forecast.model.last_entry().trailing_dropped) {
        note = name_note{finding::trailing_dots_or_blanks};
    }
    if (!forecast.style->reserved_names) note = as_on_windows(forecast, name, number);
    if (note) forecast.only_some_systems.add(found(note->what, number, name, note->other_entry));
}

void note_written(unpacking_forecast& forecast, const pod::pod_entry& entry, std::uint32_t number) {
    ++forecast.entries_written;
    forecast.bytes_written += entry.size;
    add_run(forecast.runs, entry.offset, entry.size);
    if (const std::uint32_t earlier = forecast.model.last_entry().replaced_entry; earlier != 0) {
        forecast.replaced.add({number, std::string(pod::name_of(entry)), earlier});
    }
    note_other_systems(forecast, entry, number);
}

}  // namespace

void forecast_start(unpacking_forecast& forecast, const pod::pod_archive& archive,
                    const pod::pod_header& header, const archive_location& location) {
    forecast.archive_length = archive.length;
    if (auto stopped = extraction::start_extraction(forecast.plan, archive, header, location)) {
        forecast_stop(forecast, *stopped, stopped->output_folder);
    }
}

void forecast_entry(unpacking_forecast& forecast, const pod::pod_archive& archive,
                    const pod::pod_entry& entry, std::uint32_t number) {
    if (forecast.stop) return;
    if (auto stopped = extraction::extract_entry(forecast.plan, archive, entry, number)) {
        forecast_stop(forecast, *stopped, pod::name_of(entry));
        return;
    }
    note_written(forecast, entry, number);
}

void forecast_stop(unpacking_forecast& forecast, const extraction::extraction_stop& stopped,
                   std::string_view name) {
    if (forecast.stop) return;
    const finding what =
        stopped.output_folder.empty() ? finding_of(stopped.why) : finding::output_folder_not_made;
    forecast.stop = found(what, stopped.entry, name, stopped.other_entry);
    forecast.stop_status = stopped.status;
}

}  // namespace lister
