/*
 * Computes a 64-bit hash of a byte string under a two-part key, mixing four 64-bit state words by
 * additions, rotations and exclusive-ors. Each word of input is absorbed with one mixing round,
 * and three more rounds finish the hash.
 */
#include "keyed_hash.h"

#include "platform/random.h"

namespace extraction {
namespace {

// bits must be from 1 to 63, since a shift by 64 is undefined; the calls here pass only 13, 16,
// 17, 21 or 32.
constexpr std::uint64_t rotated(std::uint64_t x, int bits) { return x << bits | x >> (64 - bits); }

struct sip_state {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = rotated(v1, 13) ^ v0;
        v0 = rotated(v0, 32);
        v2 += v3;
        v3 = rotated(v3, 16) ^ v2;
        v0 += v3;
        v3 = rotated(v3, 21) ^ v0;
        v2 += v1;
        v1 = rotated(v1, 17) ^ v2;
        v2 = rotated(v2, 32);
    }

    void absorb(std::uint64_t word) {
        v3 ^= word;
        round();
        v0 ^= word;
    }
};

// Packs at most 8 bytes, the first lowest: bytes 01 02 give 0x0201, and the unused high bytes stay
// zero.
std::uint64_t little_endian_word(std::string_view bytes) {
    std::uint64_t word = 0;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        word |= std::uint64_t{static_cast<unsigned char>(bytes[n])} << (8 * n);
    }
    return word;
}

}  // namespace

hash_key fresh_hash_key() {
    hash_key key;
    if (platform::random_bytes(&key, sizeof key)) return key;
    key.k0 = reinterpret_cast<std::uintptr_t>(&key) * 0x9e3779b97f4a7c15u;
    key.k1 = reinterpret_cast<std::uintptr_t>(&fresh_hash_key) ^ 0x94d049bb133111ebu;
    return key;
}

std::uint64_t keyed_hash(const hash_key& key, std::string_view bytes) {
    sip_state s{key.k0 ^ 0x736f6d6570736575u, key.k1 ^ 0x646f72616e646f6du,
                key.k0 ^ 0x6c7967656e657261u, key.k1 ^ 0x7465646279746573u};
    // The length mod 256 sits in the top byte of the last word, so the byte 01 and the bytes 01 00
    // hash differently.
    const std::uint64_t length_byte = std::uint64_t{bytes.size() & 0xff} << 56;
    for (; bytes.size() >= 8; bytes.remove_prefix(8))
        s.absorb(little_endian_word(bytes.substr(0, 8)));
    // Absorbed even when no bytes remain: an 8-byte input ends with a word holding only its
    // length.
    s.absorb(length_byte | little_endian_word(bytes));
    // Changing v2 here sets the finishing rounds apart from the absorbing ones.
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace extraction
