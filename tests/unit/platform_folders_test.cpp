// The POSIX calls the packer's walk relies on: what a listing through a folder's descriptor
// says (a link, pipe, socket or device is never taken for a file or folder, and each is told
// by its kind), and that an item is opened only as the very item the listing saw.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/files.h"
#include "platform/folders.h"
#include "pod_writer.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

void make_socket(const fs::path& path) {
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    ASSERT_LT(name.size(), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(listener);
}

struct held_folder {
    platform::handle handle;
    platform::item_stamp stamp;
    explicit held_folder(const fs::path& path) {
        EXPECT_TRUE(platform::open_tree_root(path.string(), handle, stamp));
    }
    ~held_folder() { platform::close_handle(handle); }
};

std::vector<platform::folder_item> listed(const held_folder& folder) {
    std::vector<platform::folder_item> items;
    EXPECT_EQ(platform::list_folder(folder.handle, items), platform::list_status::ok);
    std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return items;
}

const platform::folder_item& item_named(const std::vector<platform::folder_item>& items,
                                        const std::string& name) {
    return *std::find_if(items.begin(), items.end(), [&](auto& i) { return i.name == name; });
}

TEST(platform_folders, a_listing_tells_every_kind_without_following_links) {
    scratch_folder scratch;
    const fs::path at = scratch.path();
    ASSERT_TRUE(pod_writer::write_file((at / "file").string(), "12345"));
    fs::create_directory(at / "folder");
    fs::create_symlink("file", at / "link_to_file");
    fs::create_directory_symlink("folder", at / "link_to_folder");
    fs::create_symlink("nowhere", at / "dangling");
    ASSERT_EQ(::mkfifo((at / "pipe").c_str(), 0644), 0);
    make_socket(at / "socket");
    // Only root may make a device; the kind is told all the same where it can be made.
    const bool made_device = ::mknod((at / "zero").c_str(), S_IFCHR | 0600, ::makedev(1, 5)) == 0;

    using enum platform::item_kind;
    std::vector<std::pair<std::string, platform::item_kind>> expected = {
        {"dangling", link},       {"file", file}, {"folder", folder}, {"link_to_file", link},
        {"link_to_folder", link}, {"pipe", pipe}, {"socket", socket}};
    if (made_device) expected.emplace_back("zero", platform::item_kind::device);
    const held_folder root(at);
    const auto items = listed(root);
    std::vector<std::pair<std::string, platform::item_kind>> kinds;
    for (const auto& item : items) kinds.emplace_back(item.name, item.kind);
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(item_named(items, "file").stamp.size, 5u);
    EXPECT_TRUE(std::all_of(items.begin(), items.end(), [](auto& i) { return i.exact_name; }));
}

TEST(platform_folders, a_folder_is_opened_only_as_the_folder_the_listing_saw) {
    scratch_folder scratch;
    const fs::path at = scratch.path();
    fs::create_directories(at / "a");
    fs::create_directories(at / "b");
    const held_folder root(at);
    const auto items = listed(root);
    const platform::file_identity seen_a = item_named(items, "a").stamp.identity;

    platform::handle opened;
    EXPECT_EQ(platform::open_folder_in(root.handle, "a", seen_a, opened),
              platform::reopen_status::ok);
    platform::close_handle(opened);
    // Swapped for another folder, or for a link to the very folder seen: not what was seen.
    fs::rename(at / "a", at / "c");
    fs::rename(at / "b", at / "a");
    EXPECT_EQ(platform::open_folder_in(root.handle, "a", seen_a, opened),
              platform::reopen_status::changed);
    fs::remove(at / "a");
    fs::create_directory_symlink("c", at / "a");
    EXPECT_EQ(platform::open_folder_in(root.handle, "a", seen_a, opened),
              platform::reopen_status::changed);
}

TEST(platform_folders, a_file_is_opened_only_as_the_file_seen_and_read_only_while_unchanged) {
    scratch_folder scratch;
    const fs::path at = scratch.path();
    ASSERT_TRUE(pod_writer::write_file((at / "f").string(), "first"));
    ASSERT_TRUE(pod_writer::write_file((at / "other").string(), "other"));
    const held_folder root(at);
    const platform::item_stamp seen = item_named(listed(root), "f").stamp;

    platform::handle file;
    platform::item_stamp opened;
    ASSERT_EQ(platform::open_file_in(root.handle, "f", seen, file, opened),
              platform::reopen_status::ok);
    EXPECT_EQ(opened, seen);
    EXPECT_TRUE(platform::still_as_opened(file, opened));
    // Rewritten in place while open, to the same size, past the file system clock's tick since
    // it was made: its change time tells.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    { std::ofstream(at / "f", std::ios::binary | std::ios::in) << "FIRST"; }
    EXPECT_FALSE(platform::still_as_opened(file, opened));
    platform::close_handle(file);
    EXPECT_EQ(platform::open_file_in(root.handle, "f", seen, file, opened),
              platform::reopen_status::changed);
    // Another file, a link to the file seen, a pipe, nothing: none of them is the file seen.
    fs::rename(at / "f", at / "seen");
    for (const auto& make : std::vector<std::function<void()>>{
             [&] { fs::copy_file(at / "other", at / "f"); },
             [&] { fs::create_symlink("seen", at / "f"); },
             [&] { ASSERT_EQ(::mkfifo((at / "f").c_str(), 0644), 0); }, [] {}}) {
        make();
        EXPECT_EQ(platform::open_file_in(root.handle, "f", seen, file, opened),
                  platform::reopen_status::changed);
        fs::remove(at / "f");
    }
}

// Files are removed by a second thread while the folder is listed: a name the listing read but
// whose look finds nothing is told as vanished, and the listing itself goes on. The race is
// run until it is met (in practice at once), a bounded number of times.
TEST(platform_folders, an_item_gone_between_the_listing_and_the_look_is_told_as_vanished) {
    scratch_folder scratch;
    const fs::path at = scratch.path();
    const held_folder root(at);
    bool vanished_seen = false;
    for (int round = 0; round < 50 && !vanished_seen; ++round) {
        for (int i = 0; i < 2000; ++i) {
            ASSERT_TRUE(pod_writer::write_file((at / std::to_string(i)).string(), "x"));
        }
        std::thread remover([&] {
            for (int i = 1999; i >= 0; --i) fs::remove(at / std::to_string(i));
        });
        std::vector<platform::folder_item> items;
        const platform::list_status listed = platform::list_folder(root.handle, items);
        remover.join();
        ASSERT_EQ(listed, platform::list_status::ok);
        for (const auto& item : items) {
            EXPECT_TRUE(item.kind == platform::item_kind::file ||
                        item.kind == platform::item_kind::vanished);
            vanished_seen = vanished_seen || item.kind == platform::item_kind::vanished;
        }
    }
    EXPECT_TRUE(vanished_seen);
}

}  // namespace
