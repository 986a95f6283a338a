#include "unpacking_forecast.h"

#include "extraction/name_policy.h"

namespace lister {
namespace {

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

// What a note says of a name Windows would take otherwise (extraction/windows_forecast.h).
name_note note_of(const extraction::windows_note& on_windows) {
    switch (on_windows.what) {
        case extraction::windows_difference::refused:
            return {finding_of(extraction::refusal_of(on_windows.verdict))};
        case extraction::windows_difference::cannot_be_created:
            return {finding::cannot_be_created};
        case extraction::windows_difference::trailing_dots_or_blanks:
            return {finding::trailing_dots_or_blanks};
        case extraction::windows_difference::same_name:
            break;
    }
    return {finding::same_name_on_windows, on_windows.other_entry};
}

// A name written here that Windows would refuse or take otherwise: its rules, a character no
// Windows name holds, trailing dots or blanks, or another written name Windows takes as it.
std::optional<name_note> as_on_windows(unpacking_forecast& forecast, std::string_view name,
                                       std::uint32_t number) {
    const auto on_windows = extraction::note_on_windows(
        forecast.windows, name, number, forecast.model.last_entry().first_new_level);
    if (!on_windows) return {};
    return note_of(*on_windows);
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
