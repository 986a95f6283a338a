// The archive path: its extension test, its folder and its base name.
#include "pod/archive_path.h"

#include <gtest/gtest.h>

#include "code_page_readers.h"

namespace {

const platform::path_style posix = {"/", '/', false, false, nullptr, nullptr};
const platform::path_style windows = {"\\/", '\\', true, true, nullptr, nullptr};
const platform::path_style windows_932 = code_page::windows_932_style();
const platform::path_style windows_936 = {
    "\\/", '\\', true, true, nullptr, nullptr, &code_page::opens_pair_936_949_950};

// Names holding a character whose second byte is 0x5C: katakana "so fu to" (its first) and a
// kanji under 932, one kanji each under 936 and 950 (which share their lead bytes).
const std::string so_fu_to_932 = "\x83\x5c\x83\x74\x83\x67";
const std::string hyou_932 = "\x95\x5c";
const std::string jou_936 = "\x81\x5c";
const std::string kou_950 = "\xa5\x5c";

TEST(archive_path, only_the_last_four_characters_count_in_any_case) {
    const std::pair<std::string_view, bool> cases[] = {
        {"x.pod", true},     {"X.POD", true},      {"x.Pod", true},   {".pod", true},
        {"x.txt.pod", true}, {"x.pod.bak", false}, {"x.pod ", false}, {"pod", false},
        {"", false},         {"xpod", false},      {"x.p0d", false},  {"x.pod\\", false},
    };
    for (const auto& [path, accepted] : cases) {
        EXPECT_EQ(has_pod_extension(path), accepted) << path;
        EXPECT_EQ(locate_archive(path, posix).is_pod, accepted) << path;
    }
}

struct location_case {
    std::string path;
    const platform::path_style* style;
    bool has_folder;
    std::string folder;
    std::string base_name;
};

template <std::size_t count>
void check(const location_case (&cases)[count]) {
    for (const location_case& c : cases) {
        const archive_location location = locate_archive(c.path, *c.style);
        EXPECT_EQ(location.path, c.path);
        EXPECT_EQ(location.has_folder, c.has_folder) << c.path;
        EXPECT_EQ(location.folder, c.folder) << c.path;
        EXPECT_EQ(location.base_name, c.base_name) << c.path;
    }
}

TEST(archive_path, folder_and_base_name_as_each_platform_spells_them) {
    const location_case cases[] = {
        {"level1.pod", &posix, false, "", "level1"},
        {"games/level1.pod", &posix, true, "games", "level1"},
        {"my.games/x.pod", &posix, true, "my.games", "x"},
        {"level.1.pod", &posix, false, "", "level"},
        {".pod", &posix, false, "", ""},
        {"/x.pod", &posix, true, "/", "x"},
        {"/a/b/x.pod", &posix, true, "/a/b", "x"},
        {"a\\b.pod", &posix, false, "", "a\\b"},
        {"C:x.pod", &posix, false, "", "C:x"},
        {"games\\level1.pod", &windows, true, "games", "level1"},
        {"games/level1.pod", &windows, true, "games", "level1"},
        {"\\x.pod", &windows, true, "\\", "x"},
        {"C:\\x.pod", &windows, true, "C:\\", "x"},
        {"C:/x.pod", &windows, true, "C:/", "x"},
        {"C:x.pod", &windows, true, "C:", "x"},
        {"C:\\g\\x.y.pod", &windows, true, "C:\\g", "x"},
        {"\\\\server\\share\\x.pod", &windows, true, "\\\\server\\share", "x"},
    };
    check(cases);
}

// A 0x5C that is the second byte of a character separates nothing: the archive's name, its
// folder and its base name keep every such character whole.
TEST(archive_path, double_byte_characters_are_never_cut_at_their_second_byte) {
    const location_case cases[] = {
        {so_fu_to_932 + ".pod", &windows_932, false, "", so_fu_to_932},
        {hyou_932 + ".pod", &windows_932, false, "", hyou_932},
        {"g\\" + hyou_932 + ".pod", &windows_932, true, "g", hyou_932},
        {"C:\\" + hyou_932 + "\\" + so_fu_to_932 + ".pod", &windows_932, true, "C:\\" + hyou_932,
         so_fu_to_932},
        {hyou_932 + "\\x.pod", &windows_932, true, hyou_932, "x"},
        {"C:" + hyou_932 + ".pod", &windows_932, true, "C:", hyou_932},
        {jou_936 + ".pod", &windows_936, false, "", jou_936},
        {kou_950 + "\\" + kou_950 + ".pod", &windows_936, true, kou_950, kou_950},
        // 0x83 is a letter of its own in a single-byte code page, and 0x5C a separator.
        {so_fu_to_932 + ".pod", &windows, true, "\x83", "\x83\x74\x83\x67"},
        // The system reads a lead byte with the 0x5C behind it as one character, so does the tool.
        {"a\x83\\x.pod", &windows_932, false, "", "a\x83\\x"},
    };
    check(cases);
    for (const location_case& c : cases) EXPECT_TRUE(has_pod_extension(c.path)) << c.path;
}

}  // namespace
