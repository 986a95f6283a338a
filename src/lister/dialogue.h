// The lister's whole conversation with the user; the texts themselves are in dialogue.cpp.
#pragma once

#include <cstdint>
#include <span>

#include "console/dialogue.h"
#include "exit_status.h"
#include "unpacking_forecast.h"

namespace lister {

// Every text of a run the console's dialogue frame puts together. The lister ends a run by
// itself only where the archive cannot be opened, with the opening's rows
// (extraction/archive_opening.h), the unpacker's own.
extern const console::program_texts texts;

// The directory: its column heads, then one line per entry.
void say_column_heads();
void say_entry(std::uint32_t number, const pod::pod_entry& entry);

// What the listing found damaged, said after the last line and a blank one.
void say_end_of_listing();
void say_directory_cut_short(std::uint32_t inside, std::uint32_t file_count);
void say_data_past_the_end(const first_lines<entry_finding>& entries);

// What unpacking would do besides its verdict.
void say_notes(const unpacking_forecast& forecast, std::uint64_t entries_sharing_data);

// The last line: what unpacking would do, and the status it would end with, which the lister
// ends with too.
[[nodiscard]] exit_status say_verdict(const unpacking_forecast& forecast, std::uint32_t file_count);

}  // namespace lister
