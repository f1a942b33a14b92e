// The unattended run: started with a settings file, the wizard fills itself from the file,
// presses Next through every step, converts the chosen tables, saves the log next to the
// settings file and ends.
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "batch/run_log_path.h"
#include "batch/settings_file.h"
#include "platform/error.h"
#include "platform/system_text.h"
#include "platform/text.h"
#include "shell/wizard.h"

namespace qm::shell {

namespace {
int wholeNumber(const std::string& value) {
    const std::optional<int> n = text::toInt(value);
    if (!n)
        throw Error("'" + value + "' is not a valid integer value");
    return *n;
}
}  // namespace

std::string Wizard::batchValue(std::string_view key) const {
    return batchKeys_.value(form_["ValueListEditorbat"].items, key);
}

void Wizard::startUnattended() {
    const std::filesystem::path settingsFile = platform::pathFromUtf8(options_.args.front());
    if (const auto refusal = batch::runLogOverwritesSettings(settingsFile)) {
        // Not even the log may be written: it would take the settings file's place.
        terminateRequested = true;
        throw Error(*refusal);
    }
    const std::filesystem::path appData = services_.folders.appDataFolder();
    const std::filesystem::path logFile = batch::runLogPath(settingsFile);
    const platform::RunLock::Outcome lock = platform::RunLock::tryTake(
        settingsFile, logFile, appData.empty() ? appData : appData / "locks", runLock_);
    // Its tables or its log file are the other run's: nothing is written.
    if (lock == platform::RunLock::Outcome::HeldElsewhere) {
        terminateRequested = true;
        throw Error("Another run of \"" + options_.args.front() +
                    "\" is under way: this one is not started, so that the two do not write "
                    "the same tables and log file");
    }
    if (lock == platform::RunLock::Outcome::LogHeldElsewhere) {
        terminateRequested = true;
        throw Error("Another run that writes the log file \"" + platform::utf8Of(logFile) +
                    "\" is under way: this run of \"" + options_.args.front() +
                    "\" is not started, so that the two do not write the same log file");
    }
    log_.append("Start time:" + services_.clock.nowText());
    try {
        form_["ValueListEditorbat"].items =
            batch::loadSettingsFile(platform::pathFromUtf8(options_.args.front())).lines();
        batchKeys_.rebuild();
    } catch (const Error& e) {
        log_.append(e.what());
        writeBatchLog();
        terminateRequested = true;
        return;
    }
    // From here on the log file is this run's: an earlier run's log never stands for it.
    writeBatchLog();
    withBatchLog([this] { applyBatchSettings(); });
    setNextTimerEnabled(true);
}

void Wizard::applyBatchSettings() {
    form_.setClampedItemIndex("accessmode", wholeNumber(batchValue("accessmode")));
    form_["edtdatabase"].text = batchValue("mysqldatabase");
    form_["edtname"].text = batchValue("mysqlu");
    const std::optional<std::string> mySqlPassword =
        services_.secrets.tryUnprotect(batchValue("mysqlp"));
    form_["edtpassword"].text = mySqlPassword.value_or(std::string());
    mySqlPasswordUndecrypted_ = !mySqlPassword;
    form_["edthost"].text = batchValue("host");
    form_["edtport"].text = batchValue("port");
    form_["edtservice"].text = batchValue("oracleh");
    form_["edtoracleusername"].text = batchValue("oracleu");
    const std::optional<std::string> oraclePassword =
        services_.secrets.tryUnprotect(batchValue("oraclep"));
    form_["edtoraclepassword"].text = oraclePassword.value_or(std::string());
    oraclePasswordUndecrypted_ = !oraclePassword;
    form_.setComboText("cbcharset", batchValue("character_set"));
    form_.setClampedItemIndex("processtable", wholeNumber(batchValue("processtable")));
    form_["chktabledefi"].checked = batchValue("tabledefonly") == "1";
    form_["chkuppercase"].checked = batchValue("nameuppercase") == "1";
    form_["chkskipindex"].checked = batchValue("skipindex") == "1";
    // A file without the key reads as before: no verification. The command line may ask
    // for it for one run.
    form_["chkverify"].checked =
        batchValue("verify") == "1" || options_.verify != Options::Verify::AsSettings;
    // Without the key one table at a time, as before there were parallel jobs; the command
    // line may set them for one run. A bad number is refused when the run starts.
    const std::string jobs = batchValue("jobs");
    form_["edtjobs"].text = options_.jobs  ? std::to_string(*options_.jobs)
                            : jobs.empty() ? "1"
                                           : jobs;
    const std::string split = text::trim(batchValue("split_rows"));
    // Any row count a table can have: a size past every table's splits none.
    const std::optional<long long> splitAt = text::toLongLong(split);
    if (split.empty())
        splitRows = engine::RunPlan::kDefaultSplitRows;
    else if (splitAt && *splitAt >= 1)
        splitRows = *splitAt;
    else
        throw Error("split_rows must be a whole number from 1 to " +
                    std::to_string(std::numeric_limits<long long>::max()) + ", not \"" + split +
                    "\"");
}

void Wizard::continueUnattended() {
    for (int step = 1; step <= 4; ++step) {
        if (endChainIfInterrupted())
            return;
        if (currentStep == step)
            next();
    }
    if (endChainIfInterrupted())
        return;
    if (currentStep == 5 && !stopRequested) {
        chooseBatchTables();
        next();
    }
}

// Asked to end before the conversion began: the log says so, once, and the chain stops.
bool Wizard::endChainIfInterrupted() {
    if (runStarted || !checkInterrupt())
        return false;
    if (!interruptLogged_) {
        interruptLogged_ = true;
        log_.append(kInterruptedBeforeRun);
        finishBatchLog(std::nullopt);
    }
    return true;
}

// Each listed name takes the first available entry equal to it, in the order of the
// numbers, as if it were selected and added alone; done in one pass, so that a list of
// tens of thousands of tables takes no longer than reading it.
void Wizard::chooseBatchTables() {
    missingTables.clear();
    if (batchValue("alltables") == "1") {
        addAllTables();
        return;
    }
    Control& available = form_["availabletables"];
    Control& selected = form_["selecttables"];
    std::unordered_map<std::string_view, size_t> firstAt;
    for (size_t pos = available.items.size(); pos-- > 0;)
        firstAt[available.items[pos]] = pos;

    std::vector<bool> taken(available.items.size());
    std::vector<size_t> order;
    std::unordered_set<std::string> missing;
    const size_t lines = form_["ValueListEditorbat"].items.size();
    for (size_t i = 0; i < lines; ++i) {
        const std::string name = batchValue("tables" + std::to_string(i));
        if (name.empty())
            continue;
        const auto at = firstAt.find(name);
        if (at == firstAt.end()) {
            if (missing.insert(name).second)
                missingTables.push_back(name);
        } else if (!taken[at->second]) {  // a table listed twice is chosen once
            taken[at->second] = true;
            order.push_back(at->second);
        }
    }
    for (size_t pos : order)
        list::insert(selected, list::count(selected), available.items[pos]);

    std::vector<std::string> keptItems;
    std::vector<bool> keptSelected;
    int keptIndex = -1;
    for (size_t pos = 0; pos < available.items.size(); ++pos) {
        if (taken[pos])
            continue;
        if (static_cast<int>(pos) <= available.itemIndex)
            keptIndex = static_cast<int>(keptItems.size());
        keptItems.push_back(std::move(available.items[pos]));
        keptSelected.push_back(pos < available.selected.size() && available.selected[pos]);
    }
    available.items = std::move(keptItems);
    available.selected = std::move(keptSelected);
    available.itemIndex = keptIndex;
    applyNextRule();
}

}  // namespace qm::shell
