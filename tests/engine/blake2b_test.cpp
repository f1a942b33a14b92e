/*
 * Checks the BLAKE2b hash against published digests and, except on Windows, against libsodium.
 * digestOf feeds both kinds of test, hashing a string and returning the digest as lowercase hex,
 * so that mismatches are readable.
 */
#include "engine/blake2b.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sodium.h>
#endif

namespace {

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Two hex digits and the terminating zero that snprintf writes.
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        out += pair;
    }
    return out;
}

std::string digestOf(const std::string& data, size_t size) {
    // The hash takes its output size from the vector's length, and that size is part of the
    // computation: a 32-byte digest is not the first half of a 64-byte one.
    std::vector<uint8_t> digest(size);
    qm::engine::blake2b(digest, data);
    return hex(digest);
}

// Published values: RFC 7693 appendix A ("abc", 64 bytes) and the reference
// implementation's empty-input digests.
TEST(Blake2b, GivesThePublishedDigests) {
    EXPECT_EQ(digestOf("abc", 64),
              "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
              "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923");
    EXPECT_EQ(digestOf("", 64),
              "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419"
              "d25e1031afee585313896444934eb04b903a685b1448b755d56f701afe9be2ce");
    EXPECT_EQ(digestOf("The quick brown fox jumps over the lazy dog", 64),
              "a8add4bdddfd93e4877d2746e62817b116364a1fa7bc148d95090bc7333b3673"
              "f82401cf7aa2e4cb1ecd90296e3f14cb5413f8ed77be73045b13914cdcd6a918");
}

TEST(Blake2b, RefusesDigestSizesOutsideOneToSixtyFour) {
    // Sizes 0 and 65 are the nearest ones outside the allowed range on either side.
    std::vector<uint8_t> none;
    EXPECT_THROW(qm::engine::blake2b(none, "x"), std::invalid_argument);
    std::vector<uint8_t> tooLong(65);
    EXPECT_THROW(qm::engine::blake2b(tooLong, "x"), std::invalid_argument);
}

#ifndef _WIN32
// The block boundaries (127, 128, 129, 256 bytes) are where a hand-written compression
// loop goes wrong; libsodium's implementation is the reference for every length and size.
TEST(Blake2b, AgreesWithLibsodiumAcrossBlockBoundaries) {
    // sodium_init returns 1 if the library was already initialised, so only a negative result is a
    // failure.
    ASSERT_GE(sodium_init(), 0);
    for (size_t length : {0u, 1u, 127u, 128u, 129u, 255u, 256u, 257u, 1000u}) {
        std::string data;
        // The bytes repeat only after 256, so neighbouring 128-byte blocks differ and mixing them
        // up changes the digest.
        for (size_t i = 0; i < length; ++i)
            data += static_cast<char>(i * 7 + 3);
        for (size_t size : {16u, 32u, 64u}) {
            std::vector<uint8_t> expected(size);
            // The null key of length 0 selects the unkeyed hash, the one digestOf computes.
            crypto_generichash(expected.data(), size,
                               reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                               nullptr, 0);
            EXPECT_EQ(digestOf(data, size), hex(expected)) << length << " bytes, size " << size;
        }
    }
}
#endif

}  // namespace
