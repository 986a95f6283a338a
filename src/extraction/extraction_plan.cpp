/*
 * Drives unpacking as a series of output_tree calls, turning each refusal into an extraction_stop
 * that carries the exit status. start_extraction runs once: it checks that the directory fits in
 * the archive, has the tree hold the archive, then makes and enters the output folders and
 * remembers the last one. After that, read_entry and extract_entry alternate for each entry;
 * extract_entry judges the stored name, checks the data range, moves into the entry's folders and
 * writes its file. The plan keeps the folders entered for the previous entry, so a following entry
 * in the same folders is written without moving.
 */
#include "extraction_plan.h"

namespace extraction {
namespace {

// Entry 0 means before any entry; output_folder stays empty, so the stop is reported by its
// refusal and entry rather than as a folder not made.
extraction_stop stop_at(std::uint32_t number, step_verdict verdict) {
    return {verdict.why, status_of(verdict.why), number, verdict.other_entry, {}};
}

// Whatever keeps an output folder from being made, unpacking cannot write there.
extraction_stop output_folder_not_made(refusal why, std::string shown) {
    return {why, exit_status::cannot_write_output, 0, 0, std::move(shown)};
}

std::optional<extraction_stop> make_output_folder(extraction_plan& plan, const std::string& name,
                                                  std::string shown) {
    // The output role lets the tree follow a link the user placed here; 0 stands for no entry.
    const step_verdict made = plan.tree->make_and_enter_folder(name, folder_role::output, 0);
    if (made.why == refusal::none) return {};
    return output_folder_not_made(made.why, std::move(shown));
}

// Enters the archive's folder, then "data" and the base-name folder, and remembers the last.
std::optional<extraction_stop> enter_output_folders(extraction_plan& plan,
                                                    const archive_location& location) {
    const std::string data = "data";
    // Without a folder part, the output folders are made in the current folder as it is.
    if (location.has_folder) {
        const refusal entered = plan.tree->enter_archive_folder(location.folder);
        // Failing to enter the archive's folder is reported against "data", the first folder that
        // then cannot be made.
        if (entered != refusal::none) return output_folder_not_made(entered, data);
    }
    if (auto stopped = make_output_folder(plan, data, data)) return stopped;
    // Display text only: base name "maps" with separator '\' gives "data\maps"; the tree is handed
    // only the single names.
    const std::string shown = data + plan.style->preferred_separator + location.base_name;
    // An empty base name (".pod") names no folder: the entries go straight into "data".
    if (!location.base_name.empty()) {
        if (auto stopped = make_output_folder(plan, location.base_name, shown)) return stopped;
    }
    const refusal remembered = plan.tree->remember_extraction_folder();
    if (remembered == refusal::none) return {};
    // The failure is reported against the deepest folder made: "data" when there is no base-name
    // folder.
    return output_folder_not_made(remembered, location.base_name.empty() ? data : shown);
}

std::optional<extraction_stop> go_to_folders(extraction_plan& plan, std::uint32_t number) {
    const std::vector<std::string>& folders = plan.path.folders;
    // Same folders as the previous entry, so the current folder is already right; at the start
    // both lists are empty and the extraction folder is current.
    if (plan.entered == folders) return {};
    // Paths are not compared level by level: any change returns to the extraction folder and
    // rebuilds the whole chain, so going from a/b to a/c makes and enters "a" again, then "c".
    if (!plan.entered.empty()) {
        const refusal returned = plan.tree->return_to_extraction_folder();
        if (returned != refusal::none) return stop_at(number, {returned});
        plan.entered.clear();
    }
    for (std::size_t level = 0; level < folders.size(); ++level) {
        const step_verdict made =
            plan.tree->make_and_enter_folder(folders[level], folder_role::stored, number);
        if (made.why != refusal::none) {
            extraction_stop stopped = stop_at(number, made);
            // folder_ends[level] lets the message show the stored name cut at the folder that was
            // refused.
            stopped.item_end = plan.path.folder_ends[level];
            return stopped;
        }
        // Pushed only after a level is entered, so entered lists exactly the folders the current
        // folder lies in below the extraction folder.
        plan.entered.push_back(folders[level]);
    }
    return {};
}

}  // namespace

refusal refusal_of(name_verdict verdict) {
    switch (verdict) {
        case name_verdict::leads_out:
            return refusal::leads_out;
        case name_verdict::only_dots_and_blanks:
            return refusal::only_dots_and_blanks;
        case name_verdict::drive_or_stream:
            return refusal::drive_or_stream;
        case name_verdict::device_name:
            return refusal::device_name;
        case name_verdict::not_exact_text:
            return refusal::not_exact_text;
        case name_verdict::not_own_spelling:
            return refusal::not_own_spelling;
        case name_verdict::ok:
            break;
    }
    return refusal::none;
}

// Name and link refusals end as unsafe_path, a short or unreadable directory or data range as
// damaged_input, an archive that cannot be identified as cannot_open_input, and the other output
// failures as cannot_write_output.
exit_status status_of(refusal why) {
    switch (why) {
        case refusal::none:
            return exit_status::success;
        case refusal::leads_out:
        case refusal::only_dots_and_blanks:
        case refusal::drive_or_stream:
        case refusal::device_name:
        case refusal::not_exact_text:
        case refusal::not_own_spelling:
        case refusal::link_in_the_way:
            return exit_status::unsafe_path;
        case refusal::directory_cut_short:
        case refusal::directory_unreadable:
        case refusal::data_past_end:
        case refusal::data_unreadable:
            return exit_status::damaged_input;
        case refusal::not_created:
        case refusal::file_where_folder_needed:
        case refusal::folder_where_file_goes:
        case refusal::no_file_name:
        case refusal::cannot_be_created:
        case refusal::name_not_held:
            return exit_status::cannot_write_output;
        case refusal::archive_not_identified:
            return exit_status::cannot_open_input;
    }
    return exit_status::cannot_write_output;  // not reached: every refusal has its case
}

extraction_plan plan_extraction(output_tree& tree, const platform::path_style& style) {
    extraction_plan plan;
    plan.tree = &tree;
    plan.style = &style;
    return plan;
}

std::optional<extraction_stop> start_extraction(extraction_plan& plan,
                                                const pod::pod_archive& archive,
                                                const pod::pod_header& header,
                                                const archive_location& location) {
    // Checked before anything is held or made, so an archive with a cut-short directory stops with
    // no output folder created.
    if (!pod::directory_fits(archive, header)) return stop_at(0, {refusal::directory_cut_short});
    const refusal held = plan.tree->hold_archive(archive);
    if (held != refusal::none) return stop_at(0, {held});
    return enter_output_folders(plan, location);
}

std::optional<extraction_stop> read_entry(pod::pod_archive& archive, pod::pod_entry& entry,
                                          std::uint32_t number) {
    // Any status other than ok counts as an unreadable directory at this entry number.
    if (pod::read_next_entry(archive, entry) == pod::read_status::ok) return {};
    return stop_at(number, {refusal::directory_unreadable});
}

std::optional<extraction_stop> extract_entry(extraction_plan& plan, const pod::pod_archive& archive,
                                             const pod::pod_entry& entry, std::uint32_t number) {
    // The name and the data range are both judged before any folder is made, so an entry refused
    // for either creates nothing of its own.
    const name_verdict verdict = split_stored_name(pod::name_of(entry), *plan.style, plan.path);
    if (verdict != name_verdict::ok) return stop_at(number, {refusal_of(verdict)});
    if (!pod::entry_data_fits(archive, entry)) return stop_at(number, {refusal::data_past_end});
    if (auto stopped = go_to_folders(plan, number)) return stopped;
    // go_to_folders has left the tree in the entry's deepest folder, where plan.path.file_name is
    // written.
    const step_verdict written = plan.tree->write_file(entry, number, plan.path.file_name);
    if (written.why != refusal::none) return stop_at(number, written);
    return {};
}

}  // namespace extraction
