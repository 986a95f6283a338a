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
        if (pod::read_next_entry(archive, entry) != pod::read_status::ok) {
            forecast_stop_before(forecast, finding::directory_unreadable, number);
            return;
        }
        say_entry(number, entry);
        if (!pod::entry_data_fits(archive, entry)) {
            past_the_end.add({finding::data_past_end, number, std::string(pod::name_of(entry))});
        }
        forecast_entry(forecast, entry, number);
    }
}

}  // namespace

listing_outcome list_archive(pod::pod_archive& archive, const pod::pod_header& header) {
    unpacking_forecast forecast = start_forecast(archive.length, platform::native_path_style);
    const bool directory_fits = pod::directory_fits(archive, header);
    if (!directory_fits) forecast_stop_before(forecast, finding::directory_cut_short, 0);
    const std::uint32_t inside = pod::entries_inside(archive, header);
    first_lines<entry_finding> past_the_end;
    say_column_heads();
    list_entries(archive, inside, forecast, past_the_end);
    say_end_of_listing();
    if (!directory_fits) say_directory_cut_short(inside, header.file_count);
    say_data_past_the_end(past_the_end);
    say_notes(forecast, runs_sharing_bytes(forecast.runs));
    return {say_verdict(forecast, header.file_count), forecast.entries_written};
}

}  // namespace lister
