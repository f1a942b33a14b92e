#include "platform/windows_dpapi_protector.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace qm::platform {
namespace {

struct Password {
    const char* name;
    std::string plain;
};

// Names the case in test output instead of printing the password.
void PrintTo(const Password& c, std::ostream* os) {
    *os << c.name;
}

class DpapiProtector : public ::testing::TestWithParam<Password> {
protected:
    DpapiSecretProtector protector;
};

TEST_P(DpapiProtector, ProtectsAndOpensAgain) {
    const std::string& plain = GetParam().plain;
    const std::string stored = protector.protect(plain);
    EXPECT_TRUE(stored.starts_with("qmenc1:")) << stored;
    if (!plain.empty()) {
        EXPECT_EQ(stored.find(plain), std::string::npos);
    }
    // One line of text, as the settings file and the registry value need it.
    EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(protector.tryUnprotect(stored), plain);
    EXPECT_EQ(protector.unprotect(stored), plain);
}

INSTANTIATE_TEST_SUITE_P(Table, DpapiProtector,
                         ::testing::Values(Password{"Empty", ""}, Password{"Ascii", "tiger"},
                                           Password{"BlanksAndTwoScripts", "pä ss wörd 汉字"},
                                           Password{"LineBreak", "line\r\nbreak"},
                                           Password{"ZeroByteInside",
                                                    std::string("nul\0inside", 10)},
                                           Password{"Long", std::string(3000, 'x')}));

TEST(DpapiProtectorForm, TheTagIsTheLinuxBuildsSoEitherKnowsTheOthersValuesAsProtected) {
    EXPECT_EQ(DpapiSecretProtector::kTag, "qmenc1:");
}

TEST(DpapiProtectorForm, AValueWithoutTheTagIsThePlainPassword) {
    DpapiSecretProtector protector;
    for (const std::string plain : {"", "tiger", "qmenc1", "QMENC1:abc", " qmenc1:AAAA"})
        EXPECT_EQ(protector.tryUnprotect(plain), plain);
}

TEST(DpapiProtectorForm, ProtectingTwiceGivesTwoTexts) {
    DpapiSecretProtector protector;
    EXPECT_NE(protector.protect("tiger"), protector.protect("tiger"));
}

// Changes the base64 text so that bytes near the end of the blob change, where the cipher
// text and its MAC are: Wine, for one, lets changed header bytes pass, which the value's
// own check does not cover.
std::string tampered(std::string stored, size_t fromEnd) {
    size_t at = stored.size() - fromEnd;
    while (stored[at] == '=')
        --at;
    stored[at] = stored[at] == 'A' ? 'B' : 'A';
    return stored;
}

TEST(DpapiProtectorForm, AValueThatDoesNotOpenGivesNoPassword) {
    DpapiSecretProtector protector;
    const std::string good = protector.protect("tiger");
    ASSERT_EQ(protector.tryUnprotect(good), "tiger");
    const std::string cases[] = {
        "qmenc1:",
        "qmenc1:!!!!",
        "qmenc1:AAAA",
        "qmenc1:" + good.substr(7, 40),   // cut short
        good.substr(0, good.size() - 4),  // a group missing
        good + "\n",                      // not canonical base64
        tampered(good, 3),
        tampered(good, 30),
        tampered(good, 60),
        // shaped like a value of the Linux build: nonce, MAC and five bytes, 45 in all
        "qmenc1:QQfY5GxhIpDpJV8Uv+oxFOeHG5rjEZXYjgtjtQYay0g1Rcoej32aaryWwCw6",
    };
    for (const std::string& stored : cases) {
        EXPECT_EQ(protector.tryUnprotect(stored), std::nullopt) << stored;
        EXPECT_EQ(protector.unprotect(stored), "") << stored;
    }
}

}  // namespace
}  // namespace qm::platform
