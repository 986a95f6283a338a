// The output tree unpacking would make, held compactly: every folder and file it creates,
// filed under its folder and its name's key (platform::name_filing), with the entry behind it.
// The folders an entry makes below the last one it finds are one node, a chain of keys, so an
// entry costs at most two nodes (its new folders and its file) however deep its name goes:
// 16 bytes each, their keys, and a slot or two of the index. The index is hashed under a key
// drawn for each tree, so no choice of names makes its look-ups slow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keyed_hash.h"

namespace extraction {

enum class modelled_kind : std::uint8_t { folder, file };

// A folder or file of the model: its node, and where in the node's chain of folders it is.
// Nodes are numbered from 1 in the order they are added; node 0 is the folder unpacking runs
// in. Numbers are 32-bit: four billion nodes would need far more memory than a process has.
struct modelled_item {
    std::uint32_t node = 0;
    std::uint8_t depth = 0;
    bool operator==(const modelled_item&) const = default;
};
inline constexpr modelled_item model_root{};

struct modelled_tree {
    struct node {
        std::uint32_t folder;  // the node of the folder it is in
        std::uint32_t entry;   // a folder: the entry that made it; a file: the last one written
        std::uint64_t key_at : 40;  // its keys in keys, each a length byte then the key
        std::uint64_t levels : 5;   // folders in the chain; 1 for a file
        std::uint64_t folder_depth : 4;
        std::uint64_t kind : 1;
    };
    std::vector<node> nodes;           // node n at n - 1
    std::string keys;                  // every key, back to back
    std::vector<std::uint32_t> index;  // open addressing by folder and first key; 0: free
    hash_key hashing = fresh_hash_key();
};

// The item filed under key in folder; where there is none, one is added, of kind and made by
// entry, in the same look-up. A key is at most 255 bytes.
struct placed_item {
    modelled_item item;
    modelled_kind kind;
    std::uint32_t entry;  // the entry behind the item found, or the one that made it
    bool added;
};
[[nodiscard]] placed_item find_or_add_item(modelled_tree& tree, modelled_item folder,
                                           std::string_view key, modelled_kind kind,
                                           std::uint32_t entry);

// A file's entry, after a later entry replaced it.
void set_file_entry(modelled_tree& tree, modelled_item file, std::uint32_t entry);

// What the tree holds, for the tests and the benchmark's figures.
[[nodiscard]] std::size_t bytes_held(const modelled_tree& tree);

}  // namespace extraction
