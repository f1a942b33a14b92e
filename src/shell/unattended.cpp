// The unattended run: started with a settings file, the wizard fills itself from the file,
// presses Next through every step, converts the chosen tables, saves the log next to the
// settings file and ends.
#include <optional>
#include <vector>

#include "engine/resume/recovery_plan.h"
#include "engine/settings/run_log_path.h"
#include "engine/settings/settings_file.h"
#include "engine/settings/unattended_start.h"
#include "engine/source_tables.h"
#include "platform/error.h"
#include "platform/system_text.h"
#include "shell/settings_binding.h"
#include "shell/wizard.h"

namespace qm::shell {

void Wizard::startUnattended() {
    const std::filesystem::path settingsFile = platform::pathFromUtf8(options_.args.front());
    if (const auto refusal = engine::runLogOverwritesSettings(settingsFile)) {
        // Not even the log may be written: it would take the settings file's place.
        terminateRequested_ = true;
        throw Error(*refusal);
    }
    if (const auto refusal = engine::takeRunLock(options_.args.front(),
                                                 services_.folders.appDataFolder(), runLock_)) {
        terminateRequested_ = true;
        throw Error(*refusal);
    }
    log_.append(engine::kStartTimeLine + services_.clock.nowText());
    engine::KeyValueList file;
    try {
        file = engine::loadSettingsFile(settingsFile);
    } catch (const Error& e) {
        log_.append(e.what());
        writeBatchLog();
        terminateRequested_ = true;
        return;
    }
    // From here on the log file is this run's: an earlier run's log never stands for it.
    writeBatchLog();
    withBatchLog([this, &file] { applyBatchSettings(file); });
    setNextTimerEnabled(true);
}

void Wizard::applyBatchSettings(const engine::KeyValueList& file) {
    engine::RunOverrides overrides;
    overrides.verify = options_.verify != Options::Verify::AsSettings;
    overrides.jobs = options_.jobs;
    // The values before a bad one are taken, as the controls had them otherwise.
    engine::ConversionSettings settings = settingsFromForm(form_);
    settings.splitRows = splitRows_;
    auto take = [&] {
        showSettings(settings, form_);
        splitRows_ = settings.splitRows;
        oraclePasswordUndecrypted_ = settings.oracle.passwordUnreadable;
        mySqlPasswordUndecrypted_ = settings.mysql.passwordUnreadable;
        batchTables_ = {settings.allTables, settings.tables};
        copyOptions_ = settings.copyOptions;
        recovery_ = engine::recoveryPlanOf(settings, platform::pathFromUtf8(options_.args.front()));
    };
    try {
        engine::readSettingsFile(file, services_.secrets, overrides, settings);
    } catch (const Error&) {
        take();
        throw;
    }
    take();
}

void Wizard::continueUnattended() {
    for (int step = 1; step <= 4; ++step) {
        if (endChainIfInterrupted())
            return;
        if (currentStep_ == step)
            next();
    }
    if (endChainIfInterrupted())
        return;
    if (currentStep_ == 5 && !stopRequested_) {
        chooseBatchTables();
        next();
    }
}

// Asked to end before the conversion began: the log says so, once, and the chain stops.
bool Wizard::endChainIfInterrupted() {
    if (runStarted_ || !checkInterrupt())
        return false;
    if (!interruptLogged_) {
        interruptLogged_ = true;
        log_.append(engine::kInterruptedBeforeRun);
        finishBatchLog(std::nullopt);
    }
    return true;
}

// The settings file's tables move from the available list to the selected one, in the
// order listed, as if each were selected and added alone.
void Wizard::chooseBatchTables() {
    missingTables_.clear();
    if (batchTables_.all) {
        addAllTables();
        return;
    }
    Control& available = form_["availabletables"];
    Control& selected = form_["selecttables"];
    engine::ListedChoice choice = engine::chooseListed(available.items, batchTables_.listed);
    missingTables_ = std::move(choice.missing);
    std::vector<bool> taken(available.items.size());
    for (size_t pos : choice.chosen) {
        taken[pos] = true;
        list::insert(selected, list::count(selected), available.items[pos]);
    }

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
