/*
 * Foresees each plan step on a modelled_tree instead of the disk. Each name is filed through
 * platform::file_component, so names the style's system takes as one land on one item, and
 * whatever is found there decides the refusal and the entry reported behind it. current_ and
 * level_ track where the plan stands. entry_ gathers what the current entry's steps saw, and
 * begin_entry resets it once a step brings a new entry number. remember_extraction_folder has to
 * run before the entries' steps, because returning goes back to the item it saved.
 */
#include "modelled_output.h"

#include <algorithm>

#include "name_policy.h"

namespace extraction {
namespace {

// How the style's system files a component, and whether it reads at all.
struct filed_name {
    platform::name_filing filing;
    bool reads;
};

// Callers test reads before using filing, and refuse the name when it does not read.
filed_name filed(std::string_view component, const platform::path_style& style) {
    filed_name name;
    name.reads = platform::file_component(component, style, name.filing);
    return name;
}

}  // namespace

// The model holds no item for the archive's own file, so there is nothing to keep apart here.
refusal modelled_output::hold_archive(const pod::pod_archive&) { return refusal::none; }

// The archive was opened there, so the folder is there.
refusal modelled_output::enter_archive_folder(const std::string&) {
    current_ = model_root;
    return refusal::none;
}

void modelled_output::begin_entry(std::uint32_t number) {
    // Every folder step and the file step of one entry call this, and only the first of them,
    // bringing a new number, clears what the previous entry left.
    if (entry_.number == number) return;
    entry_ = {number, no_new_level, false, 0};
}

step_verdict modelled_output::make_and_enter_folder(const std::string& name, folder_role role,
                                                    std::uint32_t entry) {
    // An entry's folders passed the stored-name rule already; the output folders are judged by
    // it here, so a reserved base name is refused as the system would refuse it.
    if (role == folder_role::output && judge_name(name, *style_) != name_verdict::ok) {
        return {refusal::name_not_held};
    }
    const filed_name filed_as = filed(name, *style_);
    if (!filed_as.reads) return {refusal::name_not_held};
    if (!filed_as.filing.can_be_created) return {refusal::cannot_be_created};
    if (role == folder_role::stored) {
        begin_entry(entry);
        // Once any folder of the entry drops trailing characters, the flag stays set until
        // return_to_extraction_folder clears it, and write_file folds it into the entry.
        folders_drop_trailing_ = folders_drop_trailing_ || filed_as.filing.drops_trailing;
    }
    const placed_item there =
        find_or_add_item(tree_, current_, filed_as.filing.key, modelled_kind::folder, entry);
    // An existing folder under the same key is simply entered; only a file there blocks the way.
    if (!there.added && there.kind == modelled_kind::file) {
        return {refusal::file_where_folder_needed, there.entry};
    }
    if (there.added && role == folder_role::stored) {
        // The shallowest level that made an item is kept: for a\b\c.txt where a exists, b is added
        // at level 1, so the value stays 1 even though the file is added at level 2.
        entry_.first_new_level = std::min(entry_.first_new_level, level_);
    }
    current_ = there.item;
    ++level_;
    return {};
}

refusal modelled_output::remember_extraction_folder() {
    extraction_folder_ = current_;
    // Output folders entered before this point do not count as levels of any entry.
    level_ = 0;
    return refusal::none;
}

refusal modelled_output::return_to_extraction_folder() {
    current_ = extraction_folder_;
    level_ = 0;
    folders_drop_trailing_ = false;
    return refusal::none;
}

step_verdict modelled_output::write_file(const pod::pod_entry&, std::uint32_t number,
                                         const std::string& file_name) {
    begin_entry(number);
    if (file_name.empty() || file_name == ".") return {refusal::no_file_name};
    const filed_name filed_as = filed(file_name, *style_);
    if (!filed_as.reads) return {refusal::name_not_held};
    if (!filed_as.filing.can_be_created) return {refusal::cannot_be_created};
    // Set anew for each file, so one entry's dropped characters never carry over to the next.
    entry_.trailing_dropped = folders_drop_trailing_ || filed_as.filing.drops_trailing;
    const placed_item there =
        find_or_add_item(tree_, current_, filed_as.filing.key, modelled_kind::file, number);
    if (there.added) {
        entry_.first_new_level = std::min(entry_.first_new_level, level_);
        return {};
    }
    if (there.kind == modelled_kind::folder) return {refusal::folder_where_file_goes, there.entry};
    // Same key, an existing file: the later entry replaces it, and the file item now names the
    // later entry.
    entry_.replaced_entry = there.entry;
    set_file_entry(tree_, there.item, number);
    return {};
}

}  // namespace extraction
