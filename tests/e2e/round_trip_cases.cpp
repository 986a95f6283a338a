// Round trips of chosen trees: packed, unpacked and packed again, nothing lost or changed.
#include <gtest/gtest.h>

#include "cli_case.h"
#include "round_trip.h"

namespace {

// One case of the table: files maps each path, with '/' between folders, to its exact bytes;
// comment goes to check_round_trip with them; platforms defaults to both, which the test never
// skips.
struct round_trip_case {
    std::string label;
    std::map<std::string, std::string> files;
    std::string comment;
    runs_on platforms = runs_on::both;
};

// Google Test finds this overload by argument-dependent lookup and prints only the label for a
// failing parameter, not the whole struct with its file bytes.
void PrintTo(const round_trip_case& c, std::ostream* os) { *os << c.label; }

class round_trip : public testing::TestWithParam<round_trip_case> {};

// Byte i is (i * 131 + i / 977) & 0xff; for example i = 2 gives 262 & 0xff = 6. Since 131 is odd
// the first term repeats every 256 bytes, and the i / 977 term moves that cycle up by one every
// 977 bytes.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xff);
    return bytes;
}

// Designated initializers must keep the struct's field order. Both names in the 32-byte case are
// 32 long: 32 'f', and "ab/" plus 29 'g'. big.bin is 3 * 1024 * 1024 + 7 = 3145735 bytes.
const round_trip_case cases[] = {
    {.label = "nested_folders",
     .files = {{"ART/SHIP.RAW", "ship"},
               {"ART/ICONS/A.RAW", "a"},
               {"ART/ICONS/B.RAW", "b"},
               {"MAPS/1/2/3/deep.dat", "deep"},
               {"top.txt", "top"}},
     .comment = "levels"},
    {.label = "empty_and_large_files",
     .files = {{"empty", ""},
               {"sub/empty", ""},
               {"big.bin", pattern(3 * 1024 * 1024 + 7)},
               {"sub/after", "x"}}},
    {.label = "names_of_exactly_32_bytes",
     .files = {{std::string(32, 'f'), "flat"}, {"ab/" + std::string(29, 'g'), "nested"}}},
    {.label = "blanks_in_names",
     .files = {{"my level/sky map.dat", "sky"}, {" lead/a b c", "abc"}},
     .comment = "with blanks"},
    // Wine reads names as UTF-8, so these bytes do not reach a Windows build unchanged.
    {.label = "high_bytes_in_names",
     .files = {{"caf\xe9/na\xefve.txt", "\xff\xfe"}, {"\xa0\xff", "high"}},
     .platforms = runs_on::posix_only},
};

TEST_P(round_trip, packing_then_unpacking_gives_the_tree_back) {
    const round_trip_case& c = GetParam();
    // A case is skipped only when it names the other platform: on a Windows build posix_only
    // matches, elsewhere windows_only does. So high_bytes_in_names is skipped on Windows.
    if (c.platforms == (testing_windows_build() ? runs_on::posix_only : runs_on::windows_only)) {
        GTEST_SKIP() << "not a case for this platform";
    }
    check_round_trip(c.files, c.comment);
}

// Each label becomes a test name, so labels must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(chosen, round_trip, testing::ValuesIn(cases),
                         [](const auto& info) { return info.param.label; });

}  // namespace
