/*
 * Tests the sealing of passwords with a key kept in a file. protect makes the key file when there
 * is none and throws when it cannot get a usable key. unprotect and tryUnprotect open a value with
 * that key and pass untagged text through; a value that does not open is "" from the first and
 * nullopt from the second. The cases alter the stored text, remove the key or break it.
 */
#include "platform/sodium_secret_protector.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "fs_probe.h"
#include "platform/error.h"
#include "support/test_env.h"

namespace qm::platform {
namespace {

constexpr std::string_view kTag = SodiumSecretProtector::kTag;

class SodiumSecretProtectorTest : public ::testing::Test {
protected:
    test::ScratchDir scratch;
    std::filesystem::path keyFolder = scratch.path() / "cfg" / "Ferrowick";
    std::filesystem::path keyFile = keyFolder / "quillmere.key";
    // Constructing a protector makes no key file; that comes with the first protect. Tests that
    // put something else in its place beforehand rely on this.
    SodiumSecretProtector protector{keyFile};

    // The message of the qm::Error that protect throws, or "" when it does not throw.
    static std::string protectFailure(SodiumSecretProtector& p) {
        try {
            p.protect("secret");
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(SodiumSecretProtectorTest, RoundTripsAnyPassword) {
    // The length 10 is needed to keep the nul byte and what follows it: 3 + 1 + 6 characters.
    // Without it the string would end at "nul".
    for (std::string plain : {std::string(), std::string("tiger"), std::string("a=b;c\"d'e"),
                              std::string("two\r\nlines"), std::string("pässwörd 密码"),
                              std::string("nul\0inside", 10), std::string(1000, 'x')}) {
        std::string stored = protector.protect(plain);
        EXPECT_TRUE(stored.starts_with(kTag)) << stored;
        EXPECT_EQ(protector.unprotect(stored), plain);
        EXPECT_EQ(protector.tryUnprotect(stored), plain) << "a sealed empty password opens";
        EXPECT_EQ(SodiumSecretProtector(keyFile).unprotect(stored), plain) << "key not kept";
    }
}

TEST_F(SodiumSecretProtectorTest, StoredFormHidesThePassword) {
    std::string first = protector.protect("CorrectHorse");
    std::string second = protector.protect("CorrectHorse");
    EXPECT_EQ(first.find("CorrectHorse"), std::string::npos);
    EXPECT_NE(first, second) << "every value needs a fresh nonce";
    EXPECT_EQ(first.find_first_of("\r\n"), std::string::npos) << "must fit on one line";
}

TEST_F(SodiumSecretProtectorTest, UntaggedTextIsThePlainPassword) {
    // Near misses of the tag are passwords too: a missing colon or capital letters are enough to
    // make the text plain.
    for (std::string plain : {"", "hunter2", "qmenc1", "QMENC1:abc", "mem:k:x"}) {
        EXPECT_EQ(protector.unprotect(plain), plain);
        EXPECT_EQ(protector.tryUnprotect(plain), plain);
    }
    EXPECT_FALSE(std::filesystem::exists(keyFile)) << "reading must not make a key";
}

TEST_F(SodiumSecretProtectorTest, FirstProtectMakesAPrivateKeyFile) {
    protector.protect("x");
    EXPECT_EQ(std::filesystem::file_size(keyFile), SodiumSecretProtector::kKeySize);
    EXPECT_EQ(test::fileMode(keyFile), 0600);
    EXPECT_EQ(test::fileMode(keyFolder), 0700);
    EXPECT_EQ(test::folderEntries(keyFolder), std::vector<std::string>{"quillmere.key"});
}

TEST_F(SodiumSecretProtectorTest, DamagedOrForeignValuesDoNotOpen) {
    std::string stored = protector.protect("secret");
    std::string flipped = stored;
    // Switching to B when the character is already A makes sure the text changes. Offset 40 is a
    // multiple of 4 and so starts a base64 group, where all six bits of the character count in the
    // decoded bytes.
    flipped[kTag.size() + 40] = flipped[kTag.size() + 40] == 'A' ? 'B' : 'A';

    test::ScratchDir otherScratch;
    SodiumSecretProtector otherUser(otherScratch.path() / "quillmere.key");
    std::string foreign = otherUser.protect("secret");

    // Each of these still carries the tag, so none may pass as a plain password. The last one is
    // intact but sealed with another key.
    for (const std::string& bad : {flipped, stored.substr(0, stored.size() - 4), std::string(kTag),
                                   std::string(kTag) + "AAAA", std::string(kTag) + "not*base64!",
                                   stored + "AAAA", foreign}) {
        EXPECT_EQ(protector.unprotect(bad), "") << bad;
        EXPECT_EQ(protector.tryUnprotect(bad), std::nullopt) << bad;
    }
}

TEST_F(SodiumSecretProtectorTest, WithoutAKeyTaggedValuesDoNotOpen) {
    // An empty password is the hard case, because unprotect returns "" whether or not it opens;
    // only tryUnprotect shows the failure.
    std::string stored = protector.protect("");
    std::filesystem::remove(keyFile);
    EXPECT_EQ(SodiumSecretProtector(keyFile).unprotect(stored), "");
    EXPECT_EQ(SodiumSecretProtector(keyFile).tryUnprotect(stored), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(keyFile));
}

struct BrokenKey {
    const char* name;
    std::string bytes;
    std::filesystem::perms mode;
    const char* fault;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const BrokenKey& c, std::ostream* os) {
    *os << c.name;
}

class BrokenKeyFile : public SodiumSecretProtectorTest,
                      public ::testing::WithParamInterface<BrokenKey> {};

TEST_P(BrokenKeyFile, IsRefusedWithoutCrashOrReplacement) {
    // Sealed while the key is still good, which also creates the folder, so the broken key is the
    // only reason it does not open later.
    std::string stored = protector.protect("secret");
    const auto& c = GetParam();
    test::putBytes(keyFile, c.bytes);
    std::filesystem::permissions(keyFile, c.mode);

    // A new object, so no key held by the first one can hide the broken file.
    SodiumSecretProtector fresh(keyFile);
    EXPECT_EQ(fresh.unprotect(stored), "");
    EXPECT_EQ(fresh.tryUnprotect(stored), std::nullopt);
    std::string message = protectFailure(fresh);
    EXPECT_NE(message.find(keyFile.string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    EXPECT_EQ(test::fileBytes(keyFile), c.bytes) << "a broken key must be left for the user";
}

using P = std::filesystem::perms;
// 31 and 33 bytes lie on either side of the 32 a key needs, so the length must match exactly. The
// last two have the right length and fail on their mode alone, 0640 and 0602.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenKeyFile,
    ::testing::Values(BrokenKey{"Empty", "", P::owner_read | P::owner_write, "does not hold a key"},
                      BrokenKey{"Short", std::string(31, 'k'), P::owner_read | P::owner_write,
                                "does not hold a key"},
                      BrokenKey{"Long", std::string(33, 'k'), P::owner_read | P::owner_write,
                                "does not hold a key"},
                      BrokenKey{"GroupReadable", std::string(32, 'k'),
                                P::owner_read | P::owner_write | P::group_read, "other users"},
                      BrokenKey{"WorldWritable", std::string(32, 'k'),
                                P::owner_read | P::owner_write | P::others_write, "other users"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SodiumSecretProtectorTest, KeyPathTakenByAFolderIsRefused) {
    std::filesystem::create_directories(keyFile);
    EXPECT_NE(protectFailure(protector).find("does not hold a key"), std::string::npos);
    // Opening does not throw where protect does; it gives "" as for other values that do not open.
    EXPECT_EQ(protector.unprotect(std::string(kTag) + "AAAA"), "");
}

TEST_F(SodiumSecretProtectorTest, KeyThatCannotBeMadeIsAnError) {
    test::putBytes(scratch.path() / "cfg", "a file, not a folder");
    EXPECT_NE(protectFailure(protector).find("Cannot create folder"), std::string::npos);
    SodiumSecretProtector nowhere{std::filesystem::path()};
    EXPECT_NE(protectFailure(nowhere), "");
}

TEST(SodiumSecretProtectorDefault, KeyLivesInTheConfigFolder) {
    EXPECT_EQ(defaultKeyPath({"/cfg", {}, {}}), "/cfg/Ferrowick/quillmere.key");
}

}  // namespace
}  // namespace qm::platform
