// What Zelmar_decruncher would do with an archive, unpacked into an empty folder where the
// lister runs: the extraction plan's own steps (extraction/extraction_plan.h), run on a model
// of the disk (extraction/modelled_output.h). Besides where it stops, the forecast notes what
// is no failure but worth knowing, from what the model saw of each entry written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data_runs.h"
#include "extraction/extraction_plan.h"
#include "extraction/modelled_output.h"
#include "extraction/windows_forecast.h"
#include "first_lines.h"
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
    output_folder_not_made,  // before any entry
    file_where_folder_needed,
    folder_where_file_goes,
    no_file_name,
    cannot_be_created,
    // Notes only.
    trailing_dots_or_blanks,
    same_name_on_windows,
};

// An entry the forecast tells about: its number and name, what about it, and the entry behind
// the item it meets, where there is one. Before any entry, an output folder not made has its
// name here.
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
    explicit unpacking_forecast(const platform::path_style& unpacking_style)
        : style(&unpacking_style),
          model(unpacking_style),
          plan(extraction::plan_extraction(model, unpacking_style)) {}
    unpacking_forecast(const unpacking_forecast&) = delete;
    unpacking_forecast& operator=(const unpacking_forecast&) = delete;

    const platform::path_style* style;  // the platform unpacking runs on
    extraction::modelled_output model;  // the disk as unpacking makes it on this platform
    extraction::extraction_plan plan;
    std::uint64_t archive_length = 0;
    std::uint32_t entries_written = 0;
    std::uint64_t bytes_written = 0;
    std::optional<entry_finding> stop;  // none: every entry is written
    extraction::exit_status stop_status = extraction::exit_status::success;
    first_lines<replaced_name> replaced;
    first_lines<entry_finding> only_some_systems;  // names another platform takes otherwise
    std::vector<data_run> runs;
    // Without reserved names: the names as Windows would file them.
    extraction::windows_filing windows{platform::windows_style_without_code_page};
};

// The plan's start (the directory, the output folders) on the model.
void forecast_start(unpacking_forecast& forecast, const pod::pod_archive& archive,
                    const pod::pod_header& header, const archive_location& location);

// The plan's steps for the next entry; once unpacking would have stopped, nothing more happens.
void forecast_entry(unpacking_forecast& forecast, const pod::pod_archive& archive,
                    const pod::pod_entry& entry, std::uint32_t number);

// Unpacking stops where the plan stopped, unless it stopped before.
void forecast_stop(unpacking_forecast& forecast, const extraction::extraction_stop& stopped,
                   std::string_view name);

}  // namespace lister
