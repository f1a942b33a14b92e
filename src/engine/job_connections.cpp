/*
 * Gives each parallel job an Oracle and a MySQL connection of its own, with the datasets that work
 * on them. The constructor first ties datasets and refusal handler to the closed connections, then
 * opens source and target; openJobs repeats this until the wanted number is reached or one fails.
 */
#include "engine/job_connections.h"

#include "platform/error.h"

namespace qm::engine {

// Only the latest text is kept: a second call before take() replaces the first.
void PendingClipboard::setText(const std::string& text) {
    const std::lock_guard lock(mutex_);
    text_ = text;
}

// Reads and empties under one lock, so a text is handed out once and the next call returns nothing
// until setText runs again.
std::optional<std::string> PendingClipboard::take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(text_, std::nullopt);
}

JobConnections::JobConnections(db::ConnectionFactory& factory, platform::Clipboard& clipboard)
    : oracle("oracleconn", db::DriverKind::Oracle, factory),
      mysql("mysqlconnect", db::DriverKind::MySQL, factory),
      tables(clipboard) {
    oracledata.setConnection(&oracle);
    mysqldata.setConnection(&mysql);
    mysqlexec.setConnection(&mysql);
    // The handler holds `this`, so the object must stay at its address; openJobs keeps each one
    // behind a unique_ptr, and a growing vector moves only the pointers.
    mysqldata.onReconcileError = [this](const std::string& message) {
        refusal.refused = true;
        refusal.message = message;
    };
}

JobConnections::JobConnections(db::ConnectionFactory& factory,
                               const std::vector<std::string>& oracleParams,
                               const std::vector<std::string>& mySqlParams,
                               platform::Clipboard& clipboard)
    : JobConnections(factory, clipboard) {
    openSource(oracleParams);
    openTarget(mySqlParams);
}

// Closes first, so it can be called again with other parameters.
void JobConnections::openSource(const std::vector<std::string>& params) {
    oracle.close();
    oracle.params = params;
    oracle.open();
}

void JobConnections::openTarget(const std::vector<std::string>& params) {
    mysql.close();
    mysql.params = params;
    mysql.open();
}

TableWorkspace JobConnections::workspace() {
    return {oracle, mysql, oracledata, mysqldata, mysqlexec, tables};
}

std::vector<std::unique_ptr<JobConnections>> openJobs(db::ConnectionFactory& factory,
                                                      const std::vector<std::string>& oracleParams,
                                                      const std::vector<std::string>& mySqlParams,
                                                      platform::Clipboard& clipboard, int jobs,
                                                      RunLog& log) {
    std::vector<std::unique_ptr<JobConnections>> opened;
    for (int i = 0; i < jobs; ++i) {
        try {
            opened.push_back(
                std::make_unique<JobConnections>(factory, oracleParams, mySqlParams, clipboard));
        } catch (const Error& e) {
            log.append("Only " + std::to_string(opened.size()) + " of the " + std::to_string(jobs) +
                       " parallel jobs could connect: " + e.what());
            // The first failure ends the loop. If the third of 4 jobs fails, the run goes on with
            // 2; if the second fails, the single job left is dropped too, and the empty list
            // stands for copying one table at a time.
            if (opened.size() < 2) {
                log.append("The tables are copied one at a time");
                opened.clear();
            }
            log.append("");
            break;
        }
    }
    return opened;
}

}  // namespace qm::engine
