// How each platform files a name component: which names name one item, which the system
// cannot create, and which lose their trailing dots or blanks.
#include <gtest/gtest.h>

#include "code_page_readers.h"
#include "platform/names.h"

namespace {

const platform::path_style posix = {"/", '/', false, false, nullptr, nullptr};
const platform::path_style windows_1252 = code_page::windows_style(&code_page::read_1252);
const platform::path_style windows_utf8 = code_page::windows_style(&code_page::read_utf8);
const platform::path_style& windows_unknown = platform::windows_style_without_code_page;

// Files one component and expects it to be filed. On failure the expectation records the component
// and the default filing comes back, so the loops that call this go on to their other names.
platform::name_filing filed(std::string_view component, const platform::path_style& style) {
    platform::name_filing filing;
    EXPECT_TRUE(platform::file_component(component, style, filing)) << component;
    return filing;
}

// Whether two names are one item, or (not_read) the code page does not read them.
enum class filing { one, two, not_read };
constexpr filing one = filing::one;
constexpr filing two = filing::two;
constexpr filing not_read = filing::not_read;

// Files each name on its own. If either cannot be filed, as when the code page finds no exact text
// in its bytes, the pair is not_read. Otherwise the pair is one item only when both keys are
// equal.
filing of(std::string_view a, std::string_view b, const platform::path_style& style) {
    platform::name_filing first, second;
    if (!platform::file_component(a, style, first) || !platform::file_component(b, style, second)) {
        return not_read;
    }
    // For example, "t" and "t." on windows_1252 share a key because the trailing dot is dropped,
    // while on posix the keys differ.
    return first.key == second.key ? one : two;
}

struct pair_case {
    std::string_view a, b;
    filing on_posix, in_1252, in_utf8, without_code_page;
};

// Each row gives the expected result for posix, windows_1252, windows_utf8 and the style without a
// code page, in that order. " t" stays two items everywhere because only trailing blanks go. "t.x"
// and "tx" stay two items because a dot inside the name is kept. "t . ." folds into "t" because
// dots and blanks keep being dropped while either ends the name.
const pair_case pairs[] = {
    {"a.txt", "a.txt", one, one, one, one},
    {"a.txt", "A.TXT", two, one, one, one},
    {"t", "t.", two, one, one, one},
    {"t", "t . .", two, one, one, one},
    {" t", "t", two, two, two, two},
    {"t.x", "tx", two, two, two, two},
    // e acute in either case: one item wherever the code page reads the bytes as those letters.
    {"caf\xe9", "CAF\xc9", two, one, not_read, two},
    {"caf\xc3\xa9", "CAF\xc3\x89", two, two, one, two},
    {"\xff", "\x9f", two, one, not_read, two},
};

TEST(platform_names, which_names_name_one_item) {
    for (const pair_case& c : pairs) {
        EXPECT_EQ(of(c.a, c.b, posix), c.on_posix) << c.a << " " << c.b;
        EXPECT_EQ(of(c.a, c.b, windows_1252), c.in_1252) << c.a << " " << c.b;
        EXPECT_EQ(of(c.a, c.b, windows_utf8), c.in_utf8) << c.a << " " << c.b;
        EXPECT_EQ(of(c.a, c.b, windows_unknown), c.without_code_page) << c.a << " " << c.b;
    }
}

// The Windows styles refuse control bytes below 0x20 and the characters < > " | ? * whether or not
// there is a code page. posix accepts every one of them.
TEST(platform_names, windows_cannot_create_control_characters_and_wildcards) {
    for (const std::string_view name : {"a\x01", "\x1f", "a<b", "a>b", "a\"b", "a|b", "a?", "*"}) {
        EXPECT_FALSE(filed(name, windows_1252).can_be_created) << name;
        EXPECT_FALSE(filed(name, windows_unknown).can_be_created) << name;
        EXPECT_TRUE(filed(name, posix).can_be_created) << name;
    }
    // These are near misses that must stay creatable on Windows: a blank inside the name, 0x7f,
    // brackets, ';', '+', and a byte at or above 0x80.
    for (const std::string_view name : {"a b", "a\x7f", "[a]", "a;b", "a+b", "\xe9"}) {
        EXPECT_TRUE(filed(name, windows_1252).can_be_created) << name;
    }
}

// Only trailing dots and blanks are dropped: ".t" keeps its leading dot, and posix never drops
// anything.
TEST(platform_names, trailing_dots_and_blanks_are_dropped_on_windows_only) {
    EXPECT_TRUE(filed("t.", windows_1252).drops_trailing);
    EXPECT_TRUE(filed("t ", windows_unknown).drops_trailing);
    EXPECT_FALSE(filed(".t", windows_1252).drops_trailing);
    EXPECT_FALSE(filed("t.", posix).drops_trailing);
}

// "a\x81" ends on a byte that starts a two-byte character in code page 932, so the name is no
// exact text there and filing fails. On posix the same bytes are filed as they are.
TEST(platform_names, a_name_that_is_no_exact_text_is_not_filed) {
    const auto in_932 = code_page::windows_style(&code_page::read_932);
    platform::name_filing filing;
    EXPECT_FALSE(platform::file_component("a\x81", in_932, filing));
    EXPECT_TRUE(platform::file_component("a\x81", posix, filing));
}

// A byte that starts a two-byte character takes the next byte with it, whatever that byte is. A
// start byte with nothing after it counts alone, single-byte code pages give a length of 1, and an
// empty string gives 0.
TEST(platform_names, characters_are_walked_as_the_code_page_reads_them) {
    const auto in_932 = code_page::windows_932_style();
    EXPECT_EQ(platform::character_length("\x83\x5c", in_932), 2U);
    EXPECT_EQ(platform::character_length("\x83", in_932), 1U);  // no second byte
    EXPECT_EQ(platform::character_length("\x83\x5c", windows_1252), 1U);
    EXPECT_EQ(platform::character_length("", in_932), 0U);
    // 0x5C as a second byte, and as a separator after a character that ends in it.
    EXPECT_TRUE(platform::holds_as_second_byte("a\\\x83\x5c", '\\', in_932));
    EXPECT_FALSE(platform::holds_as_second_byte("\x83\x5c\\a", 'a', in_932));
    // The second byte here is 0x74, so the backslash after it stands alone and is not held as a
    // second byte.
    EXPECT_FALSE(platform::holds_as_second_byte("\x83\x74\\a", '\\', in_932));
    EXPECT_FALSE(platform::holds_as_second_byte("\x83\x5c", '\\', windows_1252));
    // The 0x5c bytes at index 1 and index 4 are second bytes in code page 932, so the last real
    // separator is the one at index 2.
    EXPECT_EQ(platform::find_last_separator("\x83\x5c\\\x83\x5c", in_932), 2U);
    EXPECT_EQ(platform::find_last_separator("\x83\x5c", in_932), std::string_view::npos);
    // Code page 1252 has no two-byte characters, so the 0x5c at index 1 counts as a separator.
    EXPECT_EQ(platform::find_last_separator("\x83\x5c", windows_1252), 1U);
}

// In code page 932, only the bytes the code page writes for the text count as that text's own
// spelling, and a different byte pair is refused. In 1252 and on posix the same pair is accepted.
TEST(platform_names, a_name_is_its_own_spelling_where_names_are_bytes) {
    const auto in_932 = code_page::windows_932_style();
    EXPECT_TRUE(platform::is_own_spelling("\x81\xbe", u"\u222a", in_932));
    EXPECT_FALSE(platform::is_own_spelling("\x87\x9c", u"\u222a", in_932));
    // A text the code page cannot spell at all is no name's own spelling.
    EXPECT_FALSE(platform::is_own_spelling("?", u"\uff41", in_932));
    EXPECT_TRUE(platform::is_own_spelling("\x87\x9c", u"\u222a", windows_1252));
    EXPECT_TRUE(platform::is_own_spelling("\x87\x9c", u"\u222a", posix));
}

}  // namespace
