// What Zelmar_decruncher would do with an archive, unpacked into an empty folder where the
// lister runs: its loop over the entries followed step by step in its order, with its own name
// rules (decruncher/name_policy.h) and the disk modelled from the entries (output_tree_model.h).
// Besides where it stops, it notes what is no failure but worth knowing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data_runs.h"
#include "decruncher/name_policy.h"
#include "first_lines.h"
#include "output_tree_model.h"
#include "platform/names.h"
#include "pod/pod_format.h"

namespace lister {

// Why unpacking stops at an entry, or what a note about a name says.
enum class finding {
    // The name rules (status 6).
    leads_out,
    only_dots_and_blanks,
    drive_or_stream,
    device_name,
    not_exact_text,
    not_own_spelling,
    // Damage (status 5).
    data_past_end,
    directory_cut_short,  // before any entry
    directory_unreadable,
    // The disk refuses (status 4).
    file_where_folder_needed,
    folder_where_file_goes,
    no_file_name,
    cannot_be_created,
    // Notes only.
    trailing_dots_or_blanks,
    same_name_on_windows,
};

// An entry the forecast tells about: its number and name, what about it, and the entry behind
// the item it meets, where there is one.
struct entry_finding {
    finding what;
    std::uint32_t entry = 0;  // 0: before any entry
    std::string name;
    std::uint32_t other_entry = 0;
};

struct replaced_name {
    std::uint32_t entry = 0;
    std::string name;
    std::uint32_t earlier_entry = 0;
};

struct unpacking_forecast {
    const platform::path_style* style = nullptr;  // the platform unpacking runs on
    std::uint64_t archive_length = 0;
    std::uint32_t entries_written = 0;
    std::uint64_t bytes_written = 0;
    std::optional<entry_finding> stop;  // none: every entry is written
    first_lines<replaced_name> replaced;
    first_lines<entry_finding> only_some_systems;  // names another platform takes otherwise
    std::vector<data_run> runs;
    modelled_tree tree;          // as unpacking makes it on this platform
    modelled_tree windows_tree;  // without reserved names: the names as Windows would file them
    decruncher::stored_path path;
    decruncher::stored_path windows_path;
    // Of the entry being followed: the first level of its path (0 for its first folder) that
    // made a new item, and whether the system dropped trailing dots or blanks of a component.
    std::size_t first_new_level = 0;
    bool trailing_dropped = false;
};

// A forecast for an archive of archive_length bytes unpacked where names follow style (the
// native one, but for tests).
[[nodiscard]] unpacking_forecast start_forecast(std::uint64_t archive_length,
                                                const platform::path_style& style);

// The unpacker's steps for the next entry; once it would have stopped, nothing more happens.
void forecast_entry(unpacking_forecast& forecast, const pod::pod_entry& entry,
                    std::uint32_t number);

// Unpacking stops before reading an entry: a directory past the end stops it before the first,
// an entry that cannot be read at that entry.
void forecast_stop_before(unpacking_forecast& forecast, finding what, std::uint32_t number);

}  // namespace lister
