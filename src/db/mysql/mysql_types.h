// How MySQL describes the columns of a result and delivers their values: the server's
// field types as the data-access layer's column types, and the text protocol's fields as
// values.
#pragma once

#include <mysql.h>

#include "db/driver.h"

namespace qm::db::mysql {

Column describeField(const MYSQL_FIELD& field);

// The value of one field as the text protocol delivers it (nullptr for NULL).
Value fieldValue(const Column& column, unsigned charsetNumber, const char* data,
                 unsigned long length);

}  // namespace qm::db::mysql
