// A query or statement dataset on a connection (`oraclesql`, `mysqlexec`, and the inner
// dataset of a client dataset): set `commandText`, then open() and walk the rows with
// first / eof / next, or execSQL() a statement.
//
// The result is read forward only and never held as a whole. first() therefore cannot
// move back: before the dataset has moved it does nothing, after that it runs the query
// again and stands on the new first row.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/driver.h"
#include "db/sql_connection.h"

namespace qm::db {

class SqlDataSet : public ConnectionUser {
public:
    explicit SqlDataSet(std::string name);
    ~SqlDataSet();
    SqlDataSet(const SqlDataSet&) = delete;
    SqlDataSet& operator=(const SqlDataSet&) = delete;

    // Closes the dataset and uses `connection` (nullptr for none) from now on.
    void setConnection(SqlConnection* connection);
    SqlConnection* connection() const { return connection_; }

    std::string commandText;

    // Runs the query and stands on its first row; does nothing when already open. On a
    // failure the dataset stays closed and qm::Error carries the server's message.
    void open();
    void close();
    bool active() const { return cursor_ != nullptr; }

    void first();
    bool eof() const;
    void next();

    size_t fieldCount() const;
    const std::string& fieldName(size_t index) const;
    // A field of the current row; Null when there is no current row (empty result, or
    // past the last row).
    const Value& field(size_t index) const;
    // The field handed over without a copy, for a caller that reads each field of a row
    // once: it reads as Null afterwards, until next().
    Value takeField(size_t index);
    // Names are matched without regard to letter case; qm::Error "Field 'NAME' not found"
    // for a name the result does not have.
    const Value& fieldByName(std::string_view name) const;
    std::string fieldAsText(size_t index) const;
    const std::vector<Column>& columns() const;

    // Runs `commandText` as a statement, without preparing it; rows are discarded.
    void execSQL();

    const std::string& name() const { return name_; }

private:
    void closeForConnection() override { close(); }
    void forgetConnection() override;
    Session& session() const;
    void requireActive() const;
    void fetchRow();

    std::string name_;
    SqlConnection* connection_ = nullptr;  // not owned
    std::unique_ptr<Cursor> cursor_;
    bool hasRow_ = false;
    bool moved_ = false;
};

}  // namespace qm::db
