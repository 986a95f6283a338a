// Names read through a Windows code page other than the default one: under a double-byte code
// page, or with UTF-8 as the ANSI code page, the same bytes spell other names.
#include "cli_case.h"

namespace {

// Wine takes the ANSI code page from the locale's name: 932 for Japanese. Names stay ASCII
// there, since Wine spells non-ASCII names on Linux in the locale's own encoding, which needs
// that locale installed.
const run_conditions japanese_code_page = {.environment = {{"LC_ALL", "ja_JP.UTF-8"}}};
// The manifest sets the code page; the locale only lets Wine store "é" on Linux.
const run_conditions utf8_code_page = {.environment = {{"LC_ALL", "C.UTF-8"}},
                                       .utf8_code_page = true};

const std::vector<std::string> ok_then_up = {"ok", "..\x81\\..\x81\\PWNED.txt"};
const std::vector<std::string> cafe_then_com = {"caf\xc3\xa9.txt", "COM\xc2\xb9"};
const std::vector<std::string> cafe_then_lpt = {"caf\xc3\xa9.txt", "LPT\xc2\xb3\\f"};

std::string written_then_unsafe(const std::vector<std::string>& names) {
    return after_summary("demo", 2) + expected::progress(1, 2, names[0]) +
           expected::unsafe_path(names[1]);
}

const cli_case code_page_cases[] = {
    // A lead byte behind ".." is an incomplete character, which the conversion would drop.
    {.label = "dot_dot_and_a_lead_byte_under_a_double_byte_code_page",
     .arguments = {"x.pod"},
     .inputs = {{"x.pod", archive_of({{ok_then_up[0], "1"}, {ok_then_up[1], "lost"}})}},
     .output = written_then_unsafe(ok_then_up),
     .status = 6,
     .created = {{"data/x/ok", "1"}},
     .conditions = japanese_code_page,
     .platforms = runs_on::windows_only},
    {.label = "superscript_device_file_under_the_utf8_code_page",
     .arguments = {"x.pod"},
     .inputs = {{"x.pod", archive_of({{cafe_then_com[0], "c"}, {cafe_then_com[1], "lost"}})}},
     .output = written_then_unsafe(cafe_then_com),
     .status = 6,
     .created = {{"data/x/caf\xc3\xa9.txt", "c"}},
     .conditions = utf8_code_page,
     .platforms = runs_on::windows_only},
    {.label = "superscript_device_folder_under_the_utf8_code_page",
     .arguments = {"x.pod"},
     .inputs = {{"x.pod", archive_of({{cafe_then_lpt[0], "c"}, {cafe_then_lpt[1], "lost"}})}},
     .output = written_then_unsafe(cafe_then_lpt),
     .status = 6,
     .created = {{"data/x/caf\xc3\xa9.txt", "c"}},
     .conditions = utf8_code_page,
     .platforms = runs_on::windows_only},
};
INSTANTIATE_TEST_SUITE_P(code_pages, cli, testing::ValuesIn(code_page_cases), name_of_case);

}  // namespace
