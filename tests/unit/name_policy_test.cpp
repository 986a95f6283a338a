// What each stored name may do, on POSIX and on Windows.
#include "extraction/name_policy.h"

#include <gtest/gtest.h>

#include "code_page_readers.h"

namespace {

using extraction::name_verdict;
using extraction::split_stored_name;
using extraction::stored_path;

// The POSIX style, with no code-page reader.
const platform::path_style posix = {"/", '/', false, false, nullptr, nullptr};
// The Windows style, with names read through code page 1252.
const platform::path_style windows = code_page::windows_style(&code_page::read_1252);

// The verdict on each platform; a name safe on both has its folders and file name.
struct name_case {
    std::string_view name;
    std::vector<std::string> folders;
    std::string file_name;
    name_verdict on_posix;
    name_verdict on_windows;
};

// Short aliases that keep each row of the table on one line.
constexpr name_verdict ok = name_verdict::ok;
constexpr name_verdict leads_out = name_verdict::leads_out;
constexpr name_verdict dots = name_verdict::only_dots_and_blanks;
constexpr name_verdict drive = name_verdict::drive_or_stream;
constexpr name_verdict device = name_verdict::device_name;

// Both "/" and "\\" separate components. Leading, doubled and "." components are dropped, yet a
// lone "." is kept as the file name. ".." leads out anywhere in a name, even after a folder as in
// "A\\..\\x". "DIR\\" is ok with an empty file name. Device names stay devices with an extension
// or trailing blanks, as in "AUX .x", while "COM0", "LPT10" and "CONSOLE" are ordinary. In the
// last two rows, the Windows verdict comes from an earlier component than the POSIX one.
const name_case cases[] = {
    {"SHIP.RAW", {}, "SHIP.RAW", ok, ok},
    {"ART\\SHIP.RAW", {"ART"}, "SHIP.RAW", ok, ok},
    {"A/B\\C", {"A", "B"}, "C", ok, ok},
    {"A\\\\B", {"A"}, "B", ok, ok},
    {"\\LEAD", {}, "LEAD", ok, ok},
    {"/abs/x", {"abs"}, "x", ok, ok},
    {".\\A\\.\\B", {"A"}, "B", ok, ok},
    {"DIR\\", {"DIR"}, "", ok, ok},
    {"", {}, "", ok, ok},
    {".", {}, ".", ok, ok},
    {"..", {}, "", leads_out, leads_out},
    {"..\\x", {}, "", leads_out, leads_out},
    {"A\\..\\x", {}, "", leads_out, leads_out},
    {"A/../..", {}, "", leads_out, leads_out},
    {"..a\\b..", {"..a"}, "b..", ok, ok},
    {"C:\\x", {"C:"}, "x", ok, drive},
    {"f.txt:stream", {}, "f.txt:stream", ok, drive},
    {"A\\CON", {"A"}, "CON", ok, device},
    {"nul.raw", {}, "nul.raw", ok, device},
    {"Com1.txt", {}, "Com1.txt", ok, device},
    {"LPT9", {}, "LPT9", ok, device},
    {"AUX .x", {}, "AUX .x", ok, device},
    {"PRN...", {}, "PRN...", ok, device},
    {"conout$", {}, "conout$", ok, device},
    {"COM\xb9", {}, "COM\xb9", ok, device},
    {"COM0", {}, "COM0", ok, ok},
    {"CONSOLE", {}, "CONSOLE", ok, ok},
    {"LPT10", {}, "LPT10", ok, ok},
    {"...\\x", {"..."}, "x", ok, dots},
    {".. \\x", {".. "}, "x", ok, dots},
    // The first component that breaks a rule decides.
    {"NUL\\..", {}, "", leads_out, device},
    {"a:\\...\\..", {}, "", leads_out, drive},
};

// Folders and file name are compared only for an ok verdict. After a refusal the test makes no
// claim about what path holds.
void check(const name_case& c, const platform::path_style& style, name_verdict expected) {
    stored_path path;
    EXPECT_EQ(split_stored_name(c.name, style, path), expected) << c.name;
    if (expected != ok) return;
    EXPECT_EQ(path.folders, c.folders) << c.name;
    EXPECT_EQ(path.file_name, c.file_name) << c.name;
}

TEST(name_policy, splits_and_judges_every_case_on_posix) {
    for (const name_case& c : cases) check(c, posix, c.on_posix);
}

TEST(name_policy, splits_and_judges_every_case_on_windows) {
    for (const name_case& c : cases) check(c, windows, c.on_windows);
}

// Splitting into a used stored_path clears the folders and folder_ends left by the earlier name.
TEST(name_policy, a_reused_path_forgets_the_previous_folders) {
    stored_path path;
    ASSERT_EQ(split_stored_name("A\\B\\c", posix, path), name_verdict::ok);
    ASSERT_EQ(split_stored_name("d", posix, path), name_verdict::ok);
    EXPECT_TRUE(path.folders.empty());
    EXPECT_TRUE(path.folder_ends.empty());
    EXPECT_EQ(path.file_name, "d");
}

// What the unpacker names when a link stands at a folder: the stored name up to that folder,
// as the archive spells it.
TEST(name_policy, each_folder_keeps_where_its_stored_path_ends) {
    // folder_ends holds offsets into the stored name, with its "." and doubled separators left in
    // place. Here they are 3, 6 and 10.
    const std::string_view name = ".\\A//B/./C\\f";
    stored_path path;
    ASSERT_EQ(split_stored_name(name, posix, path), name_verdict::ok);
    std::vector<std::string_view> stored;
    for (const std::size_t end : path.folder_ends) stored.push_back(name.substr(0, end));
    EXPECT_EQ(stored, (std::vector<std::string_view>{".\\A", ".\\A//B", ".\\A//B/./C"}));
}

}  // namespace
