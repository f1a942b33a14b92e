// Step 5's leave action: the conversion run, its Stop button and its log.
#include "engine/target_name.h"
#include "platform/error.h"
#include "platform/text_file.h"
#include "shell/main_form.h"

namespace qm::shell {

namespace {
enum class Mode { Overwrite, Merge, Skip };

Mode modeOf(int index) {
    if (index == 0)
        return Mode::Overwrite;
    if (index == 2)
        return Mode::Skip;
    return Mode::Merge;
}

std::string failureLine(int failed, int total) {
    return "The conversion ended with errors: " + std::to_string(failed) + " of " +
           std::to_string(total) + (total == 1 ? " table" : " tables") +
           " did not convert completely (see the messages above).";
}
}  // namespace

void Taaform1::LogView::append(const std::string& line) {
    memo::append(form_["sc"], line);
}
std::string Taaform1::LogView::last() const {
    return memo::last(form_["sc"]);
}
void Taaform1::LogView::replaceLast(const std::string& line) {
    memo::replaceLast(form_["sc"], line);
}

engine::Tcc& Taaform1::cc() {
    if (cc_ == nullptr)
        throw Error("The table operations are not available");
    return *cc_;
}

void Taaform1::StopConversion() {
    if (ui_.askYesNo("Stop", "Info")) {
        StopRequested = true;
        form_["btback"].enabled = true;
        form_["btcancel"].text = "Close";
        btcancelAction = [this] { ConfirmClose(); };
    } else {
        StopRequested = false;
    }
}

void Taaform1::mysqldataReconcileError(const std::string& message) {
    RowErrors.RowErrorFlag = true;
    RowErrors.RowErrorMessage = message;
}

void Taaform1::CopyRows(db::ClientDataSet& source, db::ClientDataSet& target,
                        const std::string& oracleName, const std::string& mySqlName,
                        engine::RunLog& log, bool& Success, std::string& ErrorText) {
    engine::CopyContext context{cc(), [this] { ui_.processPendingEvents(); },
                                [this] { return StopRequested; }, RowErrors};
    engine::CopyRows(source, target, oracleName, mySqlName, log, Success, ErrorText, context);
}

void Taaform1::step5Click() {
    engine::Tcc& tables = cc();
    engine::RunLog& log = log_;
    form_["pg"].activePage = 5;
    const Mode mode = modeOf(form_["processtable"].itemIndex);
    const bool indexesWanted = !form_["chkskipindex"].checked;
    form_["btback"].enabled = false;
    form_["btnext"].enabled = false;
    Control& cancel = form_["btcancel"];
    cancel.text = "Stop";
    cancel.enabled = true;
    btcancelAction = [this] { StopConversion(); };
    StopRequested = false;
    RunStarted = true;
    RunActive = true;
    struct ActiveGuard {
        bool& flag;
        ~ActiveGuard() { flag = false; }
    } activeGuard{RunActive};
    FailedTables = -1;

    const std::vector<std::string> chosen = form_["selecttables"].items;
    int failedTables = 0;
    for (const std::string& T : chosen) {
        if (StopRequested) {
            StopRequested = false;
            throw Abort();
        }
        const std::string N = engine::TargetName(T, form_["chkuppercase"].checked);
        const bool exists = tables.TableExists(mysqldata, N);
        bool failed = false;
        bool Success = false;
        std::string ErrorText;

        if (exists && mode == Mode::Overwrite) {
            log.append("Drop table " + N + "... ");
            tables.DropTable(mysqlexec, N, Success, ErrorText);
            log.append(Success ? "Drop table " + N + "...Done" : ErrorText);
            failed |= !Success;
            log.append("");
        }
        if (exists && mode == Mode::Skip) {
            log.append("Skip table " + N + "... ");
            log.append("");
        }
        if (!exists || mode == Mode::Overwrite) {
            log.append("Create table " + N + "... ");
            const Control& charsets = form_["cbcharset"];
            const std::string charset = charsets.itemIndex < 1 ? std::string() : charsets.text;
            tables.CreateTable(oracledata, mysqlexec, T, N, charset, Success, ErrorText);
            if (Success) {
                log.replaceLast("Create table " + N + "...Done");
            } else {
                log.append(ErrorText);
                failed = true;
            }
            log.append("");
            if (indexesWanted) {
                std::vector<std::string> indexFailures;
                tables.CreateIndexes(oracledata, mysqlexec, T, N, Success, ErrorText,
                                     &indexFailures);
                for (const std::string& message : indexFailures)
                    log.append(message);
                if (!indexFailures.empty()) {
                    log.append("");
                    failed = true;
                }
            }
        }
        if (!form_["chktabledefi"].checked) {
            if (exists && mode == Mode::Skip) {
                log.append("Skip table " + N);
                log.append("");
            } else {
                log.append("Insert table " + N + "... ");
                ui_.processPendingEvents();
                CopyRows(oracledata, mysqldata, T, N, log, Success, ErrorText);
                if (Success) {
                    log.replaceLast(log.last() + "...Done");
                } else {
                    log.append(ErrorText);
                    failed = true;
                }
                log.append("");
            }
        }
        if (failed)
            ++failedTables;
    }

    // The tables are done: closing the window from here on (the unattended end does) is
    // no request to stop them.
    RunActive = false;
    FailedTables = failedTables;
    log.append(form_["Label29"].text);
    log.append(failedTables == 0 ? form_["Label30"].text
                                 : failureLine(failedTables, static_cast<int>(chosen.size())));
    if (BatchMode) {
        log.append("The end time:" + services_.clock.nowText());
        writeBatchLog();
        ui_.closeMainWindow();
    }
    log.append(form_["Label32"].text);
}

void Taaform1::writeBatchLog() {
    if (options_.args.empty())
        return;
    platform::writeTextFile(platform::replaceExtension(options_.args.front(), ".log"),
                            form_["sc"].items);
}

}  // namespace qm::shell
