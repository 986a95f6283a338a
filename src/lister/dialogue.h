// The lister's whole conversation with the user; the texts themselves are in dialogue.cpp.
#pragma once

#include <cstdint>
#include <span>

#include "console/dialogue.h"
#include "exit_status.h"
#include "unpacking_forecast.h"

namespace lister {

// One per error text the lister can end a run with by itself.
enum class failure_text {
    invalid_parameters,
    invalid_path,
    cannot_open_input,
    damaged_input,
};

using failure = console::failure<failure_text>;

// Every text of a run the console's dialogue frame puts together.
extern const console::program_texts texts;

// Prints the failure's error text and tells the status the run ends with.
[[nodiscard]] exit_status say_failure(const failure& failed);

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
