// A hash no input can aim at: SipHash-1-3 under a key drawn afresh for each table, so names
// crafted to collide under one run's key are spread like any others under the next.
#pragma once

#include <cstdint>
#include <string_view>

namespace extraction {

struct hash_key {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

// A key from the system's random source; where it gives none, from where the process lies in
// memory, which differs between runs where the system places programs at random.
[[nodiscard]] hash_key fresh_hash_key();

[[nodiscard]] std::uint64_t keyed_hash(const hash_key& key, std::string_view bytes);

}  // namespace extraction
