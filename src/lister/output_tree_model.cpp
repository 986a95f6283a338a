#include "output_tree_model.h"

namespace lister {
namespace {

constexpr std::size_t first_index_size = 1024;

// FNV-1a over the folder's id and the key: cheap, and spread well enough for names.
std::uint64_t hash_of(item_id folder, std::string_view key) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    const auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 0x100000001b3u; };
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(folder >> shift));
    for (const char c : key) mix(static_cast<unsigned char>(c));
    return hash;
}

std::string_view key_of(const modelled_tree& tree, const modelled_tree::item& item) {
    const std::size_t at = item.key_at;
    return std::string_view(tree.keys).substr(at + 1, static_cast<unsigned char>(tree.keys[at]));
}

const modelled_tree::item& item_at(const modelled_tree& tree, item_id id) {
    return tree.items[id - 1];
}

// The slot that holds the item filed under key in folder, or the free slot where it would go.
std::size_t slot_for(const modelled_tree& tree, item_id folder, std::string_view key) {
    const std::size_t mask = tree.index.size() - 1;
    for (std::size_t slot = hash_of(folder, key) & mask;; slot = (slot + 1) & mask) {
        const item_id held = tree.index[slot];
        if (held == 0) return slot;
        const modelled_tree::item& item = item_at(tree, held);
        if (item.folder == folder && key_of(tree, item) == key) return slot;
    }
}

// Kept at most half full, so a look-up probes a slot or two.
void make_room(modelled_tree& tree) {
    if ((tree.items.size() + 1) * 2 <= tree.index.size()) return;
    tree.index.assign(tree.index.empty() ? first_index_size : tree.index.size() * 2, 0);
    for (std::size_t n = 0; n < tree.items.size(); ++n) {
        const modelled_tree::item& item = tree.items[n];
        tree.index[slot_for(tree, item.folder, key_of(tree, item))] = static_cast<item_id>(n + 1);
    }
}

}  // namespace

placed_item find_or_add_item(modelled_tree& tree, item_id folder, std::string_view key,
                             item_kind kind, std::uint32_t entry) {
    make_room(tree);
    const std::size_t slot = slot_for(tree, folder, key);
    if (tree.index[slot] != 0) return {tree.index[slot], false};
    const std::size_t key_at = tree.keys.size();
    tree.keys.push_back(static_cast<char>(key.size()));
    tree.keys.append(key);
    tree.items.push_back({key_at, static_cast<std::uint64_t>(kind), folder, entry});
    tree.index[slot] = static_cast<item_id>(tree.items.size());
    return {tree.index[slot], true};
}

item_kind kind_of(const modelled_tree& tree, item_id id) {
    return static_cast<item_kind>(item_at(tree, id).kind);
}

std::uint32_t entry_of(const modelled_tree& tree, item_id id) { return item_at(tree, id).entry; }

void set_entry(modelled_tree& tree, item_id id, std::uint32_t entry) {
    tree.items[id - 1].entry = entry;
}

}  // namespace lister
