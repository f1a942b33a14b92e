/*
 * Keeps the progress of a run as rows of one MySQL table and turns those rows back into a
 * JournalRun. startJournal makes the table and the run's own row, TableJournal::begin adds a
 * table's row, and planRanges adds the rows of its ranges; the later steps are updates, which
 * change nothing when their row is not there. Rows are told apart by run key, table name and part,
 * and an empty table name marks the run's own row. The other methods run their statements at once
 * on the session given, while batchStatement only returns its text for the caller to run.
 * readJournal goes the other way, sorting the rows into the run, its tables and their ranges.
 */
#include "engine/resume/run_journal.h"

#include <array>
#include <cstdint>
#include <memory>

#include "engine/blake2b.h"
#include "engine/sql_text.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

// The name as an identifier, made on the first call and kept, as the statements here start from
// it.
const std::string& table() {
    static const std::string name = mysqlName(kJournalTable);
    return name;
}

// The columns after the key. The run's `detail` holds its settings, one a line; a table's
// `range_*` the cut of its key into ranges, from which a resumed run makes the ranges'
// conditions again (no statement is ever read back from the journal).
constexpr const char* kCreate =
    " (`run` char(32) not null,"
    " `table_name` varchar(128) not null,"
    " `part` int not null,"
    " `stage` tinyint not null default 0,"
    " `mysql_name` varchar(128) not null default '',"
    " `creates` tinyint not null default 0,"
    " `base_rows` bigint not null default 0,"
    " `rows_stored` bigint not null default 0,"
    " `source_rows` bigint not null default 0,"
    " `set_aside` bigint not null default 0,"
    " `last_key` varchar(64) null,"
    " `order_key` varchar(128) null,"
    " `change_number` varchar(40) null,"
    " `range_key` varchar(128) null,"
    " `range_low` bigint null,"
    " `range_high` bigint null,"
    " `range_parts` int null,"
    " `aside_hashes` mediumtext null,"
    " `detail` mediumtext null,"
    " `updated` timestamp not null default current_timestamp on update current_timestamp,"
    " primary key (`run`, `table_name`, `part`))"
    " engine=InnoDB default charset=utf8mb4 collate=utf8mb4_bin";

// The quotes are put on here, so callers must not add their own.
std::string literal(const std::string& text) {
    return "'" + mysqlLiteral(text) + "'";
}

// Looks in the session's current database only. The name is compared as a text value here, so it
// goes through literal() and not through table(). A count gives a row even when nothing matches,
// hence the test against "0".
bool journalExists(db::Session& mysql) {
    const std::unique_ptr<db::Cursor> cursor = mysql.query(
        "select count(*) from information_schema.tables where table_schema = "
        "database() and table_name = " +
        literal(kJournalTable));
    return cursor->fetch() && cursor->value(0).toText() != "0";
}

// NULL and text that is no number both give 0, so a caller that must tell NULL from 0 has to test
// the value itself, as readJournal does with range_key.
long long number(const db::Value& value) {
    if (value.isNull())
        return 0;
    return text::toLongLong(value.toText()).value_or(0);
}

// Keeps NULL apart from an empty text: a part with no last key yet is not one whose last key is
// "".
std::optional<std::string> optionalText(const db::Value& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toText();
}

// Undoes the joining in batchStatement, which writes the hashes with nothing between them: 64
// characters give two hashes. A tail shorter than 32 characters is dropped.
std::vector<std::string> hashesOf(const db::Value& value) {
    std::vector<std::string> hashes;
    if (value.isNull())
        return hashes;
    const std::string text = value.toText();
    for (size_t i = 0; i + 32 <= text.size(); i += 32)
        hashes.push_back(text.substr(i, 32));
    return hashes;
}

// A number outside the enum reads as Preparing, the earliest stage: 4 gives Verify, 6 or -1 gives
// Preparing.
JournalStage stageOf(long long n) {
    return n >= 0 && n <= static_cast<long long>(JournalStage::Done) ? static_cast<JournalStage>(n)
                                                                     : JournalStage::Preparing;
}

// "a\nb" gives "a" and "b", and "a\n" gives "a" and "". An empty text gives one empty line, not
// none, so readJournal tests for it first.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

// Part 0 and the ranges are added up, so the caller need not know which way the table was read: 0
// in part 0 with ranges of 500 and 300 gives 800. The rows a merged table held before (baseRows)
// are not in it.
long long JournalTable::rowsStored() const {
    long long n = whole.rowsStored;
    for (const JournalPart& p : ranges)
        n += p.rowsStored;
    return n;
}

long long JournalTable::setAside() const {
    long long n = whole.setAside;
    for (const JournalPart& p : ranges)
        n += p.setAside;
    return n;
}

// Part 0's hashes come first, then each range's in the order of the parts. Equal hashes are all
// kept, as equal rows may each have been set aside.
std::vector<std::string> JournalTable::asideHashes() const {
    std::vector<std::string> hashes = whole.asideHashes;
    for (const JournalPart& p : ranges)
        hashes.insert(hashes.end(), p.asideHashes.begin(), p.asideHashes.end());
    return hashes;
}

// 16 bytes of digest give the 32 digits that the `run` column holds; a byte 0xA7 becomes "a7". The
// path is hashed as it is given, so another spelling of the same path gives another key.
std::string journalRunKey(const std::string& settingsPath) {
    std::array<uint8_t, 16> digest{};
    blake2b(digest, settingsPath);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    for (uint8_t b : digest) {
        key += kHex[b >> 4];
        key += kHex[b & 15];
    }
    return key;
}

std::optional<JournalRun> readJournal(db::Session& mysql, const std::string& runKey) {
    if (!journalExists(mysql))
        return std::nullopt;
    // The values are read by position below, so a change to this list must be matched there. The
    // order by part is what puts a table's ranges in ascending order.
    const std::unique_ptr<db::Cursor> rows = mysql.query(
        "select table_name, part, stage, mysql_name, creates, base_rows, rows_stored, "
        "source_rows, set_aside, last_key, order_key, change_number, aside_hashes, detail, "
        "range_key, range_low, range_high, range_parts from " +
        table() + " where run = " + literal(runKey) + " order by table_name, part");
    // Tables are gathered apart from the run and joined to it after the loop, so the result does
    // not depend on when the run's own row arrives.
    std::optional<JournalRun> run;
    std::map<std::string, JournalTable> tables;
    while (rows->fetch()) {
        const std::string name = rows->value(0).toText();
        const int part = static_cast<int>(number(rows->value(1)));
        const JournalStage stage = stageOf(number(rows->value(2)));
        const std::string detail = rows->value(13).isNull() ? "" : rows->value(13).toText();
        if (name.empty()) {
            run.emplace();
            run->settings = detail.empty() ? std::vector<std::string>{} : linesOf(detail);
            run->changeNumber = optionalText(rows->value(11)).value_or("");
            run->foreignKeysDone = stage == JournalStage::Done;
            continue;
        }
        JournalPart p;
        p.part = part;
        p.stage = stage;
        p.rowsStored = number(rows->value(6));
        p.sourceRows = number(rows->value(7));
        p.setAside = number(rows->value(8));
        p.lastKey = optionalText(rows->value(9));
        p.asideHashes = hashesOf(rows->value(12));
        // Made by whichever of the table's rows comes first; the later ones add to the same entry.
        JournalTable& t = tables[name];
        t.oracleName = name;
        // Part 0 has two uses: its stage is the table's stage, and its counts are those of the
        // single read.
        if (part == 0) {
            t.stage = stage;
            t.mySqlName = rows->value(3).toText();
            t.creates = number(rows->value(4)) != 0;
            t.baseRows = number(rows->value(5));
            t.orderKey = optionalText(rows->value(10)).value_or("");
            t.whole = std::move(p);
            // A NULL range_key means no cut was recorded. The table may still have range rows,
            // made by planRanges without a cut.
            if (!rows->value(14).isNull()) {
                t.cut =
                    JournalCut{rows->value(14).toText(), number(rows->value(15)),
                               number(rows->value(16)), static_cast<int>(number(rows->value(17)))};
            }
        } else {
            t.ranges.push_back(std::move(p));
        }
    }
    // Without the run's own row there are no settings to resume with, so table rows found alone
    // count as no journal.
    if (!run)
        return std::nullopt;
    run->tables = std::move(tables);
    return run;
}

void forgetJournal(db::Session& mysql, const std::string& runKey) {
    if (journalExists(mysql))
        mysql.execute("delete from " + table() + " where run = " + literal(runKey));
}

void startJournal(db::Session& mysql, const std::string& runKey,
                  const std::vector<std::string>& settings, const std::string& changeNumber) {
    // An existing table is left with the columns it has. MySQL commits an open transaction on a
    // create table, so this must not be called in the middle of one.
    mysql.execute("create table if not exists " + table() + kCreate);
    // Rows of an earlier run with this key must go first, or the insert below would break the
    // primary key.
    mysql.execute("delete from " + table() + " where run = " + literal(runKey));
    // The settings are joined by line breaks and split again by linesOf, so a setting must not
    // hold a line break itself.
    mysql.execute("insert into " + table() +
                  " (run, table_name, part, stage, change_number, detail) values (" +
                  literal(runKey) + ", '', 0, 0, " + literal(changeNumber) + ", " +
                  literal(text::join(settings, "\n")) + ")");
}

void recordChangeNumber(db::Session& mysql, const std::string& runKey,
                        const std::string& changeNumber) {
    mysql.execute("update " + table() + " set change_number = " + literal(changeNumber) +
                  " where run = " + literal(runKey) + " and table_name = '' and part = 0");
}

void recordForeignKeysDone(db::Session& mysql, const std::string& runKey) {
    mysql.execute("update " + table() +
                  " set stage = " + std::to_string(static_cast<int>(JournalStage::Done)) +
                  " where run = " + literal(runKey) + " and table_name = '' and part = 0");
}

// Starts with a space, so it can be put straight after the last value of a statement.
std::string TableJournal::where(int part) const {
    return " where run = " + literal(runKey_) + " and table_name = " + literal(oracleName_) +
           " and part = " + std::to_string(part);
}

void TableJournal::begin(db::Session& mysql, const std::string& mySqlName, bool creates) const {
    // No test on part: the ranges go along with the table's row, so none from an earlier attempt
    // is read back with the new one.
    mysql.execute("delete from " + table() + " where run = " + literal(runKey_) +
                  " and table_name = " + literal(oracleName_));
    mysql.execute("insert into " + table() +
                  " (run, table_name, part, stage, mysql_name, creates) values (" +
                  literal(runKey_) + ", " + literal(oracleName_) + ", 0, 0, " + literal(mySqlName) +
                  ", " + (creates ? "1" : "0") + ")");
}

// An empty order key is stored as NULL, and readJournal gives it back as "".
void TableJournal::ready(db::Session& mysql, long long baseRows,
                         const std::string& orderKey) const {
    mysql.execute("update " + table() +
                  " set stage = " + std::to_string(static_cast<int>(JournalStage::Rows)) +
                  ", base_rows = " + std::to_string(baseRows) + ", order_key = " +
                  (orderKey.empty() ? std::string("null") : literal(orderKey)) + where(0));
}

// The stage is set as given, with no test against the one before; the order of the stages is up to
// the caller.
void TableJournal::reach(db::Session& mysql, JournalStage stage) const {
    mysql.execute("update " + table() + " set stage = " + std::to_string(static_cast<int>(stage)) +
                  where(0));
}

void TableJournal::planRanges(db::Session& mysql, size_t count,
                              const std::optional<JournalCut>& cut) const {
    // Part 0 stays, as it holds the table's own record, and the new range rows can then take
    // numbers from 1 again.
    mysql.execute("delete from " + table() + " where run = " + literal(runKey_) +
                  " and table_name = " + literal(oracleName_) + " and part > 0");
    // Without a cut all four columns are set to NULL, so that one from an earlier plan does not
    // stay.
    mysql.execute("update " + table() +
                  " set range_key = " + (cut ? literal(cut->key) : std::string("null")) +
                  ", range_low = " + (cut ? std::to_string(cut->low) : "null") +
                  ", range_high = " + (cut ? std::to_string(cut->high) : "null") +
                  ", range_parts = " + (cut ? std::to_string(cut->parts) : "null") + where(0));
    if (count == 0)
        return;
    // One insert for all the ranges, so they are there together or not at all. A count of 2 gives
    // parts 1 and 2, with stage and counts from the column defaults.
    std::string sql = "insert into " + table() + " (run, table_name, part) values ";
    for (size_t i = 0; i < count; ++i) {
        sql += (i > 0 ? ", (" : "(") + literal(runKey_) + ", " + literal(oracleName_) + ", " +
               std::to_string(i + 1) + ")";
    }
    mysql.execute(sql);
}

// The counts must go back to 0 because batchStatement adds to what is there. What `ready` and
// planRanges recorded stays.
void TableJournal::restartPart(db::Session& mysql, int part) const {
    mysql.execute("update " + table() +
                  " set stage = 0, rows_stored = 0, source_rows = 0, set_aside = 0, "
                  "last_key = null, aside_hashes = null" +
                  where(part));
}

void TableJournal::partDone(db::Session& mysql, int part) const {
    mysql.execute("update " + table() + " set stage = " +
                  std::to_string(static_cast<int>(JournalStage::Done)) + where(part));
}

// Stored rows are added but source rows replaced, as the record gives the latter as a total so
// far: 200 stored and a batch of 50 give 250. Running the statement twice would count the batch
// twice.
std::string TableJournal::batchStatement(int part, const BatchRecord& record) const {
    std::string sql = "update " + table() + " set rows_stored = rows_stored + " +
                      std::to_string(record.rowsStored) +
                      ", source_rows = " + std::to_string(record.sourceRows);
    // A batch without a key leaves the last one recorded in place.
    if (record.lastKey)
        sql += ", last_key = " + literal(*record.lastKey);
    if (record.setAside > 0) {
        sql += ", set_aside = set_aside + " + std::to_string(record.setAside);
        // The column is NULL until a first row is set aside, and concat with NULL gives NULL,
        // hence the coalesce.
        sql += ", aside_hashes = concat(coalesce(aside_hashes, ''), " +
               literal(text::join(record.asideHashes, "")) + ")";
    }
    return sql + where(part);
}

}  // namespace qm::engine
