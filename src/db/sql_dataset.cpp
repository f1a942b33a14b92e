/*
 * Walks a query's result through a cursor obtained from the connection's session. The dataset is
 * open exactly while cursor_ is set; hasRow_ tells whether there is a current row, and moved_
 * whether next() has left the first one. open() already fetches a row, so a loop tests eof()
 * before reading and calls next() afterwards.
 */
#include "db/sql_dataset.h"

#include "platform/error.h"
#include "platform/text.h"

namespace qm::db {

namespace {
// field() returns a reference to this when there is no current row, so it has to outlive the call.
const Value kNoValue;
}

SqlDataSet::SqlDataSet(std::string name) : name_(std::move(name)) {}

SqlDataSet::~SqlDataSet() {
    if (connection_ != nullptr)
        connection_->detach(this);
}

void SqlDataSet::setConnection(SqlConnection* connection) {
    close();
    if (connection_ != nullptr)
        connection_->detach(this);
    connection_ = connection;
    if (connection_ != nullptr)
        connection_->attach(this);
}

// The connection calls this from its destructor, so there is no detach; the cleared pointer keeps
// this object's own destructor from reaching it later.
void SqlDataSet::forgetConnection() {
    close();
    connection_ = nullptr;
}

Session& SqlDataSet::session() const {
    if (connection_ == nullptr)
        throw Error("Dataset '" + name_ + "' has no connection");
    return connection_->session();
}

void SqlDataSet::requireActive() const {
    if (!cursor_)
        throw Error("Dataset '" + name_ + "' is closed");
}

void SqlDataSet::fetchRow() {
    // Cleared first, so a fetch that throws leaves the dataset at eof and not on a stale row.
    hasRow_ = false;
    hasRow_ = cursor_->fetch();
}

void SqlDataSet::open() {
    if (cursor_)
        return;
    // Held locally until the first fetch succeeds; if that throws, cursor_ is still empty.
    std::unique_ptr<Cursor> cursor = session().query(commandText);
    hasRow_ = cursor->fetch();
    cursor_ = std::move(cursor);
    moved_ = false;
}

void SqlDataSet::close() {
    cursor_.reset();
    hasRow_ = false;
    moved_ = false;
}

void SqlDataSet::first() {
    requireActive();
    if (!moved_)
        return;
    // open() reads commandText again, so a text changed since the last open takes effect here.
    close();
    open();
}

bool SqlDataSet::eof() const {
    requireActive();
    return !hasRow_;
}

void SqlDataSet::next() {
    requireActive();
    if (!hasRow_)
        return;
    moved_ = true;
    fetchRow();
}

size_t SqlDataSet::fieldCount() const {
    requireActive();
    return cursor_->columns().size();
}

const std::string& SqlDataSet::fieldName(size_t index) const {
    if (index >= fieldCount()) {
        throw Error("Field index " + std::to_string(index) + " out of range in dataset '" + name_ +
                    "'");
    }
    return cursor_->columns()[index].name;
}

const Value& SqlDataSet::field(size_t index) const {
    fieldName(index);  // range check
    return hasRow_ ? cursor_->value(index) : kNoValue;
}

Value SqlDataSet::takeField(size_t index) {
    if (hasRow_ && cursor_ != nullptr)
        return cursor_->take(index);  // the cursor checks the index
    // A closed dataset also comes this way and throws, because fieldName() asks for the field
    // count first.
    fieldName(index);                 // range check
    return Value();
}

const Value& SqlDataSet::fieldByName(std::string_view name) const {
    requireActive();
    const std::vector<Column>& cols = cursor_->columns();
    for (size_t i = 0; i < cols.size(); ++i) {
        // When two columns share a name, the leftmost one is returned.
        if (text::iequals(cols[i].name, name))
            return field(i);
    }
    throw Error("Field '" + std::string(name) + "' not found");
}

std::string SqlDataSet::fieldAsText(size_t index) const {
    return field(index).toText();
}

const std::vector<Column>& SqlDataSet::columns() const {
    requireActive();
    return cursor_->columns();
}

void SqlDataSet::execSQL() {
    session().execute(commandText);
}

}  // namespace qm::db
