// The POSIX calls the packer relies on: what a folder listing says (a link, pipe or socket is
// never taken for a file or folder) and where a folder lies.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/folders.h"
#include "pod_writer.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(platform_folders, lists_files_folders_and_everything_else_without_following_links) {
    scratch_folder scratch;
    const fs::path at = scratch.path();
    ASSERT_TRUE(pod_writer::write_file((at / "file").string(), "12345"));
    fs::create_directory(at / "folder");
    fs::create_symlink("file", at / "link_to_file");
    fs::create_directory_symlink("folder", at / "link_to_folder");
    fs::create_symlink("nowhere", at / "dangling");
    ASSERT_EQ(::mkfifo((at / "pipe").c_str(), 0644), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (at / "socket").string();
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(listener);

    std::vector<platform::folder_item> items;
    ASSERT_TRUE(platform::list_folder(at.string(), items));
    std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.name < b.name; });

    std::vector<std::pair<std::string, platform::item_kind>> kinds;
    for (const auto& item : items) kinds.emplace_back(item.name, item.kind);
    using enum platform::item_kind;
    EXPECT_EQ(kinds,
              (std::vector<std::pair<std::string, platform::item_kind>>{{"dangling", other},
                                                                        {"file", file},
                                                                        {"folder", folder},
                                                                        {"link_to_file", other},
                                                                        {"link_to_folder", other},
                                                                        {"pipe", other},
                                                                        {"socket", other}}));
    EXPECT_EQ(items[1].size, 5u);
    EXPECT_FALSE(platform::list_folder((at / "missing").string(), items));
}

TEST(platform_folders, tells_whether_a_folder_lies_within_another_by_identity) {
    scratch_folder scratch;
    const fs::path at = scratch.path();
    fs::create_directories(at / "a/b/c");
    fs::create_directories(at / "sibling");
    fs::create_directory_symlink("a", at / "alias");
    const std::string a = (at / "a").string();
    struct row {
        fs::path folder;
        std::string outer;
        platform::containment verdict;
    };
    const row rows[] = {
        {at / "a/b/c", a, platform::containment::inside},
        {at / "a", a, platform::containment::inside},
        {at / "alias/b", a, platform::containment::inside},
        {at / "a/b/../../sibling", a, platform::containment::outside},
        {at / "a", (at / "a/b").string(), platform::containment::outside},
        {"/", a, platform::containment::outside},
        {at / "missing", a, platform::containment::unknown},
    };
    for (const row& r : rows) {
        EXPECT_EQ(platform::folder_within(r.folder.string(), r.outer), r.verdict) << r.folder;
    }
}

}  // namespace
