// The scratch folder and files of the harnesses that run whole programs: made, read back and
// removed by the harness, every failure a broken check.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "fuzz_checks.h"

namespace fuzz_files {

// A fresh folder below the temporary folder (TMPDIR), its name starting with prefix, removed
// with all it holds when the process exits. One per process.
[[nodiscard]] std::filesystem::path make_scratch_folder(const char* prefix);

// A descriptor of the current folder, to come back to after a run has moved the process.
[[nodiscard]] int open_current_folder();

[[nodiscard]] std::string contents_of(const std::filesystem::path& path);
[[nodiscard]] std::set<std::string> names_in(const std::filesystem::path& folder);

// Creates path, where nothing may stand yet, holding data.
void write_new_file(const std::filesystem::path& path, fuzz_checks::bytes data);

}  // namespace fuzz_files
