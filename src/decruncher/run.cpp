#include "run.h"

#include <string>

#include "dialogue.h"
#include "extraction/archive_opening.h"
#include "extraction/disk_output.h"
#include "extraction/extraction_plan.h"
#include "platform/names.h"

namespace decruncher {
namespace {

// The unpacker's text for where the plan stopped: the output folder it could not make, a link
// where a folder or file goes, an entry whose data cannot be read, or the entry named, by the
// status.
failure failure_of(const extraction::extraction_stop& stopped, std::string_view name) {
    if (!stopped.output_folder.empty()) {
        return {failure_text::cannot_create_folder, stopped.output_folder};
    }
    switch (stopped.why) {
        case extraction::refusal::link_in_the_way:
            return {failure_text::link_in_the_way, std::string(name.substr(0, stopped.item_end))};
        case extraction::refusal::data_past_end:
        case extraction::refusal::data_unreadable:
            return {failure_text::damaged_entry, std::string(name)};
        default:
            break;
    }
    switch (stopped.status) {
        case exit_status::unsafe_path:
            return {failure_text::unsafe_path, std::string(name)};
        case exit_status::damaged_input:
            return {failure_text::damaged_input, {}};
        case exit_status::cannot_open_input:
            return {failure_text::cannot_open_input, {}};
        default:
            break;
    }
    return {failure_text::cannot_write_output, std::string(name)};
}

// Runs the plan on the disk, printing a progress line after each entry. The process's
// current folder is moved on the way.
std::optional<failure> extract_archive(extraction::opened_archive& opened) {
    extraction::disk_output disk;
    extraction::extraction_plan plan =
        extraction::plan_extraction(disk, platform::native_path_style);
    const std::uint32_t count = opened.header.file_count;
    if (const auto stopped =
            extraction::start_extraction(plan, opened.archive, opened.header, opened.location)) {
        return failure_of(*stopped, {});
    }
    // Counted from 0: a number from 1 to count would wrap at the largest count.
    for (std::uint32_t index = 0; index < count; ++index) {
        const std::uint32_t number = index + 1;
        pod::pod_entry entry;
        auto stopped = extraction::read_entry(opened.archive, entry, number);
        if (!stopped) stopped = extraction::extract_entry(plan, opened.archive, entry, number);
        if (stopped) return failure_of(*stopped, pod::name_of(entry));
        console::say_progress(texts, number, count, pod::name_of(entry));
    }
    return {};
}

}  // namespace

exit_status run_decruncher(std::span<const char* const> arguments) {
    extraction::opened_archive opened;
    if (const auto failed = extraction::open_and_introduce(arguments, texts, opened)) {
        return *failed;
    }
    if (const auto failed = extract_archive(opened)) return say_failure(*failed);
    console::say_all_done(texts);
    return exit_status::success;
}

}  // namespace decruncher
