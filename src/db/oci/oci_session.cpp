/*
 * Serves a source session over one shared Oracle connection by running each request through an
 * OciCursor. query hands its cursor to the caller, while the other requests read theirs to the
 * answer they need and drop it before returning. The session's only state is the connection, which
 * each cursor shares, so a cursor from query can outlive the session.
 */
#include "db/oci/oci_session.h"

#include "db/oci/oci_cursor.h"
#include "db/oci/oci_storage_ranges.h"
#include "db/range_conditions.h"
#include "platform/text.h"

namespace qm::db::oci {

namespace {

class OciSession final : public SourceSession {
public:
    explicit OciSession(std::shared_ptr<const Connection> connection)
        : connection_(std::move(connection)) {}

    std::unique_ptr<Cursor> query(const std::string& sql) override {
        return std::make_unique<OciCursor>(connection_, sql);
    }

    // The optimizer's statistics: NUM_ROWS as of the last gathering, NULL when never.
    std::optional<long long> estimatedRows(const std::string& table) override {
        OciCursor cursor(connection_, "select num_rows from user_tables where table_name = " +
                                          text::quoted(table, '\''));
        // No row means that user_tables lists no table of exactly this name. A stored 0 is
        // returned as 0, not as unknown.
        if (!cursor.fetch() || cursor.value(0).isNull())
            return std::nullopt;
        return std::stoll(cursor.value(0).toText());
    }

    std::vector<std::string> storageRanges(const std::string& table, int parts) override {
        OciCursor cursor(connection_, extentsQuery(table));
        std::vector<Extent> extents;
        while (cursor.fetch()) {
            int64_t blocks = 0;
            // An extent whose block count is not a whole number stays in the list with a count of
            // 0, so its range is still passed on.
            if (!parseWholeNumber(cursor.value(2).toText(), blocks))
                blocks = 0;
            extents.push_back({cursor.value(0).toText(), cursor.value(1).toText(), blocks});
        }
        return rowidRangeConditions(extents, parts);
    }

    // DBMS_FLASHBACK needs its EXECUTE grant; V$DATABASE is the other place that says it.
    std::string currentChangeNumber() override {
        try {
            return changeNumberOf("select dbms_flashback.get_system_change_number from dual");
        } catch (const Error& e) {
            try {
                return changeNumberOf("select current_scn from v$database");
            } catch (const Error&) {
                // When both queries fail, the first one's message is reported and the second's is
                // dropped.
                throw Error(e.what());
            }
        }
    }

    void execute(const std::string& sql) override {
        OciCursor cursor(connection_, sql);
        while (cursor.fetch()) {
        }
    }

private:
    std::string changeNumberOf(const std::string& sql) {
        OciCursor cursor(connection_, sql);
        int64_t scn = 0;
        // A missing row and a text that is not a whole number fail alike; after the first query,
        // either one leads currentChangeNumber to try the second.
        if (!cursor.fetch() || !parseWholeNumber(cursor.value(0).toText(), scn))
            throw Error("The Oracle server gave no system change number");
        return std::to_string(scn);
    }

    std::shared_ptr<const Connection> connection_;
};

}  // namespace

std::unique_ptr<SourceSession> startSession(std::shared_ptr<const Connection> connection) {
    return std::make_unique<OciSession>(std::move(connection));
}

}  // namespace qm::db::oci
