#include "entry_listing.h"

#include "dialogue.h"
#include "unpacking_forecast.h"

namespace lister {
namespace {

// Reads, shows and follows every entry that lies inside the archive. The unpacker reads none
// when the directory runs past the end; the listing shows as many as there are.
void list_entries(pod::pod_archive& archive, std::uint32_t inside, unpacking_forecast& forecast,
                  first_lines<entry_finding>& past_the_end) {
    // Counted from 0: a number from 1 to inside would wrap at the largest count.
    for (std::uint32_t index = 0; index < inside; ++index) {
        const std::uint32_t number = index + 1;
        pod::pod_entry entry;
        if (const auto stopped = extraction::read_entry(archive, entry, number)) {
            forecast_stop(forecast, *stopped, {});
            return;
        }
        say_entry(number, entry);
        if (!pod::entry_data_fits(archive, entry)) {
            past_the_end.add({finding::data_past_end, number, std::string(pod::name_of(entry))});
        }
        forecast_entry(forecast, archive, entry, number);
    }
}

}  // namespace

listing_outcome list_archive(extraction::opened_archive& opened) {
    pod::pod_archive& archive = opened.archive;
    const pod::pod_header& header = opened.header;
    unpacking_forecast forecast(platform::native_path_style);
    forecast_start(forecast, archive, header, opened.location);
    const std::uint32_t inside = pod::entries_inside(archive, header);
    first_lines<entry_finding> past_the_end;
    say_column_heads();
    list_entries(archive, inside, forecast, past_the_end);
    say_end_of_listing();
    if (!pod::directory_fits(archive, header)) say_directory_cut_short(inside, header.file_count);
    say_data_past_the_end(past_the_end);
    say_notes(forecast, runs_sharing_bytes(forecast.runs));
    return {say_verdict(forecast, header.file_count), forecast.entries_written};
}

}  // namespace lister
