/*
 * Holds the model in three arrays: nodes, a byte string of length-prefixed keys, and an
 * open-addressing index of node numbers. Only each node's first key is in the index.
 * find_or_add_item therefore first tries the next key of the chain its folder lies in. Otherwise
 * it makes room, probes the index by folder node, depth and key, and then returns the node found,
 * lengthens the newest chain, or appends a new node. make_room must run before the probe, because
 * growing rehashes every slot.
 */
#include "output_tree_model.h"

namespace extraction {
namespace {

// A power of two, as the mask in slot_for needs, and each growth doubles it.
constexpr std::size_t first_index_size = 1024;
// A name has at most 16 components, so no chain is longer.
constexpr std::uint32_t longest_chain = 16;

using node = modelled_tree::node;

// Node numbers start at 1, so 0 can mean both a free index slot and the root folder.
const node& node_of(const modelled_tree& tree, std::uint32_t id) { return tree.nodes[id - 1]; }

// The key of the chain's folder at depth.
std::string_view key_at_depth(const modelled_tree& tree, const node& n, std::size_t depth) {
    std::size_t at = n.key_at;
    // Each step skips one length byte and its key: with keys holding 1,'a',2,'b','c' from key_at
    // 0, depth 1 moves to 2 and reads the 2 bytes from 3, "bc".
    for (; depth > 0; --depth) at += 1 + static_cast<unsigned char>(tree.keys[at]);
    return std::string_view(tree.keys).substr(at + 1, static_cast<unsigned char>(tree.keys[at]));
}

std::uint64_t hash_of(const modelled_tree& tree, std::uint32_t folder, std::uint32_t depth,
                      std::string_view key) {
    // The folder number as four bytes, lowest first, then the depth byte and the key; a key of at
    // most 255 bytes fits.
    char bytes[5 + 255];
    for (int n = 0; n < 4; ++n) bytes[n] = static_cast<char>(folder >> (8 * n));
    bytes[4] = static_cast<char>(depth);
    key.copy(bytes + 5, key.size());
    return keyed_hash(tree.hashing, {bytes, 5 + key.size()});
}

// The slot that holds the node filed under key in folder, or the free slot where it would go.
std::size_t slot_for(const modelled_tree& tree, std::uint32_t folder, std::uint32_t depth,
                     std::string_view key) {
    const std::size_t mask = tree.index.size() - 1;
    // Linear probing; the loop ends because make_room always leaves free slots.
    for (std::size_t slot = hash_of(tree, folder, depth, key) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = tree.index[slot];
        if (held == 0) return slot;
        const node& n = node_of(tree, held);
        // Only the first key is compared, since deeper folders of a chain never get a slot.
        if (n.folder == folder && n.folder_depth == depth && key_at_depth(tree, n, 0) == key) {
            return slot;
        }
    }
}

// Kept at most two thirds full, so a look-up probes a few slots.
void make_room(modelled_tree& tree) {
    // With 1024 slots, 682 nodes fit: at 682 the test gives 683 * 3 = 2049 > 2048, so the index
    // grows before the 683rd node.
    if ((tree.nodes.size() + 1) * 3 <= tree.index.size() * 2) return;
    // The first call finds the index empty and makes 1024 slots; each later call doubles it and
    // reinserts every node under its first key.
    tree.index.assign(tree.index.empty() ? first_index_size : tree.index.size() * 2, 0);
    for (std::size_t n = 0; n < tree.nodes.size(); ++n) {
        const node& held = tree.nodes[n];
        tree.index[slot_for(tree, held.folder, held.folder_depth, key_at_depth(tree, held, 0))] =
            static_cast<std::uint32_t>(n + 1);
    }
}

void append_key(modelled_tree& tree, std::string_view key) {
    tree.keys.push_back(static_cast<char>(key.size()));
    tree.keys.append(key);
}

// A folder made below the last folder of the newest chain, by the entry that made that chain,
// lengthens the chain: its keys are the last in keys.
bool lengthens_newest_chain(const modelled_tree& tree, modelled_item folder, modelled_kind kind,
                            std::uint32_t entry) {
    if (kind != modelled_kind::folder || folder.node == 0 || folder.node != tree.nodes.size()) {
        return false;
    }
    const node& newest = tree.nodes.back();
    return static_cast<modelled_kind>(newest.kind) == modelled_kind::folder &&
           newest.entry == entry && folder.depth + 1u == newest.levels &&
           newest.levels < longest_chain;
}

}  // namespace

placed_item find_or_add_item(modelled_tree& tree, modelled_item folder, std::string_view key,
                             modelled_kind kind, std::uint32_t entry) {
    // A deeper folder of the folder's own chain has no slot, so it is found here or not at all.
    if (folder.node != 0) {
        const node& chain = node_of(tree, folder.node);
        if (folder.depth + 1u < chain.levels &&
            key_at_depth(tree, chain, folder.depth + 1u) == key) {
            const modelled_item next{folder.node, static_cast<std::uint8_t>(folder.depth + 1)};
            return {next, modelled_kind::folder, chain.entry, false};
        }
    }
    make_room(tree);
    const std::size_t slot = slot_for(tree, folder.node, folder.depth, key);
    // A node found through the index is entered at its first level, depth 0.
    if (const std::uint32_t held = tree.index[slot]; held != 0) {
        const node& found = node_of(tree, held);
        return {{held, 0}, static_cast<modelled_kind>(found.kind), found.entry, false};
    }
    if (lengthens_newest_chain(tree, folder, kind, entry)) {
        node& newest = tree.nodes.back();
        // The lengthened folder gets no index slot; later look-ups reach it through the chain test
        // above.
        append_key(tree, key);
        ++newest.levels;
        return {{folder.node, static_cast<std::uint8_t>(folder.depth + 1)}, kind, entry, true};
    }
    const std::size_t key_at = tree.keys.size();
    append_key(tree, key);
    tree.nodes.push_back(
        {folder.node, entry, key_at, 1, folder.depth, static_cast<std::uint64_t>(kind)});
    const auto id = static_cast<std::uint32_t>(tree.nodes.size());
    tree.index[slot] = id;
    return {{id, 0}, kind, entry, true};
}

void set_file_entry(modelled_tree& tree, modelled_item file, std::uint32_t entry) {
    tree.nodes[file.node - 1].entry = entry;
}

std::size_t bytes_held(const modelled_tree& tree) {
    // Capacities rather than sizes, so the figure counts memory reserved but not yet used.
    return tree.nodes.capacity() * sizeof(node) + tree.keys.capacity() +
           tree.index.capacity() * sizeof(std::uint32_t);
}

}  // namespace extraction
