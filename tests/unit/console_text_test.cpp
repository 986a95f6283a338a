// How text from an archive is shown on a console that obeys C1 controls, and on one that draws
// them as letters.
#include <gtest/gtest.h>

#include "console/console.h"

namespace {

struct console_case {
    std::string_view text;
    std::string_view with_c1_controls;
    std::string_view without;  // a console that draws 0x80-0x9F as letters
};

const console_case cases[] = {
    {"plain ASCII ~", "plain ASCII ~", "plain ASCII ~"},
    {"\x1b[2J\x07\x7f", "?[2J??", "?[2J??"},
    {"\x9b"
     "31m",
     "?31m",
     "\x9b"
     "31m"},
    {"a\x80\x85\x9f"
     "b",
     "a???b",
     "a\x80\x85\x9f"
     "b"},
    // UTF-8 of U+0080..U+009F is a control too, as one character.
    {"\xc2\x80\xc2\x9b"
     "x",
     "??x",
     "\xc2\x80\xc2\x9b"
     "x"},
    // Other well-formed UTF-8, whose later bytes may lie in 0x80-0x9F, stays whole.
    {"\xc2\xa0\xc3\xa9\xe2\x80\x99\xf0\x9f\x98\x80", "\xc2\xa0\xc3\xa9\xe2\x80\x99\xf0\x9f\x98\x80",
     "\xc2\xa0\xc3\xa9\xe2\x80\x99\xf0\x9f\x98\x80"},
    // Lone bytes 0xA0-0xFF are letters of 8-bit code pages.
    {"\xa0\xe9\xff", "\xa0\xe9\xff", "\xa0\xe9\xff"},
    // Cut, overlong or surrogate sequences are lone bytes: their C1 bytes go.
    {"\xe2\x80", "\xe2?", "\xe2\x80"},
    {"\xc2", "\xc2", "\xc2"},
    {"\xc0\x80\xc1\x9b", "\xc0?\xc1?", "\xc0\x80\xc1\x9b"},
    {"\xe0\x80\x80", "\xe0??", "\xe0\x80\x80"},
    {"\xed\xa0\x80", "\xed\xa0?", "\xed\xa0\x80"},
    {"\xf4\x90\x80\x80", "\xf4???", "\xf4\x90\x80\x80"},
    {"\xf0\x9f\x98", "\xf0??", "\xf0\x9f\x98"},
    // A control byte inside a sequence breaks it.
    {"\xe2\x1b\x80", "\xe2??", "\xe2?\x80"},
    {"", "", ""},
};

class console_text : public testing::TestWithParam<console_case> {};

TEST_P(console_text, hides_what_the_console_would_obey) {
    const console_case& c = GetParam();
    EXPECT_EQ(console::shown_on_console(c.text, true), c.with_c1_controls);
    EXPECT_EQ(console::shown_on_console(c.text, false), c.without);
}

INSTANTIATE_TEST_SUITE_P(rows, console_text, testing::ValuesIn(cases));

}  // namespace
