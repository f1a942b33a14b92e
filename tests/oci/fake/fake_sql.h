// What the fake hands SQLite for a statement's text: Oracle SQL that SQLite does not read
// as it is, turned into SQL that it does.
//
// - The two ways of asking for the current SCN (DBMS_FLASHBACK's function on DUAL, and
//   V$DATABASE's CURRENT_SCN) become a one-row select of the fake's SCN.
// - A flashback read, " AS OF SCN n" after a table name, reads the table as it is: the
//   fake keeps one version of every row. The SCN is handed back for counting.
// - DEFERRABLE, a column of USER_CONSTRAINTS, is a reserved word in SQLite: a query's
//   bare DEFERRABLE becomes "DEFERRABLE", the same column.
// - SET TRANSACTION READ ONLY is recognised; the fake, which only reads, has nothing to
//   run for it.
// Quoted texts and quoted names are never changed. Letter case and runs of blanks do
// not matter, as they do not to Oracle.
#pragma once

#include <optional>
#include <string>

namespace fakeoci {

struct TranslatedSql {
    std::string sql;                   // what SQLite runs
    bool scnQuery = false;             // its one column is the SCN: described as a NUMBER
    std::optional<long long> asOfScn;  // the last AS OF SCN the text carried
    bool readOnlyTransaction = false;  // SET TRANSACTION READ ONLY: nothing to run
};

TranslatedSql translate(const std::string& sql, long long currentScn);

// True when `text` contains `part`, ASCII letters compared without case.
bool containsIgnoringCase(const std::string& text, const std::string& part);

}  // namespace fakeoci
