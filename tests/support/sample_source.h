// Builds small sample-source files for tests: a SQLite file with the four dictionary
// tables filled the way Oracle fills them, plus data tables declared with Oracle types.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace qm::test {

class SampleSource {
public:
    struct ColumnDef {
        std::string name;
        std::string dataType;  // as the dictionary spells it, e.g. "NUMBER", "VARCHAR2"
        std::optional<int64_t> length;
        std::optional<int64_t> precision;
        std::optional<int64_t> scale;
    };

    explicit SampleSource(std::filesystem::path file);
    ~SampleSource();
    SampleSource(const SampleSource&) = delete;
    SampleSource& operator=(const SampleSource&) = delete;

    // Creates the data table and its dictionary rows (column_id in the given order).
    void addTable(const std::string& table, const std::vector<ColumnDef>& columns);
    // Dictionary rows only, for tables whose data table a test wants to leave out.
    void addDictionaryColumns(const std::string& table, const std::vector<ColumnDef>& columns);
    void addIndex(const std::string& index, const std::string& table,
                  std::optional<std::string> uniqueness, const std::vector<std::string>& columns);
    void exec(const std::string& sql);
    // The dictionary of keys and constraints: USER_CONSTRAINTS, USER_CONS_COLUMNS, the
    // comments, the identity columns, and USER_TAB_COLUMNS' NULLABLE ('Y' for every column
    // so far and to come) and DATA_DEFAULT.
    void addConstraintViews();

    // The service text that selects this file.
    std::string service() const;
    const std::filesystem::path& file() const { return file_; }

    // Shorthands for column definitions.
    static ColumnDef number(std::string name, std::optional<int64_t> precision = std::nullopt,
                            std::optional<int64_t> scale = std::nullopt);
    static ColumnDef varchar2(std::string name, int64_t length);
    static ColumnDef plain(std::string name, std::string dataType, int64_t length = 0);

private:
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;  // owned; closed by the destructor
};

// A single-quoted SQL literal.
std::string sqlQuote(const std::string& text);
// A double-quoted SQL name.
std::string sqlName(const std::string& name);

}  // namespace qm::test
