// The output tree unpacking writes, as the extraction plan sees it: a few steps, each answered
// by a verdict. Two sides answer them: the disk (disk_output.h), which does each step, and the
// lister's model (modelled_output.h), which foresees it.
#pragma once

#include <cstdint>
#include <string>

#include "pod/pod_reader.h"

namespace extraction {

// Why a step cannot be done; each side tells what it can see of it.
enum class refusal : std::uint8_t {
    none,
    // The stored-name rule (name_policy.h), status 6.
    leads_out,
    only_dots_and_blanks,
    drive_or_stream,
    device_name,
    not_exact_text,
    not_own_spelling,
    // A link stands where a folder or the file goes, status 6.
    link_in_the_way,
    // Damage, status 5.
    directory_cut_short,
    directory_unreadable,
    data_past_end,
    data_unreadable,
    // The system refuses, status 4: the disk says only that it did; the model says why.
    not_created,
    file_where_folder_needed,
    folder_where_file_goes,
    no_file_name,
    cannot_be_created,  // a character no name may hold
    name_not_held,      // a name the system reserves or cannot spell (an output folder's)
    // The archive's own file cannot be told apart from the output, status 3.
    archive_not_identified,
};

// A step's verdict, and the entry behind the item that stands in the way, where there is one.
struct step_verdict {
    refusal why = refusal::none;
    std::uint32_t other_entry = 0;
};

// Which folders the plan makes: the user's own (data and the base-name folder, where a link is
// followed) or an entry's (where a link is refused).
enum class folder_role { output, stored };

class output_tree {
public:
    // Before any folder: takes note of the archive, so no entry writes over it.
    virtual refusal hold_archive(const pod::pod_archive& archive) = 0;
    // The folder the archive lies in, given by its path.
    virtual refusal enter_archive_folder(const std::string& path) = 0;
    // Enters folder name of the current folder, made first where it is missing.
    virtual step_verdict make_and_enter_folder(const std::string& name, folder_role role,
                                               std::uint32_t entry) = 0;
    // The folder the entries go into: remembered once, returned to when an entry's folders
    // differ from the last one's.
    virtual refusal remember_extraction_folder() = 0;
    virtual refusal return_to_extraction_folder() = 0;
    // The entry's file in the current folder, created new or replacing the one there.
    virtual step_verdict write_file(const pod::pod_entry& entry, std::uint32_t number,
                                    const std::string& file_name) = 0;

protected:
    ~output_tree() = default;
};

}  // namespace extraction
