// The output tree unpacking would make, held compactly: every folder and file it creates,
// filed under its folder and its name's key (platform::name_filing), with the entry behind it.
// Memory grows with the items alone: 16 bytes each, its key and a slot or two of the index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lister {

enum class item_kind : std::uint8_t { folder, file };

// Items are numbered from 1 in the order they are added; 0 is the extraction folder itself.
// Ids are 32-bit: four billion items would need far more memory than a process is given.
using item_id = std::uint32_t;
inline constexpr item_id extraction_folder = 0;

struct modelled_tree {
    struct item {
        std::uint64_t key_at : 56;  // where its key starts in keys: a length byte, then the key
        std::uint64_t kind : 8;
        item_id folder;
        std::uint32_t entry;  // a folder: the entry that made it; a file: the last one written
    };
    std::vector<item> items;     // item n at n - 1
    std::string keys;            // every key, back to back
    std::vector<item_id> index;  // open addressing by folder and key; 0 marks a free slot
};

// The item filed under key in folder; where there is none, one is added, of kind and made by
// entry, in the same look-up. A key is at most 255 bytes.
struct placed_item {
    item_id id;
    bool added;
};
[[nodiscard]] placed_item find_or_add_item(modelled_tree& tree, item_id folder,
                                           std::string_view key, item_kind kind,
                                           std::uint32_t entry);

[[nodiscard]] item_kind kind_of(const modelled_tree& tree, item_id id);
[[nodiscard]] std::uint32_t entry_of(const modelled_tree& tree, item_id id);
void set_entry(modelled_tree& tree, item_id id, std::uint32_t entry);

}  // namespace lister
