// BLAKE2b (RFC 7693), unkeyed, for digests of 1 to 64 bytes.
//
// The verifier hashes every row on both sides; it needs a fast hash that is the same on
// every system the program runs on, and nothing secret. This is the plain one-shot form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qm::engine {

// Writes the BLAKE2b digest of `data` into `digest` (its size, 1 to 64 bytes, is the
// digest length and part of the hash's parameters).
void blake2b(std::span<uint8_t> digest, std::string_view data);

}  // namespace qm::engine
