// The MySQL driver against the throwaway MariaDB server.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>

#include "db/driver.h"
#include "db/mysql/mysql_connect.h"
#include "db/sql_connection.h"
#include "platform/error.h"
#include "support/driver_options.h"
#include "support/error_of.h"
#include "support/mysql_server.h"
#include "support/test_env.h"
#include "value_print.h"

namespace qm::db {
namespace {

// A loopback port that nothing listens on: bound by us, then released.
std::string closedPort() {
#ifdef _WIN32
    // Winsock has to be started before the first socket call. If that fails no port can be probed,
    // so the function falls back to port 1 instead of failing the test here.
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return "1";
    const SOCKET fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int len = sizeof(sockaddr_in);
#else
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    socklen_t len = sizeof(sockaddr_in);
#endif
    // The braces zero the whole address, so sin_port stays 0 and bind lets the system pick a free
    // port. getsockname then writes the chosen port back into addr, which stays readable after the
    // socket is closed.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
#ifdef _WIN32
    ::closesocket(fd);
    ::WSACleanup();
#else
    ::close(fd);
#endif
    // The port sits in addr in network byte order. Without ntohs a little-endian machine would
    // turn 3306 (0x0CEA) into 59916 (0xEA0C).
    return std::to_string(ntohs(addr.sin_port));
}

// Opens a connection the way the program does, through the factory and SqlConnection, and turns
// the outcome into a string that callers compare with one EXPECT_EQ. Only Error is caught; another
// exception type leaves the helper and fails the test.
std::string connectError(const std::vector<std::string>& params,
                         const DriverOptions& options = test::driverOptions()) {
    DefaultConnectionFactory factory(options);
    SqlConnection conn("mysqlconnect", DriverKind::MySQL, factory);
    conn.params = params;
    try {
        conn.open();
    } catch (const Error& e) {
        // A failed open must not leave the object claiming a connection.
        EXPECT_FALSE(conn.connected());
        return e.what();
    }
    // An unexpected success comes back as text too, so the caller's comparison fails and prints
    // it.
    return "(connected)";
}

// Works on its own copy of the lines and swaps the ones with the same key. The key keeps its '=',
// so "Port=" cannot match a longer key that merely starts with "Port". A key that is absent is not
// added. The new line must contain '=': otherwise npos + 1 wraps to 0, the key is empty and every
// line is replaced.
std::vector<std::string> replaced(std::vector<std::string> lines, const std::string& line) {
    const std::string key = line.substr(0, line.find('=') + 1);
    for (std::string& l : lines) {
        if (l.starts_with(key))
            l = line;
    }
    return lines;
}

// Empty on purpose: it gives these tests their own suite name, while params(), session(), server()
// and database() come from the shared server fixture.
class MysqlDriverTest : public test::MySqlServer {};

TEST_F(MysqlDriverTest, ConnectsWithTheWizardLinesInBothAccessModes) {
    DefaultConnectionFactory factory(test::driverOptions());
    SqlConnection conn("mysqlconnect", DriverKind::MySQL, factory);
    // One SqlConnection serves both hosts, so the loop also shows that it can be opened again
    // after close() with other params.
    for (const char* host : {"HostName=localhost", "HostName=127.0.0.1"}) {
        conn.params = replaced(params(), host);
        conn.open();
        auto cursor = conn.session().query("select database(), @@session.sql_mode");
        ASSERT_TRUE(cursor->fetch());
        EXPECT_EQ(cursor->value(0), Value::text(database()));
        // sql_mode is a comma-separated list, so the test looks for the strict mode within it and
        // leaves the other modes open.
        EXPECT_NE(cursor->value(1).toText().find("STRICT_ALL_TABLES"), std::string::npos);
        conn.close();
    }
}

TEST_F(MysqlDriverTest, ConnectFailuresGiveTheServersOrClientsOwnMessage) {
    EXPECT_EQ(connectError(replaced(params(), "Password=wrong")),
              "Access denied for user '" + server().user + "'@'127.0.0.1' (using password: YES)");
    EXPECT_EQ(connectError(replaced(params(), "Database=no_such_db")),
              "Unknown database 'no_such_db'");
    // The client's own message; the system error number in brackets varies.
    const std::string refused = connectError(replaced(params(), "Port=" + closedPort()));
    EXPECT_TRUE(refused.starts_with("Can't connect to server on '127.0.0.1' (")) << refused;
    EXPECT_EQ(connectError(replaced(params(), "Port=x1")),
              "Port 'x1' is not a whole number from 0 to 65535");
}

TEST_F(MysqlDriverTest, TheConnectionAlwaysTalksUtf8mb4AndChecksTheNamedCharset) {
    std::vector<std::string> lines = params();
    // Put at the front so that the later cases can swap the charset by overwriting lines[0].
    lines.insert(lines.begin(), "ServerCharSet=latin1");
    auto session = mysql::connect({lines, test::driverOptions()});
    // The declared charset is reported as named, while the two session variables below show that
    // the connection itself talks utf8mb4.
    EXPECT_EQ(session->declaredCharset(), "latin1");
    auto cursor = session->query("select @@character_set_client, @@character_set_results");
    ASSERT_TRUE(cursor->fetch());
    EXPECT_EQ(cursor->value(0), Value::text("utf8mb4"));
    EXPECT_EQ(cursor->value(1), Value::text("utf8mb4"));

    lines[0] = "ServerCharSet=utf8";
    EXPECT_EQ(mysql::connect({lines, test::driverOptions()})->declaredCharset(), "utf8");
    lines[0] = "ServerCharSet=klingon";
    EXPECT_EQ(connectError(lines), "Unknown character set: 'klingon'");
    // The quote and bracket come back whole in the message: the text is handled as one unknown
    // name, not cut at the quote.
    lines[0] = "ServerCharSet=latin1')";
    EXPECT_EQ(connectError(lines), "Unknown character set: 'latin1')'");
}

TEST_F(MysqlDriverTest, QueriesDescribeTheirColumnsAndTable) {
    session().execute(
        "create table t (id bigint, pay decimal(12,2), at datetime, at6 datetime(6), "
        "name varchar(40), doc longtext, pic longblob, f double, d date)");
    // A condition that is never true yields the column descriptions without rows, so columns() is
    // filled before any fetch and the fetch at the end returns false.
    auto cursor = session().query("select * from `t` where 1=0");
    const std::vector<Column>& c = cursor->columns();
    // This must be an ASSERT: the loop below indexes types[] by c.size(), and a tenth column would
    // read past its nine entries.
    ASSERT_EQ(c.size(), 9u);
    for (const Column& col : c)
        EXPECT_EQ(col.table, "t");
    const ColumnType types[] = {ColumnType::Integer,  ColumnType::Decimal, ColumnType::DateTime,
                                ColumnType::DateTime, ColumnType::Text,    ColumnType::Text,
                                ColumnType::Binary,   ColumnType::Float,   ColumnType::Date};
    for (size_t i = 0; i < c.size(); ++i)
        EXPECT_EQ(c[i].type, types[i]) << c[i].name;
    EXPECT_EQ(c[1].precision, 12);
    EXPECT_EQ(c[1].scale, 2);
    // For a datetime the scale is the number of fraction digits: 0 for plain datetime, 6 for
    // datetime(6).
    EXPECT_EQ(c[2].scale, 0);
    EXPECT_EQ(c[3].scale, 6);
    EXPECT_FALSE(cursor->fetch());
}

TEST_F(MysqlDriverTest, ServerErrorsOfStatementsAreTheServersMessage) {
    try {
        session().execute("drop table no_such_table");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Unknown table '" + database() + ".no_such_table'");
    }
}

TEST_F(MysqlDriverTest, InsertRowsCommitsAllOrNothing) {
    // The three-character limit is what lets a later batch be refused: "dddd" has four, and strict
    // mode makes that an error where the value would otherwise be cut short.
    session().execute("create table t (id int not null, name varchar(3))");
    InsertBatch batch{
        "t",
        {"id", "name"},
        {{Value::integer(1), Value::text("a")}, {Value::integer(2), Value::text("b")}}};
    ApplyResult ok = session().insertRows(batch);
    EXPECT_EQ(ok.committed, 2u);
    EXPECT_FALSE(ok.refusal);

    // The first row is valid and the second is not. The message counts rows from 1 within the
    // batch, and the valid row must not stay behind either.
    batch.rows = {{Value::integer(3), Value::text("c")}, {Value::integer(4), Value::text("dddd")}};
    ApplyResult refused = session().insertRows(batch);
    EXPECT_EQ(refused.committed, 0u);
    EXPECT_EQ(refused.refusal, "Data too long for column 'name' at row 2");

    batch.rows = {{Value::integer(5), Value::text("e")}};
    // The batch is run without keeping its rows, so committed is 0 although nothing was refused.
    batch.commit = false;
    EXPECT_EQ(session().insertRows(batch).committed, 0u);

    // Only ids 1 and 2 may remain: count 2, sum 3. A leftover id 3 or 5 would change both. This
    // session would see its own uncommitted rows, so the query also shows that id 5 is not pending
    // in an open transaction. The server sums integers as decimal, hence the decimal value.
    auto cursor = session().query("select count(*), sum(id) from t");
    ASSERT_TRUE(cursor->fetch());
    EXPECT_EQ(cursor->value(0), Value::integer(2));
    EXPECT_EQ(cursor->value(1), Value::decimal("3"));
}

TEST_F(MysqlDriverTest, ALostConnectionIsAnErrorNotARefusal) {
    auto victim = mysql::connect({params(), test::driverOptions()});
    victim->execute("create table t (id int)");
    // The id has to be asked for on the victim's own connection, because the fixture's session is
    // the one that sends the kill.
    auto cursor = victim->query("select connection_id()");
    ASSERT_TRUE(cursor->fetch());
    session().execute("kill " + cursor->value(0).toText());
    InsertBatch batch{"t", {"id"}, {{Value::integer(1)}}};
    // A refusal would come back in ApplyResult for the caller to read. A dead connection says
    // nothing about the rows, so it has to throw.
    EXPECT_THROW(victim->insertRows(batch), Error);
}

// Waits are bounded and say what was waited for: a table another session holds locked,
// a server that gives no answer.
TEST_F(MysqlDriverTest, WaitsEndWithAMessageSayingWhatWasWaitedFor) {
    session().execute("create table t (id int)");
    // The fixture's session holds the lock while a second connection tries to read the table; the
    // holder itself would not be made to wait.
    session().execute("lock tables t write");
    DriverOptions options = test::driverOptions();
    {
        options.mysql.waits.lockWaitSeconds = 1;
        auto waiting = mysql::connect({params(), options});
        EXPECT_EQ(test::errorOf([&] { waiting->query("select * from t"); }),
                  "Lock wait timeout exceeded; try restarting transaction (waited 1 s for a "
                  "lock that another session holds on the table)");
    }
    // Released only after the first wait has failed, since an earlier unlock would let the select
    // through.
    session().execute("unlock tables");
    {
        options = test::driverOptions();
        // The sleep of 5 s is well over this 1 s limit, so the limit ends the wait first.
        options.mysql.waits.networkSeconds = 1;
        auto waiting = mysql::connect({params(), options});
        const std::string failure = test::errorOf([&] { waiting->execute("select sleep(5)"); });
        EXPECT_NE(failure.find("(the server gave no answer within 1 s)"), std::string::npos)
            << failure;
        // The answer to the sleep could still arrive and be taken for that of a later statement,
        // so the connection counts as dead.
        EXPECT_FALSE(waiting->alive());
    }
    // A setting the program could not take fails the connection, naming it.
    EXPECT_EQ(
        connectError(params(), test::driverOptionsWith({{"QUILLMERE_MYSQL_LOCK_WAIT", "soon"}})),
        "QUILLMERE_MYSQL_LOCK_WAIT 'soon' is not a whole number of seconds");
}

// The client's max-allowed-packet (an option file's) bounds the rows read: a larger row
// fails its query with a message naming the limit, on a connection that stays usable (the
// client library, left to its own limit, would drop the connection as if the server had
// gone away).
TEST_F(MysqlDriverTest, ARowReadOverTheClientsPacketLimitFailsNamingItAndTheConnectionLives) {
    session().execute("create table t (id int, doc longblob)");
    // repeat() builds the large value on the server, which keeps the statement itself small. Small
    // rows stand on both sides of the large one.
    session().execute("insert into t values (1, 'small'), (2, repeat('x', 3000000)), (3, 'end')");
    test::ScratchDir scratch;
    const std::filesystem::path options = scratch.path() / "my.cnf";
    std::ofstream(options) << "[client]\nmax-allowed-packet = 1M\n";
    DriverOptions limits = test::driverOptions();
    limits.mysql.defaultsFile = options;
    auto limited = mysql::connect({params(), limits});
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "stored");
        {
            const std::string sql = "select id, doc from t order by id";
            auto cursor = streamed ? limited->streamQuery(sql) : limited->query(sql);
            ASSERT_TRUE(cursor->fetch());
            EXPECT_EQ(cursor->value(1), Value::bytes("small"));
            // The size counts the row as sent: 3000000 bytes of doc with a 4-byte length prefix,
            // plus the one-digit id with its 1-byte prefix, makes 3000006. The limit 1M is 1024 *
            // 1024 = 1048576.
            EXPECT_EQ(test::errorOf([&] { cursor->fetch(); }),
                      "A row of table t is 3000006 bytes, over the client's max-allowed-packet "
                      "of 1048576 bytes (set in the MySQL option files)");
        }
        // The cursor's block has ended, with row 3 never fetched. The count on the same connection
        // shows that nothing of the abandoned result gets into the next answer.
        EXPECT_TRUE(limited->alive());
        auto count = limited->query("select count(*) from t");
        ASSERT_TRUE(count->fetch());
        EXPECT_EQ(count->value(0), Value::integer(3));
    }
}

}  // namespace
}  // namespace qm::db
