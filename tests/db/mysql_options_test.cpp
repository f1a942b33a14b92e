/*
 * Checks how the wizard's "Key=value" lines become connection options, without needing a server.
 * parsePort is tested alone first, then parseConnectOptions, which applies the same port rules and
 * throws Error for a bad port.
 */
#include "db/mysql/mysql_options.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace qm::db::mysql {
namespace {

TEST(MysqlPortTest, AcceptsWholeNumbersUpTo65535AndDefaultsWhenEmpty) {
    // Spaces around the number are ignored, and leading zeros do not make it octal: "00080" is 80.
    const std::pair<const char*, unsigned> cases[] = {
        {"", 3306}, {"3306", 3306}, {"0", 0}, {"65535", 65535}, {" 3307 ", 3307}, {"00080", 80},
    };
    for (const auto& [text, port] : cases)
        EXPECT_EQ(parsePort(text), port) << text;
}

TEST(MysqlPortTest, RefusesAnythingElseNamingThePort) {
    // The list covers letters, signs, fractions and exponents, the first number past the range,
    // and one too large for 32 bits, which must not wrap round into a valid port.
    for (const char* text :
         {"abc", "33o6", "65536", "-1", "+3306", "3306.0", "1e3", "99999999999"}) {
        try {
            parsePort(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Port '" + std::string(text) + "' is not a whole number from 0 to 65535");
        }
    }
}

TEST(MysqlOptionsTest, ReadsTheWizardLines) {
    const ConnectOptions o =
        parseConnectOptions({"ServerCharSet=latin1", "Database= shop ", "User_Name=ann",
                             "Password=p=w", "Port=", "HostName=db.example"});
    EXPECT_EQ(o.charset, "latin1");
    EXPECT_EQ(o.database, " shop ");  // as typed
    EXPECT_EQ(o.user, "ann");
    EXPECT_EQ(o.password, "p=w");  // split at the first '='
    EXPECT_EQ(o.port, 3306u);
    EXPECT_EQ(o.host, "db.example");
}

TEST(MysqlOptionsTest, LocalhostIsLoopbackOverTcpSoThePortCounts) {
    // Clients commonly take "localhost" to mean a local socket, where a port has no effect; the
    // numeric address keeps 3310 in use.
    const ConnectOptions o = parseConnectOptions({"Database=x", "Port=3310", "HostName=localhost"});
    EXPECT_EQ(o.host, "127.0.0.1");
    EXPECT_EQ(o.port, 3310u);
    EXPECT_EQ(o.charset, "");
}

TEST(MysqlOptionsTest, ABadPortFailsBeforeAnyConnection) {
    EXPECT_THROW(parseConnectOptions({"Database=x", "Port=http", "HostName=localhost"}), Error);
}

}  // namespace
}  // namespace qm::db::mysql
