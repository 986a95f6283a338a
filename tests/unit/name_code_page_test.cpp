// Stored names judged as Windows reads them under several code pages, and the published rows
// of other path libraries that concern single components.
#include <gtest/gtest.h>

#include "code_page_readers.h"
#include "extraction/name_policy.h"

namespace {

using extraction::name_verdict;
using extraction::split_stored_name;
using extraction::stored_path;

const platform::path_style posix = {"/", '/', false, false, nullptr, nullptr};

enum class verdict { ok, unsafe, not_compared };
constexpr verdict ok = verdict::ok;
constexpr verdict unsafe = verdict::unsafe;
// The byte is one on which glibc's converter and Windows disagree.
constexpr verdict skip = verdict::not_compared;

struct code_page_case {
    std::string_view name;
    verdict in_1252, in_932, in_949, in_utf8;
};

const code_page_case code_page_cases[] = {
    // A ".." with a lead byte behind it: Windows would drop the incomplete character.
    {"..\x81\\..\x81\\PWNED.txt", skip, unsafe, unsafe, unsafe},
    {"..\x82", ok, unsafe, unsafe, unsafe},
    {"..\xc3", ok, ok, unsafe, unsafe},
    // 0x5C is a trail byte in 932 (0x83 0x5C), but the archive's separator splits it off.
    {"\x83\\x", ok, unsafe, unsafe, unsafe},
    {"\x93\xfa\x96\x7b\\a.txt", ok, ok, unsafe, unsafe},
    {"\xc7\xd1\xb1\xdb\\a.txt", ok, ok, ok, unsafe},
    {"caf\xc3\xa9", ok, ok, ok, ok},
    {"\x85\x40", ok, unsafe, unsafe, unsafe},
    // The superscript digits are other bytes in every code page.
    {"COM\xb9", unsafe, ok, unsafe, unsafe},
    {"COM\xc2\xb9", ok, ok, ok, unsafe},
    {"lpt\xc2\xb3.txt", ok, ok, ok, unsafe},
    {"COM\xa9\xf6", ok, unsafe, unsafe, unsafe},
    {"LPT\xa9\xf7.x", ok, unsafe, unsafe, unsafe},
    // An overlong UTF-8 "..": refused as invalid, never read as dots.
    {"\xc0\xae\xc0\xae", ok, ok, ok, unsafe},
    {"A\\f.txt:s", unsafe, unsafe, unsafe, unsafe},
    {"\x93\xfa\\NUL.raw", unsafe, unsafe, unsafe, unsafe},
    {"... \\x", unsafe, unsafe, unsafe, unsafe},
};

void check(std::string_view name, const platform::path_style& style, verdict expected,
           std::string_view code_page) {
    if (expected == verdict::not_compared) return;
    stored_path judged;
    const name_verdict got = split_stored_name(name, style, judged);
    EXPECT_EQ(got != name_verdict::ok, expected == unsafe)
        << testing::PrintToString(name) << " in " << code_page;
    if (got != name_verdict::ok) return;
    // A name that reads cleanly is written with its own bytes, as on any other platform.
    stored_path as_bytes;
    ASSERT_EQ(split_stored_name(name, posix, as_bytes), name_verdict::ok);
    EXPECT_EQ(judged.folders, as_bytes.folders) << testing::PrintToString(name);
    EXPECT_EQ(judged.file_name, as_bytes.file_name) << testing::PrintToString(name);
}

TEST(name_code_pages, each_name_is_judged_as_the_code_page_reads_it) {
    const auto in_1252 = code_page::windows_style(&code_page::read_1252);
    const auto in_932 = code_page::windows_style(&code_page::read_932);
    const auto in_949 = code_page::windows_style(&code_page::read_949);
    const auto in_utf8 = code_page::windows_style(&code_page::read_utf8);
    for (const code_page_case& c : code_page_cases) {
        check(c.name, in_1252, c.in_1252, "1252");
        check(c.name, in_932, c.in_932, "932");
        check(c.name, in_949, c.in_949, "949");
        check(c.name, in_utf8, c.in_utf8, "65001");
    }
}

// Code page 932 spells some characters twice (NEC's row 13 repeats some of JIS's, NEC's choice of
// IBM's extensions repeats IBM's own); the system writes one spelling only, so a name stored in
// the other would come back from it as other bytes.
TEST(name_code_pages, only_the_code_pages_own_spelling_is_safe) {
    const auto in_932 = code_page::windows_932_style();
    const std::pair<std::string_view, name_verdict> cases[] = {
        {"\x81\xbe", name_verdict::ok},                      // U+222A as the system spells it
        {"\x87\x9c", name_verdict::not_own_spelling},        // NEC row 13's U+222A
        {"\xfa\x40.txt", name_verdict::ok},                  // U+2170 as the system spells it
        {"\xee\xef.txt", name_verdict::not_own_spelling},    // NEC's choice of IBM's U+2170
        {"\x87\x9c\\a", name_verdict::not_own_spelling},     // a folder too
        {"a\\b\\\xee\xef", name_verdict::not_own_spelling},  // the file below folders
        {"\x93\xfa\x96\x7b\\a.txt", name_verdict::ok},       // ordinary kanji
    };
    for (const auto& [name, expected] : cases) {
        stored_path path;
        EXPECT_EQ(split_stored_name(name, in_932, path), expected) << testing::PrintToString(name);
    }
    // Bytes that are no text at all keep their own verdict.
    stored_path path;
    EXPECT_EQ(split_stored_name("..\x81", in_932, path), name_verdict::not_exact_text);
}

TEST(name_code_pages, a_reader_that_refuses_makes_the_name_unsafe) {
    const auto refusing =
        code_page::windows_style([](std::string_view, std::u16string&) { return false; });
    stored_path path;
    EXPECT_EQ(split_stored_name("A\\b", refusing, path), name_verdict::not_exact_text);
    // Empty components and an empty file name are not read at all.
    EXPECT_EQ(split_stored_name("\\", refusing, path), name_verdict::ok);
}

// Rows of Go's filepath.IsLocal tests for Windows and of CPython's ntpath.isreserved tests
// that concern what one component may name, in UTF-8. Left out: empty and rooted paths (the
// tool drops leading separators), names that end in a dot or blank or hold wildcards or
// control characters (Windows renames or refuses them; neither leads out of the folder).
const std::string_view published_refused[] = {
    "NUL",      "nul",         "nul ",           "nul.",          "a/nul:", "a/nul : a",
    "com1",     "com2",        "com3",           "com4",          "com5",   "com6",
    "com7",     "com8",        "com9",           "com¹",          "com²",   "com³",
    "com¹ : a", "cOm1",        "lpt1",           "LPT1",          "lpt³",   "./nul",
    "C:",       "C:\\a",       "..\\a",          "a/../c:",       "CONIN$", "conin$",
    "CONOUT$",  "conout$",     "foo:bar",        "aux",           "prn",    "con",
    "COM1",     "LPT9",        "lpt³",           "NUL.txt",       "PRN  ",  "AUX  .txt",
    "COM1:bar", "LPT9   :bar", "c:/bar/baz/NUL", "c:/NUL/bar/baz"};

const std::string_view published_allowed[] = {"com0", "dollar$", "bar.com9", "bar.lpt9", "."};

TEST(name_code_pages, published_rows_in_utf8_and_in_1252) {
    const auto in_1252 = code_page::windows_style(&code_page::read_1252);
    const auto in_utf8 = code_page::windows_style(&code_page::read_utf8);
    const auto check_both = [&](std::string_view name, verdict expected) {
        std::string bytes_1252;
        ASSERT_TRUE(code_page::utf8_to_1252(name, bytes_1252)) << name;
        check(name, in_utf8, expected, "65001");
        check(bytes_1252, in_1252, expected, "1252");
    };
    for (const std::string_view name : published_refused) check_both(name, unsafe);
    for (const std::string_view name : published_allowed) check_both(name, ok);
}

}  // namespace
