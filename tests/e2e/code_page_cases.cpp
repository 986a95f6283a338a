// Names read through a Windows code page other than the default one: under a double-byte code
// page, or with UTF-8 as the ANSI code page, the same bytes spell other names.
#include "cli_case.h"
#include "expected_frame.h"
#include "expected_lister_output.h"
#include "expected_packer_output.h"

namespace {

// Wine takes the ANSI code page from the locale's name: 932 for Japanese, 936 for Simplified
// Chinese, 950 for Traditional Chinese. It spells names on Linux in the locale's own encoding,
// UTF-8 here, so the names of files and arguments below are UTF-8, and stored names the code
// page's bytes.
const run_conditions japanese_code_page = {.environment = {{"LC_ALL", "ja_JP.UTF-8"}}};
const run_conditions simplified_chinese_code_page = {.environment = {{"LC_ALL", "zh_CN.UTF-8"}}};
const run_conditions traditional_chinese_code_page = {.environment = {{"LC_ALL", "zh_TW.UTF-8"}}};
// The manifest sets the code page; the locale only lets Wine store "é" on Linux.
const run_conditions utf8_code_page = {.environment = {{"LC_ALL", "C.UTF-8"}},
                                       .utf8_code_page = true};

const std::vector<std::string> ok_then_up = {"ok", "..\x81\\..\x81\\PWNED.txt"};
const std::vector<std::string> cafe_then_com = {"caf\xc3\xa9.txt", "COM\xc2\xb9"};
const std::vector<std::string> cafe_then_lpt = {"caf\xc3\xa9.txt", "LPT\xc2\xb3\\f"};

const std::string separator_byte_reason =
    "a character whose second byte the archive takes for a separator";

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

// A name with a character whose second byte is 0x5C, the byte of '\\': as it reads on Linux
// and as its code page spells it.
struct separator_byte_name {
    std::string label;
    std::string utf8;
    std::string code_page_bytes;
    run_conditions conditions;
};

const separator_byte_name separator_byte_names[] = {
    {"katakana_so_fu_to_under_932", "\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88",
     "\x83\x5c\x83\x74\x83\x67", japanese_code_page},
    {"kanji_hyou_under_932", "\xe8\xa1\xa8", "\x95\x5c", japanese_code_page},
    {"kanji_jou_under_936", "\xe4\xb9\x97", "\x81\x5c", simplified_chinese_code_page},
    {"kanji_kou_under_950", "\xe5\x8a\x9f", "\xa5\x5c", traditional_chinese_code_page},
};

// The archive is named with the character: each program finds it, the unpacker names its
// output folder with it, the packer writes it, and the lister's status is the unpacker's.
std::vector<cli_case> archive_named_with(const separator_byte_name& name) {
    const std::string archive = name.utf8 + ".pod";
    const std::vector<pod_writer::entry> one_file = {{"a.txt", "1"}};
    const std::string packed = pod_writer::build({.comment = "", .entries = one_file});
    const std::string listed = archive_of(one_file);
    const std::uint32_t offset = pod_writer::first_data_offset(1);
    return {
        {.label = "unpacking_an_archive_named_with_" + name.label,
         .arguments = {archive},
         .inputs = {{archive, listed}},
         .output = all_written("demo", {"a.txt"}),
         .status = 0,
         .created = {{"data/" + name.utf8 + "/a.txt", "1"}},
         .conditions = name.conditions,
         .platforms = runs_on::windows_only},
        {.label = "listing_an_archive_named_with_" + name.label,
         .arguments = {archive},
         .inputs = {{archive, listed}},
         .output = after_summary("demo", 1) + expected_lister::listing({{offset, 1, "a.txt"}}) +
                   expected_lister::bytes_written(1, listed.size()) +
                   expected_lister::all_written(1),
         .status = 0,
         .conditions = name.conditions,
         .platforms = runs_on::windows_only,
         .runs = program::lister},
        {.label = "packing_a_folder_named_with_" + name.label + "_into_an_archive_named_so",
         .arguments = {archive, name.utf8},
         .inputs = {{name.utf8 + "/a.txt", "1"}},
         .output = expected_packer::all_stored("", {"a.txt"}),
         .status = 0,
         .created = {{archive, packed}},
         .conditions = name.conditions,
         .platforms = runs_on::windows_only,
         .runs = program::cruncher},
        // The archive would split the name at that byte, so the character cannot be stored.
        {.label = "packing_a_file_named_with_" + name.label,
         .arguments = {"x.pod", "in"},
         .inputs = {{"in/ok", "1"}, {"in/" + name.utf8 + ".txt", "2"}},
         .output = expected_frame::blank_line + expected_packer::fix_backslash_second_byte +
                   expected_packer::backslash_second_byte(name.code_page_bytes + ".txt"),
         .status = 6,
         .conditions = name.conditions,
         .platforms = runs_on::windows_only,
         .runs = program::cruncher},
    };
}

std::vector<cli_case> separator_byte_cases() {
    std::vector<cli_case> cases;
    for (const separator_byte_name& name : separator_byte_names) {
        for (cli_case& c : archive_named_with(name)) cases.push_back(std::move(c));
    }
    // Every item is named, a folder's files under the folder's character.
    const std::string so = "\xe3\x82\xbd";
    const std::string hyou = "\xe8\xa1\xa8";
    cases.push_back(
        {.label = "packing_a_folder_and_a_file_named_with_characters_ending_in_0x5c_under_932",
         .arguments = {"x.pod", "in"},
         .inputs = {{"in/" + so + "/a", "1"}, {"in/" + hyou + ".txt", "2"}, {"in/ok", "3"}},
         .output = expected_frame::blank_line +
                   expected_packer::cannot_store("\x83\x5c\\a", separator_byte_reason) +
                   expected_packer::cannot_store("\x95\x5c.txt", separator_byte_reason) +
                   expected_packer::fix_backslash_second_byte +
                   expected_packer::backslash_second_byte("\x83\x5c\\a"),
         .status = 6,
         .conditions = japanese_code_page,
         .platforms = runs_on::windows_only,
         .runs = program::cruncher});
    return cases;
}
INSTANTIATE_TEST_SUITE_P(separator_bytes, cli, testing::ValuesIn(separator_byte_cases()),
                         name_of_case);

// Code page 932 spells U+222A as 81 BE and also, in NEC's row 13, as 87 9C; U+2170 as FA 40
// and also, in NEC's choice of IBM's extensions, as EE EF. Windows writes a name in the first
// spelling only, so a name stored in the second would come back as other bytes when packed.
const std::vector<std::string> ok_then_nec_union = {"ok", "\x87\x9c"};
const std::vector<std::string> ok_then_nec_numeral = {"ok", "\xee\xef\\f"};

const cli_case second_spelling_cases[] = {
    {.label = "a_file_in_nec_row_13_spelling_under_932",
     .arguments = {"x.pod"},
     .inputs = {{"x.pod", archive_of({{"ok", "1"}, {ok_then_nec_union[1], "lost"}})}},
     .output = written_then_unsafe(ok_then_nec_union),
     .status = 6,
     .created = {{"data/x/ok", "1"}},
     .conditions = japanese_code_page,
     .platforms = runs_on::windows_only},
    {.label = "a_folder_in_nec_selected_ibm_spelling_under_932",
     .arguments = {"x.pod"},
     .inputs = {{"x.pod", archive_of({{"ok", "1"}, {ok_then_nec_numeral[1], "lost"}})}},
     .output = written_then_unsafe(ok_then_nec_numeral),
     .status = 6,
     .created = {{"data/x/ok", "1"}},
     .conditions = japanese_code_page,
     .platforms = runs_on::windows_only},
    // The spelling Windows writes is unpacked as it stands.
    {.label = "the_spellings_windows_writes_under_932",
     .arguments = {"x.pod"},
     .inputs = {{"x.pod", archive_of({{"\x81\xbe", "u"}, {"\xfa\x40\\f", "n"}})}},
     .output = all_written("demo", {"\x81\xbe", "\xfa\x40\\f"}),
     .status = 0,
     .created = {{"data/x/\xe2\x88\xaa", "u"}, {"data/x/\xe2\x85\xb0/f", "n"}},
     .conditions = japanese_code_page,
     .platforms = runs_on::windows_only},
};
INSTANTIATE_TEST_SUITE_P(second_spellings, cli, testing::ValuesIn(second_spelling_cases),
                         name_of_case);

}  // namespace
