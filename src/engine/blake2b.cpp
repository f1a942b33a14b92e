/*
 * Hashes a whole message in one call. blake2b() seeds the state with the digest length, passes the
 * data to State::compress in 128-byte blocks and writes the state words out as bytes. Before each
 * compress, count must already include that block's bytes, and exactly one call, the final one, is
 * marked last.
 */
#include "engine/blake2b.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace qm::engine {

namespace {

// Used twice: as the starting state and as the lower half of the work vector in every compress.
constexpr std::array<uint64_t, 8> kIv = {
    0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
    0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL};

// Each row orders the 16 message words for one round. There are ten distinct orders, and the last
// two rows repeat the first two to make twelve rounds.
constexpr uint8_t kSigma[12][16] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                    {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
                                    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4},
                                    {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
                                    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13},
                                    {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
                                    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11},
                                    {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
                                    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5},
                                    {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
                                    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                    {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3}};

constexpr uint64_t rotr(uint64_t x, int n) {
    // n must be 1 to 63, since shifting by 64 is undefined.
    return (x >> n) | (x << (64 - n));
}

uint64_t load64(const uint8_t* p) {
    uint64_t v = 0;
    // Starts at the highest byte, so the word is little-endian on any machine and p needs no
    // alignment.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

struct State {
    // Has no default value; the creator must supply it, as State{kIv} does.
    std::array<uint64_t, 8> h;
    uint64_t count = 0;  // bytes hashed so far (messages beyond 2^64 bytes do not occur here)

    void compress(const uint8_t* block, bool last) {
        uint64_t m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = load64(block + 8 * i);
        uint64_t v[16];
        for (int i = 0; i < 8; ++i) {
            v[i] = h[i];
            v[i + 8] = kIv[i];
        }
        // The low half of the 128-bit byte counter. The high half belongs in v[13], which stays as
        // it is because count has 64 bits.
        v[12] ^= count;
        if (last)
            v[14] = ~v[14];
        auto mix = [&v](int a, int b, int c, int d, uint64_t x, uint64_t y) {
            v[a] = v[a] + v[b] + x;
            v[d] = rotr(v[d] ^ v[a], 32);
            v[c] = v[c] + v[d];
            v[b] = rotr(v[b] ^ v[c], 24);
            v[a] = v[a] + v[b] + y;
            v[d] = rotr(v[d] ^ v[a], 16);
            v[c] = v[c] + v[d];
            v[b] = rotr(v[b] ^ v[c], 63);
        };
        // The first four mixes work on the columns of the 4x4 work matrix and the next four on its
        // diagonals, so they must follow in this order.
        for (const auto& s : kSigma) {
            mix(0, 4, 8, 12, m[s[0]], m[s[1]]);
            mix(1, 5, 9, 13, m[s[2]], m[s[3]]);
            mix(2, 6, 10, 14, m[s[4]], m[s[5]]);
            mix(3, 7, 11, 15, m[s[6]], m[s[7]]);
            mix(0, 5, 10, 15, m[s[8]], m[s[9]]);
            mix(1, 6, 11, 12, m[s[10]], m[s[11]]);
            mix(2, 7, 8, 13, m[s[12]], m[s[13]]);
            mix(3, 4, 9, 14, m[s[14]], m[s[15]]);
        }
        for (int i = 0; i < 8; ++i)
            h[i] ^= v[i] ^ v[i + 8];
    }
};

}  // namespace

void blake2b(std::span<uint8_t> digest, std::string_view data) {
    if (digest.empty() || digest.size() > 64)
        throw std::invalid_argument("BLAKE2b digests are 1 to 64 bytes long");
    State state{kIv};
    // Low byte: digest length; the rest: no key, fanout 1 and depth 1. A 32-byte digest uses
    // 0x01010020, so a shorter digest is not a prefix of a longer one.
    state.h[0] ^= 0x01010000ULL ^ digest.size();

    const auto* p = reinterpret_cast<const uint8_t*>(data.data());
    size_t left = data.size();
    // Every full block but the last goes through as it is; the last (full or partial) is
    // padded with zeros and marked final.
    while (left > 128) {
        state.count += 128;
        state.compress(p, false);
        p += 128;
        left -= 128;
    }
    // Exactly 128 bytes skip the loop and are hashed here as a full final block; empty data gives
    // one block of zeros with count 0.
    uint8_t block[128] = {};
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (left > 0)
        std::memcpy(block, p, left);
    state.count += left;
    state.compress(block, true);

    for (size_t i = 0; i < digest.size(); ++i)
        digest[i] = static_cast<uint8_t>(state.h[i / 8] >> (8 * (i % 8)));
}

}  // namespace qm::engine
