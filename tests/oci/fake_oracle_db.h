// Builds the "database" the fake Oracle client serves: an SQLite file whose data tables
// are declared with Oracle type texts, with the dictionary views the driver is asked to
// read (USER_TABLES, USER_TAB_COLUMNS with its LONG column DATA_DEFAULT, USER_INDEXES,
// USER_IND_COLUMNS) filled as Oracle fills them, and the accounts the fake logs on.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/sample_source.h"

namespace qm::test {

class FakeOracleDb {
public:
    struct Column {
        std::string name;
        std::string declared;  // Oracle's type text, e.g. "NUMBER(10,2)", "NCLOB"
        std::optional<std::string> dataDefault = std::nullopt;
    };

    explicit FakeOracleDb(std::filesystem::path file);

    void addUser(const std::string& user, const std::string& password);
    // The database character set NLS_DATABASE_PARAMETERS gives (AL32UTF8 when never
    // set): in any other, national characters the set lacks reach a client that reads
    // them without the national form as '?'.
    void setCharacterSet(const std::string& name);
    // The data table and its dictionary rows (column_id in the given order).
    void addTable(const std::string& table, const std::vector<Column>& columns);
    void addIndex(const std::string& index, const std::string& table, bool unique,
                  const std::vector<std::string>& columns);
    void exec(const std::string& sql);

    const std::filesystem::path& file() const { return file_; }

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };

    std::filesystem::path file_;
    std::unique_ptr<sqlite3, Close> db_;
};

// A number the fake hands out with every digit: stored as the bytes of its text, which
// SQLite's numeric affinity leaves alone (a plain literal would become a double).
std::string exactNumber(const std::string& digits);

}  // namespace qm::test
