// Round trips of generated trees: from a fixed seed, so every run tries the same trees, each
// with nested folders, empty and large files, names up to the full 32 bytes, blanks and (where
// the platform passes them unchanged) high bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "program_process.h"
#include "random_source.h"
#include "round_trip.h"

namespace {

// Bytes every platform takes in a file name; Windows refuses <>:"/\|?* and control bytes.
constexpr std::string_view portable_bytes =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_.~!#$%&'()+,;=@[]^`{}";

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower_ascii(c);
    return out;
}

// Names Windows would read as something else: dots or blanks at the end are dropped, and
// device names stay devices whatever follows their first dot.
bool is_portable_name(const std::string& name) {
    if (name.back() == '.' || name.back() == ' ') return false;
    const std::string stem = folded(name.substr(0, name.find('.')));
    for (const char* device : {"con", "prn", "aux", "nul"}) {
        if (stem == device) return false;
    }
    return !(stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")));
}

std::string random_name(random_source& random, bool high_bytes) {
    for (;;) {
        std::string name(1 + random.below(7), ' ');
        for (char& c : name) {
            c = high_bytes && random.one_in(8)
                    ? static_cast<char>(0xa0 + random.below(0x60))
                    : portable_bytes[random.below(portable_bytes.size())];
        }
        if (is_portable_name(name)) return name;
    }
}

std::string random_bytes(random_source& random, std::size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random.next());
    return bytes;
}

std::size_t random_size(random_source& random) {
    if (random.one_in(6)) return 0;
    if (random.one_in(12)) return 100 * 1024 + random.below(200 * 1024);
    return 1 + random.below(300);
}

// A path may not be a file and a folder at once, nor differ from another only in letter case
// (Windows would take them for one).
bool fits_with(const std::string& path, std::set<std::string>& taken_files,
               std::set<std::string>& taken_folders) {
    const std::string key = folded(path);
    if (taken_files.contains(key) || taken_folders.contains(key)) return false;
    for (std::size_t cut = key.find('/'); cut != std::string::npos; cut = key.find('/', cut + 1)) {
        if (taken_files.contains(key.substr(0, cut))) return false;
    }
    taken_files.insert(key);
    for (std::size_t cut = key.find('/'); cut != std::string::npos; cut = key.find('/', cut + 1)) {
        taken_folders.insert(key.substr(0, cut));
    }
    return true;
}

std::map<std::string, std::string> random_tree(random_source& random, bool high_bytes) {
    std::map<std::string, std::string> files;
    std::set<std::string> taken_files, taken_folders;
    std::vector<std::string> folders = {""};
    const std::size_t count = 1 + random.below(14);
    while (files.size() < count) {
        std::string folder = folders[random.below(folders.size())];
        if (random.one_in(3)) {
            folder += random_name(random, high_bytes) + "/";
            folders.push_back(folder);
        }
        const std::string path = folder + random_name(random, high_bytes);
        if (path.size() > 32 || !fits_with(path, taken_files, taken_folders)) continue;
        files[path] = random_bytes(random, random_size(random));
    }
    return files;
}

class generated_tree : public testing::TestWithParam<int> {};

// Each run of a Windows build costs about a second under emulation, so that run tries the first
// trees only; the native run tries them all.
constexpr int trees_for_windows = 8;

TEST_P(generated_tree, packs_and_unpacks_back_unchanged) {
    if (testing_windows_build() && GetParam() >= trees_for_windows) {
        GTEST_SKIP() << "the Windows run tries the first " << trees_for_windows << " trees";
    }
    random_source random{0x5eed0000u + static_cast<std::uint64_t>(GetParam())};
    // Wine reads names as UTF-8, so high bytes do not reach a Windows build unchanged.
    const bool high_bytes = !testing_windows_build();
    const std::map<std::string, std::string> files = random_tree(random, high_bytes);
    const std::string comment = random.one_in(3) ? "" : random_name(random, high_bytes);
    std::string listing;
    for (const auto& [path, bytes] : files)
        listing += path + " (" + std::to_string(bytes.size()) + ")\n";
    SCOPED_TRACE(listing);
    check_round_trip(files, comment);
}

INSTANTIATE_TEST_SUITE_P(round_trip, generated_tree, testing::Range(0, 24));

}  // namespace
