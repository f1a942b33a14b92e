// The unattended run: started with a settings file, the wizard fills itself from the file,
// presses Next through every step, converts the chosen tables, saves the log next to the
// settings file and ends.
#include <optional>

#include "batch/settings_file.h"
#include "platform/error.h"
#include "platform/text.h"
#include "shell/english_texts.h"
#include "shell/main_form.h"

namespace qm::shell {

namespace {
int wholeNumber(const std::string& value) {
    const std::optional<int> n = text::toInt(value);
    if (!n)
        throw Error("'" + value + "' is not a valid integer value");
    return *n;
}
}  // namespace

std::string Taaform1::batchValue(std::string_view key) const {
    return lookupText(form_["ValueListEditorbat"].items, key);
}

void Taaform1::startUnattended() {
    log_.append("Start time:" + services_.clock.nowText());
    try {
        form_["ValueListEditorbat"].items = batch::loadSettingsFile(options_.args.front()).lines();
    } catch (const Error& e) {
        log_.append(e.what());
        writeBatchLog();
        TerminateRequested = true;
        return;
    }
    ApplyBatchSettings();
    setTimer1Enabled(true);
}

void Taaform1::ApplyBatchSettings() {
    form_.setClampedItemIndex("accessmode", wholeNumber(batchValue("accessmode")));
    form_["edtdatabase"].text = batchValue("mysqldatabase");
    form_["edtname"].text = batchValue("mysqlu");
    form_["edtpassword"].text = services_.secrets.unprotect(batchValue("mysqlp"));
    form_["edthost"].text = batchValue("host");
    form_["edtport"].text = batchValue("port");
    form_["edtservice"].text = batchValue("oracleh");
    form_["edtoracleusername"].text = batchValue("oracleu");
    form_["edtoraclepassword"].text = services_.secrets.unprotect(batchValue("oraclep"));
    form_.setComboText("cbcharset", batchValue("character_set"));
    form_.setClampedItemIndex("processtable", wholeNumber(batchValue("processtable")));
    form_["chktabledefi"].checked = batchValue("tabledefonly") == "1";
    form_["chkuppercase"].checked = batchValue("nameuppercase") == "1";
    form_["chkskipindex"].checked = batchValue("skipindex") == "1";
}

void Taaform1::continueUnattended() {
    for (int step = 1; step <= 4; ++step) {
        if (CurrentStep == step)
            btnextClick();
    }
    if (CurrentStep == 5 && !StopRequested) {
        chooseBatchTables();
        btnextClick();
    }
}

void Taaform1::chooseBatchTables() {
    if (batchValue("alltables") == "1") {
        Button2Click();
        return;
    }
    Control& available = form_["availabletables"];
    const size_t lines = form_["ValueListEditorbat"].items.size();
    for (size_t i = 0; i < lines; ++i) {
        const std::string name = batchValue("tables" + std::to_string(i));
        if (name.empty())
            continue;
        for (int pos = 0; pos < list::count(available); ++pos) {
            if (available.items[pos] != name)
                continue;
            list::setSelected(available, pos, true);
            Button1Click();
            break;
        }
    }
}

}  // namespace qm::shell
