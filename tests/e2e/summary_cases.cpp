// Arguments, the archive path and the summary lines.
#include <sys/stat.h>

#include "cli_case.h"
#include "expected_frame.h"

namespace fs = std::filesystem;

namespace {

// A small archive that holds a nested entry, with '\\' as its separator, and a top-level one. The
// cases that use it expect usage or invalid-path output, so their result comes from the arguments
// alone.
const std::string a_few = archive_of({{"ART\\SHIP.RAW", "ship"}, {"top.txt", "abc"}});

// The literal is split after "\x9b" because a hex escape would otherwise take in the following '2'
// as a digit. The POSIX case expects the lone 0x9b byte and the two bytes after "2J" to print as
// one '?' each, while the other high bytes stay as they are.
const std::string c1_comment =
    "\x9b"
    "2J\xc2\x9dtitle\xe2\x80\x99s \xa0\xe9";

// Makes a named pipe at path, so pipe_as_archive gives the tool an archive path that is no regular
// file; the case expects cannot_open and status 3.
void make_fifo(const fs::path& path) { ::mkfifo(path.c_str(), 0644); }

// ---- arguments, paths and the summary ----

const cli_case summary_cases[] = {
    {.label = "no_argument", .output = expected::usage + expected::invalid_parameters, .status = 1},
    {.label = "two_arguments",
     .arguments = {"a.pod", "b.pod"},
     .inputs = {{"a.pod", a_few}, {"b.pod", a_few}},
     .output = expected::usage + expected::invalid_parameters,
     .status = 1},
    {.label = "other_extension",
     .arguments = {"x.pod.bak"},
     .inputs = {{"x.pod.bak", a_few}},
     .output = expected_frame::blank_line + expected::invalid_path,
     .status = 2},
    {.label = "trailing_blank",
     .arguments = {"x.pod "},
     .inputs = {{"x.pod ", a_few}},
     .output = expected_frame::blank_line + expected::invalid_path,
     .status = 2},
    {.label = "three_characters",
     .arguments = {"pod"},
     .inputs = {{"pod", a_few}},
     .output = expected_frame::blank_line + expected::invalid_path,
     .status = 2},
    {.label = "missing_archive",
     .arguments = {"missing.pod"},
     .output = expected_frame::blank_line + expected::cannot_open,
     .status = 3},
    {.label = "folder_as_archive",
     .arguments = {"dir.pod"},
     .prepare = [](const fs::path& w) { fs::create_directory(w / "dir.pod"); },
     .output = expected_frame::blank_line + expected::cannot_open,
     .status = 3},
    {.label = "pipe_as_archive",
     .arguments = {"pipe.pod"},
     .prepare = [](const fs::path& w) { make_fifo(w / "pipe.pod"); },
     .output = expected_frame::blank_line + expected::cannot_open,
     .status = 3},
    {.label = "device_as_archive",
     .arguments = {"null.pod"},
     .prepare = [](const fs::path& w) { fs::create_symlink("/dev/null", w / "null.pod"); },
     .output = expected_frame::blank_line + expected::cannot_open,
     .status = 3},
    {.label = "empty_archive",
     .arguments = {"e.pod"},
     .inputs = {{"e.pod", ""}},
     .output = expected_frame::blank_line + expected::damaged,
     .status = 5},
    {.label = "header_one_byte_short",
     .arguments = {"h.pod"},
     .inputs = {{"h.pod", pod_writer::encode_header(0, "c").substr(0, 83)}},
     .output = expected_frame::blank_line + expected::damaged,
     .status = 5},
    {.label = "directory_past_the_end",
     .arguments = {"d.pod"},
     .inputs = {{"d.pod", pod_writer::build(
                              {.comment = "short", .entries = {{"a", "x"}}, .file_count = 2})}},
     .output = after_summary("short", 2) + expected::damaged,
     .status = 5},
    {.label = "count_above_signed_range",
     .arguments = {"big.pod"},
     .inputs = {{"big.pod", pod_writer::encode_header(0x80000000u, "huge")}},
     .output = after_summary("huge", 2147483648u) + expected::damaged,
     .status = 5},
    {.label = "upper_case_extension_and_no_entries",
     .arguments = {"x.POD"},
     .inputs = {{"x.POD", archive_of({}, "empty")}},
     .output = all_written("empty", {}),
     .status = 0,
     .created = {{"data/x/", ""}}},
    {.label = "full_width_comment",
     .arguments = {"c.pod"},
     .inputs = {{"c.pod", archive_of({}, std::string(80, 'C'))}},
     .output = all_written(std::string(80, 'C'), {}),
     .status = 0,
     .created = {{"data/c/", ""}}},
    {.label = "control_bytes_in_comment",
     .arguments = {"c.pod"},
     .inputs = {{"c.pod", archive_of({}, "\x1b[2Jred\x07\x7f~")}},
     .output = all_written("?[2Jred??~", {}),
     .status = 0,
     .created = {{"data/c/", ""}}},
    // An 8-bit terminal obeys C1 controls, as lone bytes and as UTF-8; a Windows console
    // draws them as letters.
    {.label = "c1_controls_in_comment_on_posix",
     .arguments = {"c.pod"},
     .inputs = {{"c.pod", archive_of({}, c1_comment)}},
     .output = all_written("?2J?title\xe2\x80\x99s \xa0\xe9", {}),
     .status = 0,
     .created = {{"data/c/", ""}},
     .platforms = runs_on::posix_only},
    {.label = "c1_controls_in_comment_on_windows",
     .arguments = {"c.pod"},
     .inputs = {{"c.pod", archive_of({}, c1_comment)}},
     .output = all_written(c1_comment, {}),
     .status = 0,
     .created = {{"data/c/", ""}},
     .platforms = runs_on::windows_only},
};
// The table shows these exit statuses: 1 for the wrong number of arguments, 2 for a path without a
// ".pod" ending, 3 for one that cannot be opened as a file, 5 for a damaged archive, and 0 for
// success. A count of 0x80000000 shows in the summary as 2147483648 before the damaged line.
INSTANTIATE_TEST_SUITE_P(summary, cli, testing::ValuesIn(summary_cases), name_of_case);

}  // namespace
