// The two roles of a connection: the factory picks the driver by the role asked for and
// the source's Database line, and a connection hands out its session only in its own role
// (a source is never written to). No server needed: the target's driver is recognised by
// the failure of a setting it alone reads, and the target connection gets the recording
// factory's session.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/client_dataset.h"
#include "db/driver.h"
#include "db/sql_connection.h"
#include "support/driver_options.h"
#include "support/error_of.h"
#include "support/recording_factory.h"
#include "support/sample_source.h"
#include "support/test_env.h"

namespace qm::db {
namespace {

class ConnectionRolesTest : public ::testing::Test {
protected:
    void SetUp() override {
        sample_.addTable("T", {test::SampleSource::number("ID", 10)});
        sample_.exec("insert into T values (1), (2)");
    }

    test::ScratchDir scratch_;
    test::SampleSource sample_{scratch_.path() / "sample.db"};
};

TEST_F(ConnectionRolesTest, TheFactoryChoosesTheDriverByTheRoleAndTheSourcesDatabase) {
    DriverOptions options = test::driverOptions();
    options.mysql.invalidSetting = "the MySQL driver's own setting";
    DefaultConnectionFactory factory(options);
    // A source named "sqlite:PATH" is the sample file: the SQLite driver's literal.
    const std::unique_ptr<SourceSession> source =
        factory.connectSource({"Database=" + sample_.service(), "User_Name=scott"});
    EXPECT_EQ(source->numberLiteral(7), "cast(7 as integer)");
    EXPECT_EQ(source->estimatedRows("T"), 2);
    // The same line on the target is a MySQL database name: the MySQL driver is asked.
    EXPECT_EQ(test::errorOf([&] {
                  factory.connectTarget({"Database=" + sample_.service(), "HostName=127.0.0.1"});
              }),
              "the MySQL driver's own setting");
    EXPECT_EQ(factory.defaultDatabase(DriverKind::Oracle), "");
}

TEST_F(ConnectionRolesTest, AConnectionGivesItsSessionInItsOwnRoleOnly) {
    test::RecordingConnectionFactory factory;
    SqlConnection oracle("oracleconn", DriverKind::Oracle, factory);
    SqlConnection mysql("mysqlconnect", DriverKind::MySQL, factory);
    oracle.params = {"Database=" + sample_.service()};
    for (SqlConnection* c : {&oracle, &mysql}) {
        SCOPED_TRACE(c->name());
        EXPECT_EQ(test::errorOf([&] { c->source(); }),
                  "Connection '" + c->name() + "' is not open");
        EXPECT_EQ(test::errorOf([&] { c->target(); }),
                  "Connection '" + c->name() + "' is not open");
        c->open();
    }
    ASSERT_EQ(factory.attempts.size(), 2u);
    EXPECT_EQ(factory.attempts[0].kind, DriverKind::Oracle);
    EXPECT_EQ(factory.attempts[1].kind, DriverKind::MySQL);

    EXPECT_EQ(&oracle.source(), &oracle.session());
    EXPECT_EQ(test::errorOf([&] { oracle.target(); }),
              "Connection 'oracleconn' is a source, only read: rows cannot be written through it");
    EXPECT_EQ(&mysql.target(), &mysql.session());
    EXPECT_EQ(test::errorOf([&] { mysql.source(); }),
              "Connection 'mysqlconnect' is the target, not a source");
}

// A client dataset reads through a source connection as through any other, and rows
// buffered on it are refused at the apply: the source is only read.
TEST_F(ConnectionRolesTest, RowsAppliedThroughASourceConnectionAreRefused) {
    DefaultConnectionFactory factory(test::driverOptions());
    SqlConnection oracle("oracleconn", DriverKind::Oracle, factory);
    oracle.params = {"Database=" + sample_.service()};
    oracle.open();
    ClientDataSet data("oracledata");
    data.setConnection(&oracle);
    data.dataSet().commandText = "select * from T where 1=0";
    data.open();
    ASSERT_EQ(data.tableName(), "T");
    data.append();
    data.setField("ID", Value::decimal("3"));
    data.post();
    EXPECT_EQ(test::errorOf([&] { data.applyUpdates(0); }),
              "Connection 'oracleconn' is a source, only read: rows cannot be written through it");
    const std::unique_ptr<Cursor> count = oracle.session().query("select count(*) from T");
    ASSERT_TRUE(count->fetch());
    EXPECT_EQ(count->value(0).toText(), "2");
}

}  // namespace
}  // namespace qm::db
