// What unpacking is, step by step, whichever side does it: the output folders next to the
// archive ("data", then "data\<base name>"), then for each entry the stored-name rule, its data
// range, each of its folders and its file, in that order, each step's verdict deciding the
// exit status. The unpacker runs the plan on the disk, the lister on its model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exit_status.h"
#include "name_policy.h"
#include "output_tree.h"
#include "platform/names.h"
#include "pod/archive_path.h"
#include "pod/pod_reader.h"

namespace extraction {

// Where and why unpacking stops, and the status it ends with.
struct extraction_stop {
    refusal why = refusal::none;
    exit_status status = exit_status::success;
    std::uint32_t entry = 0;  // 0: before any entry
    std::uint32_t other_entry = 0;
    std::string output_folder;  // before any entry: the output folder not made, as shown
    // Where the part of the entry's stored name naming the item refused ends, when that item
    // is one of its folders; else the whole name names it.
    std::size_t item_end = std::string_view::npos;
};

[[nodiscard]] exit_status status_of(refusal why);

// The refusal the stored-name rule's verdict is; none for ok.
[[nodiscard]] refusal refusal_of(name_verdict verdict);

// Where the plan stands: the side that does its steps, the rules names follow there, the last
// entry's path and the folders entered for it; consecutive entries of one folder stay there.
struct extraction_plan {
    output_tree* tree = nullptr;
    const platform::path_style* style = nullptr;
    stored_path path;
    std::vector<std::string> entered;
};

[[nodiscard]] extraction_plan plan_extraction(output_tree& tree, const platform::path_style& style);

// Before any entry: the directory must lie inside the archive; then the archive is held and
// the output folders are made and entered.
[[nodiscard]] std::optional<extraction_stop> start_extraction(extraction_plan& plan,
                                                              const pod::pod_archive& archive,
                                                              const pod::pod_header& header,
                                                              const archive_location& location);

// Reads entry number (counted from 1) from the directory.
[[nodiscard]] std::optional<extraction_stop> read_entry(pod::pod_archive& archive,
                                                        pod::pod_entry& entry,
                                                        std::uint32_t number);

// One entry's steps: its name, its data range, its folders, its file.
[[nodiscard]] std::optional<extraction_stop> extract_entry(extraction_plan& plan,
                                                           const pod::pod_archive& archive,
                                                           const pod::pod_entry& entry,
                                                           std::uint32_t number);

}  // namespace extraction
