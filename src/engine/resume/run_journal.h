// The journal of a run that can be resumed (resume=1): a table of the target database,
// `quillmere_journal`, that says how far each table of the run got.
//
// One row a table (part 0) and one a range of a table cut into ranges (parts 1, 2, ...),
// and one for the run itself (table ""), all under the run's key: a digest of the settings
// file's full path. The rows' counts are written by a statement that goes into the same
// transaction as the rows they count (db::BatchStatement), so after any crash of the
// program or the server the journal and the tables agree; the steps after the rows (the
// indexes, the late constraints, the verification) are recorded once each has ended.
//
// A table row goes through these stages:
//   Preparing    the table is about to be dropped, created or merged into
//   Rows         it is ready: its rows (or ranges) are being copied
//   Indexes      its rows are all in: the indexes are next
//   Constraints  the indexes are built: the late keys and checks are next
//   Verify       the constraints are made: the verification (if asked) is next
//   Done         the table is converted
// A range row is Preparing while it is copied and Done once all its rows are in. The run's
// row holds the settings it was made with and the system change number it read at; its
// stage is Done once the foreign keys are made.
//
// A run that ends with every table converted removes its rows: the next run of the same
// file starts afresh. One that did not keeps them for the next run to take up.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/driver.h"

namespace qm::engine {

inline constexpr const char* kJournalTable = "quillmere_journal";

enum class JournalStage {
    Preparing = 0,
    Rows = 1,
    Indexes = 2,
    Constraints = 3,
    Verify = 4,
    Done = 5
};

// What a batch adds to its part's row.
struct BatchRecord {
    long long rowsStored = 0;
    long long sourceRows = 0;  // the part's source rows read so far, those set aside included
    std::optional<std::string> lastKey;  // the key of the batch's last row, for a read in key order
    long long setAside = 0;
    std::vector<std::string> asideHashes;  // the rows set aside, as 32 hexadecimal digits each
};

struct JournalPart {
    int part = 0;
    JournalStage stage = JournalStage::Preparing;
    long long rowsStored = 0;
    long long sourceRows = 0;
    long long setAside = 0;
    std::optional<std::string> lastKey;
    std::vector<std::string> asideHashes;
};

// How a table was cut into ranges of its key (row_ranges.h): the conditions are made again
// from these numbers, never read back as text.
struct JournalCut {
    std::string key;  // the key column, Oracle's name
    int64_t low = 0;
    int64_t high = 0;
    int parts = 0;
};

struct JournalTable {
    std::string oracleName;
    std::string mySqlName;
    JournalStage stage = JournalStage::Preparing;
    bool creates = false;             // the run drops or creates the table (else it merges into it)
    long long baseRows = 0;           // the rows a merged table held before the run's
    std::string orderKey;             // the key column its single read is ordered by ("" unordered)
    JournalPart whole;                // part 0: its single read
    std::vector<JournalPart> ranges;  // parts 1, 2, ... in order
    std::optional<JournalCut> cut;    // ranges of its key; none for ranges of where rows are

    long long rowsStored() const;
    long long setAside() const;
    std::vector<std::string> asideHashes() const;
};

struct JournalRun {
    std::vector<std::string> settings;  // "key=value" lines
    std::string changeNumber;
    bool foreignKeysDone = false;
    std::map<std::string, JournalTable> tables;  // by Oracle name
};

// The key of the run of a settings file: 32 hexadecimal digits of its full path.
std::string journalRunKey(const std::string& settingsPath);

// The journal of a run, read on the target; nothing when the journal table or the run's
// rows are not there.
std::optional<JournalRun> readJournal(db::Session& mysql, const std::string& runKey);

// Forgets the run's rows, if the journal table is there; a run without resume calls it so
// that no journal outlives the tables it described.
void forgetJournal(db::Session& mysql, const std::string& runKey);

// Creates the journal table when it is not there and starts the run's rows afresh.
void startJournal(db::Session& mysql, const std::string& runKey,
                  const std::vector<std::string>& settings, const std::string& changeNumber);

// The run's system change number, when a resumed run reads at a new one.
void recordChangeNumber(db::Session& mysql, const std::string& runKey,
                        const std::string& changeNumber);
void recordForeignKeysDone(db::Session& mysql, const std::string& runKey);

// The statements of one table's rows, for the session the table's steps run on.
class TableJournal {
public:
    TableJournal(std::string runKey, std::string oracleName)
        : runKey_(std::move(runKey)), oracleName_(std::move(oracleName)) {}

    // The table row afresh, at Preparing (its ranges forgotten).
    void begin(db::Session& mysql, const std::string& mySqlName, bool creates) const;
    // Ready for rows: the rows it held before, and the key its single read is in order of.
    void ready(db::Session& mysql, long long baseRows, const std::string& orderKey) const;
    void reach(db::Session& mysql, JournalStage stage) const;
    // The table's `count` ranges, each at Preparing with nothing stored, and the cut of its
    // key they are of (none for ranges of where the rows are stored).
    void planRanges(db::Session& mysql, size_t count, const std::optional<JournalCut>& cut) const;
    // A part (0 the single read) made to start again from nothing.
    void restartPart(db::Session& mysql, int part) const;
    void partDone(db::Session& mysql, int part) const;
    // The statement that goes into the transaction of a batch of `part`.
    std::string batchStatement(int part, const BatchRecord& record) const;

private:
    std::string where(int part) const;

    std::string runKey_;
    std::string oracleName_;
};

}  // namespace qm::engine
