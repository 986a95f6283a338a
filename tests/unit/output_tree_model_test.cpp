// The model's table of the output tree: items found by folder and key however many there are,
// and the chain one entry's new folders make, found folder by folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "extraction/output_tree_model.h"

namespace {

std::string key_of(std::uint32_t n) {
    char key[16];
    std::snprintf(key, sizeof key, "k%u", n);
    return key;
}

TEST(output_tree_model, finds_each_item_by_folder_and_key_however_many) {
    extraction::modelled_tree tree;
    std::vector<extraction::modelled_item> folders;
    std::vector<extraction::modelled_item> items;
    const auto folder_of = [&](std::uint32_t n) {
        return n < 100 ? extraction::model_root : folders[n % 100];
    };
    // Enough items to make the index grow several times; each is new where it is added.
    for (std::uint32_t n = 0; n < 5000; ++n) {
        const extraction::placed_item placed = extraction::find_or_add_item(
            tree, folder_of(n), key_of(n), extraction::modelled_kind::folder, n);
        ASSERT_TRUE(placed.added) << n;
        items.push_back(placed.item);
        if (n < 100) folders.push_back(placed.item);
    }
    // Each is found again, under its own folder and key, with the entry that made it.
    for (std::uint32_t n = 0; n < 5000; ++n) {
        const extraction::placed_item again = extraction::find_or_add_item(
            tree, folder_of(n), key_of(n), extraction::modelled_kind::file, 0);
        EXPECT_FALSE(again.added) << n;
        EXPECT_EQ(again.item, items[n]);
        EXPECT_EQ(again.entry, n);
        EXPECT_EQ(again.kind, extraction::modelled_kind::folder);
    }
    // "k100" is filed in the first folder only: elsewhere it is a new item.
    EXPECT_TRUE(
        extraction::find_or_add_item(tree, folders[1], "k100", extraction::modelled_kind::file, 0)
            .added);
    EXPECT_TRUE(extraction::find_or_add_item(tree, extraction::model_root, "k100",
                                             extraction::modelled_kind::file, 0)
                    .added);
}

// The folders one entry makes in a row are one chain; a later entry finds each of them, can
// branch off at any depth, and meets the file at the end as a file.
TEST(output_tree_model, a_chain_of_new_folders_is_found_folder_by_folder) {
    using extraction::modelled_kind;
    extraction::modelled_tree tree;
    std::vector<extraction::modelled_item> chain;
    extraction::modelled_item at = extraction::model_root;
    for (std::uint32_t n = 0; n < 15; ++n) {
        const auto placed =
            extraction::find_or_add_item(tree, at, key_of(n % 3), modelled_kind::folder, 7);
        ASSERT_TRUE(placed.added) << n;
        at = placed.item;
        chain.push_back(at);
    }
    const auto file = extraction::find_or_add_item(tree, at, "f", modelled_kind::file, 7);
    ASSERT_TRUE(file.added);
    EXPECT_EQ(tree.nodes.size(), 2u);  // the fifteen folders, and the file
    at = extraction::model_root;
    for (std::uint32_t n = 0; n < 15; ++n) {
        const auto again =
            extraction::find_or_add_item(tree, at, key_of(n % 3), modelled_kind::folder, 8);
        ASSERT_FALSE(again.added) << n;
        EXPECT_EQ(again.item, chain[n]);
        EXPECT_EQ(again.entry, 7u);
        at = again.item;
    }
    const auto file_again = extraction::find_or_add_item(tree, at, "f", modelled_kind::folder, 8);
    EXPECT_FALSE(file_again.added);
    EXPECT_EQ(file_again.kind, modelled_kind::file);
    extraction::set_file_entry(tree, file_again.item, 9);
    EXPECT_EQ(extraction::find_or_add_item(tree, at, "f", modelled_kind::file, 10).entry, 9u);
    // A branch in the middle is a folder of its own, and does not hide the chain's next one.
    const auto branch =
        extraction::find_or_add_item(tree, chain[4], "other", modelled_kind::folder, 8);
    EXPECT_TRUE(branch.added);
    EXPECT_EQ(
        extraction::find_or_add_item(tree, chain[4], key_of(5 % 3), modelled_kind::folder, 8).item,
        chain[5]);
    EXPECT_EQ(extraction::find_or_add_item(tree, chain[4], "other", modelled_kind::folder, 9).item,
              branch.item);
}

}  // namespace
