// What the fake reports of a column: the Oracle type its SQLite declaration names.
//
// The fake's data tables are declared with Oracle type texts ("NUMBER(10,2)",
// "NVARCHAR2(20)", "TIMESTAMP(6) WITH TIME ZONE", ...), which SQLite keeps as the
// column's declared type. Describe turns that text into what Oracle's describe gives.
#pragma once

#include <string>

#include "db/oci/oci_api.h"

namespace fakeoci {

enum class Kind {
    Varchar,
    Char,
    Number,
    Date,
    Timestamp,
    TimestampTz,
    TimestampLtz,
    IntervalYm,
    IntervalDs,
    BinaryFloat,
    BinaryDouble,
    Raw,
    Long,
    LongRaw,
    Clob,
    Blob,
    Json,        // stored as its text
    Vector,      // stored as its text, "[1.5,2,3]"
    Boolean,     // stored as 1 or 0
    Unreadable,  // BFILE, object types: describe only
};

struct ColumnInfo {
    std::string name;
    Kind kind = Kind::Varchar;
    qm::db::oci::ub2 dataType = 0;  // the SQLT code describe reports
    qm::db::oci::ub2 dataSize = 0;
    qm::db::oci::ub2 charSize = 0;
    qm::db::oci::sb2 precision = 0;
    qm::db::oci::sb1 scale = 0;
    qm::db::oci::ub1 charsetForm = 0;
    bool national = false;
};

// `declared` may be null (an expression): described as VARCHAR2(4000).
ColumnInfo describeDeclared(const std::string& name, const char* declared);

// The Oracle name of a kind, for ORA-00932 texts.
const char* kindName(Kind kind);

}  // namespace fakeoci
