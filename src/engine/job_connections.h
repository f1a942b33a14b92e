// One job of a parallel run: connections of its own to both servers and the datasets a
// table's steps use on them, as the window has its own.
//
// A job is opened on the run's thread (client libraries set themselves up on the first
// connection, which must not happen on two threads at once) and then used by one worker
// thread at a time.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "db/client_dataset.h"
#include "db/driver.h"
#include "db/sql_connection.h"
#include "db/sql_dataset.h"
#include "engine/copy_rows.h"
#include "engine/run_log.h"
#include "engine/table_steps.h"
#include "engine/target_tables.h"
#include "platform/services.h"

namespace qm::engine {

// The clipboard of the workers: the statement they last put there waits for the run's
// thread, which alone may touch the desktop's clipboard.
class PendingClipboard : public platform::Clipboard {
public:
    void setText(const std::string& text) override;
    // The text put there since the last call, if any.
    std::optional<std::string> take();

private:
    std::mutex mutex_;
    std::optional<std::string> text_;
};

// What a task of the run works with: one job's connections and datasets, and where its
// target buffer records a refused row.
struct JobSpace {
    TableWorkspace workspace;
    RowRefusal& refusal;
};

// The connections of a run and the datasets its steps use on them, wired to each other:
// those of a job, and those of the batch runner.
class JobConnections {
public:
    // Both connections closed.
    JobConnections(db::ConnectionFactory& factory, platform::Clipboard& clipboard);
    // Opens both connections with the parameter lines the window's connections use;
    // qm::Error with the driver's message when one cannot be opened.
    JobConnections(db::ConnectionFactory& factory, const std::vector<std::string>& oracleParams,
                   const std::vector<std::string>& mySqlParams, platform::Clipboard& clipboard);
    JobConnections(const JobConnections&) = delete;
    JobConnections& operator=(const JobConnections&) = delete;

    // Opens one connection with `params`; qm::Error with the driver's message when it
    // cannot be opened.
    void openSource(const std::vector<std::string>& params);
    void openTarget(const std::vector<std::string>& params);

    TableWorkspace workspace();
    JobSpace space() { return {workspace(), refusal}; }

    db::SqlConnection oracle;
    db::SqlConnection mysql;
    db::ClientDataSet oracledata{"oracledata"};
    db::ClientDataSet mysqldata{"mysqldata"};
    db::SqlDataSet mysqlexec{"mysqlexec"};
    TargetTables tables;
    RowRefusal refusal;  // what the reconcile handler of mysqldata records
};

// Up to `jobs` jobs connected with the run's own parameter lines; none when fewer than two
// could be (the log then says that the tables are copied one at a time).
std::vector<std::unique_ptr<JobConnections>> openJobs(db::ConnectionFactory& factory,
                                                      const std::vector<std::string>& oracleParams,
                                                      const std::vector<std::string>& mySqlParams,
                                                      platform::Clipboard& clipboard, int jobs,
                                                      RunLog& log);

}  // namespace qm::engine
