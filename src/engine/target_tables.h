// The engine's table operations: existence test, drop, creation with the type table,
// index conversion, and the clipboard copy of the statements they build.
//
// Each operation that can fail reports through an outcome pair: `Success` (set true when
// it starts) and `ErrorText` (the server's message, written only on failure). Failures
// of the dictionary reads themselves are not caught here and end the run.
#pragma once

#include <string>
#include <vector>

#include "db/client_dataset.h"
#include "db/sql_dataset.h"
#include "platform/services.h"

namespace qm::engine {

class TargetTables {
public:
    explicit TargetTables(platform::Clipboard& clipboard) : clipboard_(clipboard) {}

    // The scratch text in which statements are assembled, one entry a line.
    std::vector<std::string> statement;

    // Replaces the scratch text with `text` and puts it on the clipboard.
    void copyToClipboard(const std::string& text);

    // Whether a table of exactly this name exists in the MySQL database.
    bool exists(db::ClientDataSet& mysqldata, const std::string& mySqlName);

    void drop(db::SqlDataSet& mysqlexec, const std::string& mySqlName, bool& Success,
              std::string& ErrorText);

    void create(db::ClientDataSet& oracledata, db::SqlDataSet& mysqlexec,
                const std::string& oracleName, const std::string& mySqlName,
                const std::string& charset, bool& Success, std::string& ErrorText);

    // Every index statement that fails leaves its message in `failures` (in order);
    // `ErrorText` holds the last one.
    void createIndexes(db::ClientDataSet& oracledata, db::SqlDataSet& mysqlexec,
                       const std::string& oracleName, const std::string& mySqlName, bool& Success,
                       std::string& ErrorText, std::vector<std::string>* failures = nullptr);

    // The text of `statement`, lines joined by CR LF, no line break after the last.
    std::string tmpmemoText() const;

private:
    platform::Clipboard& clipboard_;
};

}  // namespace qm::engine
