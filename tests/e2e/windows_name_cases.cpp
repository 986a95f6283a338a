// Names Windows would read as other names, in a folder to pack and on the command line. Windows'
// 8-bit calls hand over a "best fit" look-alike for a character the code page cannot hold, drop
// trailing dots, and open a device for CON; a program that took those names as they came would
// read or replace files it was never given. The names are made on the Linux side as UTF-8, which
// Wine shows as UTF-16, and the runs use Wine's default ANSI code page there, 1252, which holds
// none of the fullwidth letters (U+FF41 and on) and dots (U+FF0E, U+FF0F).
#include "cli_case.h"
#include "expected_packer_output.h"
#include "scratch_folder.h"

namespace {

const std::string blank_line = "\n";
const std::string fullwidth_dot = "\xef\xbc\x8e";    // U+FF0E, best fit '.'
const std::string fullwidth_slash = "\xef\xbc\x8f";  // U+FF0F, best fit '/'
const std::string fullwidth_a = "\xef\xbd\x81";      // U+FF41, best fit 'a'

// Spelled in fullwidth letters, which the best fit turns into plain ASCII ones.
std::string fullwidth(std::string_view ascii) {
    std::string text;
    for (const char c : ascii) {
        const auto offset = static_cast<unsigned char>(c - 'a');
        text += offset < 26 ? "\xef\xbd" + std::string(1, static_cast<char>(0x81 + offset))
                            : std::string(1, c);
    }
    return text;
}

const std::string read_as_another = "a name Windows reads as another";
const std::string cannot_create = "a name Windows cannot create";

const cli_case listed_name_cases[] = {
    // The best fit made it "../sdir", and "sdir" beside the folder was stored.
    {.label = "a_folder_whose_name_reads_as_dot_dot_slash_under_best_fit",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/" + fullwidth_dot + fullwidth_dot + fullwidth_slash + "sdir/inner", "in"},
                {"in/ok", "1"},
                {"sdir/inner", "outside"}},
     .output = blank_line + expected_packer::fix_name_not_in_code_page +
               expected_packer::name_not_in_code_page("???sdir"),
     .status = 6,
     .platforms = runs_on::windows_only,
     .runs = program::cruncher},
    // The best fit gave two entries "a.txt", both with a.txt's bytes; of one size, so that no
    // size check tells them apart.
    {.label = "a_fullwidth_letter_beside_its_look_alike",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/a.txt", "plain"}, {"in/" + fullwidth_a + ".txt", "wide!"}},
     .output = blank_line + expected_packer::fix_name_not_in_code_page +
               expected_packer::name_not_in_code_page("?.txt"),
     .status = 6,
     .platforms = runs_on::windows_only,
     .runs = program::cruncher},
    // Reopened by name, "t." was "t", and t's bytes were stored for it.
    {.label = "a_trailing_dot_beside_the_name_without_it",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/t", "one"}, {"in/t.", "two"}},
     .output = blank_line + expected_packer::fix_name_read_as_another +
               expected_packer::name_read_as_another("t."),
     .status = 6,
     .platforms = runs_on::windows_only,
     .runs = program::cruncher},
    {.label = "device_names_in_the_folder_are_named_before_anything_is_written",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/CON", "c"}, {"in/nul.txt", "n"}, {"in/ok", "1"}},
     .output = blank_line + expected_packer::cannot_store("CON", read_as_another) +
               expected_packer::cannot_store("nul.txt", read_as_another) +
               expected_packer::fix_name_read_as_another +
               expected_packer::name_read_as_another("CON"),
     .status = 6,
     .platforms = runs_on::windows_only,
     .runs = program::cruncher},
    // One line of what to do per kind found, in a set order.
    {.label = "what_to_do_about_each_kind_of_name_windows_cannot_use",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/CON", "c"}, {"in/" + fullwidth_a + ".txt", "w"}, {"in/ok", "1"}},
     .output =
         blank_line + expected_packer::cannot_store("?.txt", "a name the code page cannot hold") +
         expected_packer::cannot_store("CON", read_as_another) +
         expected_packer::fix_name_not_in_code_page + expected_packer::fix_name_read_as_another +
         expected_packer::name_not_in_code_page("?.txt"),
     .status = 6,
     .platforms = runs_on::windows_only,
     .runs = program::cruncher},
    // Such names come from Linux, WSL or a network share. Opened by name they fail, which was
    // told as a file that changed; the walk names them before anything is opened, a control
    // character shown as '?'.
    {.label = "names_windows_cannot_create_are_named_in_the_walk",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/a?b", "1"},
                {"in/c\x01"
                 "d",
                 "2"},
                {"in/e<f>", "3"},
                {"in/g\"h|i*", "4"},
                {"in/ok", "5"}},
     .output = blank_line + expected_packer::cannot_store("a?b", cannot_create) +
               expected_packer::cannot_store("c?d", cannot_create) +
               expected_packer::cannot_store("e<f>", cannot_create) +
               expected_packer::cannot_store("g\"h|i*", cannot_create) +
               expected_packer::fix_name_windows_cannot_create +
               expected_packer::name_windows_cannot_create("a?b"),
     .status = 6,
     .platforms = runs_on::windows_only,
     .runs = program::cruncher},
    // A folder of such a name is named itself, not entered.
    {.label = "a_folder_windows_cannot_create_is_named_not_entered",
     .arguments = {"x.pod", "in"},
     .inputs = {{"in/d|e/f", "1"}, {"in/ok", "2"}},
     .output = blank_line + expected_packer::fix_name_windows_cannot_create +
               expected_packer::name_windows_cannot_create("d|e"),
     .status = 6,
     .platforms = runs_on::windows_only,
     .runs = program::cruncher},
};
INSTANTIATE_TEST_SUITE_P(windows_listed_names, cli, testing::ValuesIn(listed_name_cases),
                         name_of_case);

// An argument is refused with the status of a path that cannot be used; the look-alike it would
// have become stands beside it and is left alone.
const cli_case argument_cases[] = {
    {.label = "packer_archive_path_in_fullwidth_letters_beside_its_look_alike",
     .arguments = {fullwidth("out") + ".pod", "in"},
     .inputs = {{"in/f", "1"}, {"out.pod", "an earlier archive"}},
     .output = blank_line + expected_packer::cannot_write,
     .status = 4,
     .platforms = runs_on::windows_only,
     .runs = program::cruncher},
    {.label = "packer_folder_in_fullwidth_letters_beside_its_look_alike",
     .arguments = {"x.pod", fullwidth("in")},
     .inputs = {{"in/f", "1"}},
     .output = blank_line + expected_packer::cannot_open_folder,
     .status = 3,
     .platforms = runs_on::windows_only,
     .runs = program::cruncher},
    {.label = "packer_comment_in_fullwidth_letters",
     .arguments = {"x.pod", "in", fullwidth("level")},
     .inputs = {{"in/f", "1"}},
     .output = blank_line + expected_packer::comment_not_in_code_page,
     .status = 1,
     .platforms = runs_on::windows_only,
     .runs = program::cruncher},
    {.label = "unpacker_archive_path_in_fullwidth_letters_beside_its_look_alike",
     .arguments = {fullwidth("x") + ".pod"},
     .inputs = {{"x.pod", archive_of({{"f", "lost"}})}},
     .output = blank_line + expected::cannot_open,
     .status = 3,
     .platforms = runs_on::windows_only},
};
INSTANTIATE_TEST_SUITE_P(windows_arguments, cli, testing::ValuesIn(argument_cases), name_of_case);

// The unpacker goes back to its extraction folder between entries of different folders. Read
// through the 8-bit call, a current folder whose name the code page cannot hold (U+0142 under
// 1252) came back as a look-alike, and every later folder failed with "can't write".
TEST(windows_current_folder, one_the_code_page_cannot_spell_is_returned_to) {
    if (!testing_windows_build()) GTEST_SKIP() << "POSIX returns to a folder by its descriptor";
    scratch_folder scratch;
    const std::filesystem::path here = scratch.path() / "w\xc5\x82";
    std::filesystem::create_directory(here);
    ASSERT_TRUE(pod_writer::write_file((here / "x.pod").string(),
                                       archive_of({{"a\\f", "1"}, {"b\\g", "2"}, {"h", "3"}})));

    const program_run run = run_program(program::decruncher, {"x.pod"}, here);

    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(contents_of(here / "data/x/a/f"), "1");
    EXPECT_EQ(contents_of(here / "data/x/b/g"), "2");
    EXPECT_EQ(contents_of(here / "data/x/h"), "3");
}

}  // namespace
