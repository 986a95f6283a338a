// The packer's folder chain through a tree deeper than the folders it holds: every folder it
// gives is the very one the walk saw, whether it climbed to it from a folder below or went down
// to it from one above, and a climb that meets a moved folder goes down instead.
#include "cruncher/folder_chain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/folders.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t depth = 24;  // four times the folders the chain holds

platform::file_identity identity_at(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// root/d/d/.../d, depth deep, with a folder "e" beside each "d" below the root. Folder i is
// the i-th "d" (0 the root), folder depth + i the "e" inside the i-th "d".
struct deep_tree {
    scratch_folder scratch;
    std::vector<cruncher::walked_folder> folders;
    platform::handle root;

    deep_tree() {
        fs::path at = scratch.path();
        folders.push_back({0, {}, identity_at(at), 0});
        for (std::uint32_t i = 1; i <= depth; ++i) {
            at /= "d";
            fs::create_directories(at / "e");
            folders.push_back({i - 1, "d", identity_at(at), i});
        }
        at = scratch.path();
        for (std::uint32_t i = 1; i <= depth; ++i) {
            at /= "d";
            folders.push_back({i, "e", identity_at(at / "e"), i + 1});
        }
        platform::item_stamp stamp;
        EXPECT_TRUE(platform::open_tree_root(scratch.path().string(), root, stamp));
    }
    ~deep_tree() { platform::close_handle(root); }

    fs::path path_of(std::uint32_t level) const {
        fs::path at = scratch.path();
        for (std::uint32_t i = 0; i < level; ++i) at /= "d";
        return at;
    }
};

void expect_reaches(cruncher::folder_chain& chain, const deep_tree& tree, std::uint32_t folder) {
    platform::handle reached;
    const auto failed = chain.reach(tree.folders, folder, reached);
    ASSERT_FALSE(failed) << "folder " << folder;
    platform::file_identity identity;
    ASSERT_TRUE(platform::identify_file(reached, identity));
    EXPECT_EQ(identity, tree.folders[folder].identity) << "folder " << folder;
}

TEST(folder_chain, gives_the_folder_seen_on_the_way_back_up) {
    deep_tree tree;
    cruncher::folder_chain chain(tree.root);
    expect_reaches(chain, tree, depth);
    for (std::uint32_t i = depth; i >= 1; --i) expect_reaches(chain, tree, depth + i);
}

TEST(folder_chain, goes_down_where_a_climb_meets_a_moved_folder) {
    deep_tree tree;
    cruncher::folder_chain chain(tree.root);
    expect_reaches(chain, tree, depth);
    // The deepest folder now lies in the root: its parent is no longer the one the walk saw.
    // Two levels up, climbing is nearer than going down from the nearest folder held above.
    fs::rename(tree.path_of(depth), tree.scratch.path() / "away");
    expect_reaches(chain, tree, 2 * depth - 2);
}

}  // namespace
