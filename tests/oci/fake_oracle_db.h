// Builds the "database" the fake Oracle client serves: an SQLite file whose data tables
// are declared with Oracle type texts, with the dictionary views the driver is asked to
// read (USER_TABLES, USER_TAB_COLUMNS with NULLABLE and its LONG column DATA_DEFAULT,
// USER_INDEXES, USER_IND_COLUMNS, USER_CONSTRAINTS with its LONG SEARCH_CONDITION,
// USER_CONS_COLUMNS, USER_TAB_COMMENTS, USER_COL_COMMENTS, USER_TAB_IDENTITY_COLS)
// filled as Oracle fills them, and the accounts the fake logs on. Every table and column
// has its comment row, NULL until a test sets the comment, as in Oracle.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/sample_source.h"

namespace qm::test {

class FakeOracleDb {
public:
    // The schema the dictionary rows belong to (OWNER).
    static constexpr std::string_view kOwner = "SCOTT";

    struct Column {
        std::string name;
        std::string declared;  // Oracle's type text, e.g. "NUMBER(10,2)", "NCLOB"
        std::optional<std::string> dataDefault = std::nullopt;  // as written: "SYSDATE ", "'N'"
        bool nullable = true;  // false: NULLABLE 'N', as with a NOT NULL or primary key column
    };

    // A row of USER_CONSTRAINTS and its rows in USER_CONS_COLUMNS. Only what a kind of
    // constraint has is written: the condition for 'C', the referred key and delete rule
    // for 'R', the index for 'P' and 'U'.
    struct Constraint {
        std::string name;
        std::string table;
        char type = 'P';  // 'P' primary, 'U' unique, 'R' foreign key, 'C' check
        // Keys' columns get POSITION 1, 2, ...; a check's columns get none, as in Oracle.
        std::vector<std::string> columns;
        std::optional<std::string> searchCondition = std::nullopt;  // 'C', e.g. "salary > 0"
        std::optional<std::string> referredKey = std::nullopt;      // 'R': R_CONSTRAINT_NAME
        std::optional<std::string> referredOwner = std::nullopt;    // 'R': R_OWNER; else owner
        std::string deleteRule = "NO ACTION";                       // 'R': or "CASCADE", "SET NULL"
        std::optional<std::string> index = std::nullopt;  // 'P', 'U': the index behind the key
        bool enabled = true;                              // STATUS ENABLED / DISABLED
        bool deferrable = false;                          // DEFERRABLE / NOT DEFERRABLE
        bool validated = true;                            // VALIDATED / NOT VALIDATED
        std::string owner = std::string(kOwner);
    };

    // Which dictionary the database has: from 12c on there are identity columns and the
    // view USER_TAB_IDENTITY_COLS; before, the view is missing (ORA-00942).
    enum class Release { From12c, Before12c };

    explicit FakeOracleDb(std::filesystem::path file, Release release = Release::From12c);

    void addUser(const std::string& user, const std::string& password);
    // The database character set NLS_DATABASE_PARAMETERS gives (AL32UTF8 when never
    // set): in any other, national characters the set lacks reach a client that reads
    // them without the national form as '?'.
    void setCharacterSet(const std::string& name);
    // The data table and its dictionary rows (column_id in the given order).
    void addTable(const std::string& table, const std::vector<Column>& columns);
    void addIndex(const std::string& index, const std::string& table, bool unique,
                  const std::vector<std::string>& columns);
    void addConstraint(const Constraint& constraint);
    // A NOT NULL constraint as Oracle keeps it: a check on the column whose condition is
    // "\"COLUMN\" IS NOT NULL". The column's NULLABLE is the Column's own.
    void addNotNull(const std::string& name, const std::string& table, const std::string& column);
    void setTableComment(const std::string& table, const std::string& comment);
    void setColumnComment(const std::string& table, const std::string& column,
                          const std::string& comment);
    // An identity column ("ALWAYS" or "BY DEFAULT") of a column addTable made, as Oracle
    // makes one: a system sequence ISEQ$$_n, the column's DATA_DEFAULT its NEXTVAL, the
    // column NOT NULL (NULLABLE 'N' and a SYS_C NOT NULL constraint). Throws on a database
    // from before 12c.
    void addIdentityColumn(const std::string& table, const std::string& column,
                           const std::string& generationType = "BY DEFAULT");
    void exec(const std::string& sql);

    const std::filesystem::path& file() const { return file_; }

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };

    std::filesystem::path file_;
    std::unique_ptr<sqlite3, Close> db_;
    Release release_;
    int identities_ = 0;  // system sequences handed out
};

// A number the fake hands out with every digit: stored as the bytes of its text, which
// SQLite's numeric affinity leaves alone (a plain literal would become a double).
std::string exactNumber(const std::string& digits);

}  // namespace qm::test
