/*
 * Copies values between the form's controls and a ConversionSettings by walking one table of
 * control and key pairs, so both directions cover the same settings. Each key yields a pointer
 * into the settings object, and the pointer's type picks the control property: text for a string,
 * tick for a bool, entry index for an int. Settings with no row in the table keep their defaults
 * when read and are ignored when shown.
 */
#include "shell/settings_binding.h"

#include <variant>

#include "engine/settings/setting_keys.h"

namespace qm::shell {

namespace {

struct Binding {
    const char* control;
    const char* userKey;  // the setting's row in the key table
};

// Row order is also the order in which showSettings fills the controls, and so the order in which
// changed choices run their click actions.
constexpr Binding kBindings[] = {
    {"accessmode", "accessmode"},
    {"edtdatabase", "mysqldatabase"},
    {"edtname", "mysqlu"},
    {"edtpassword", "mysqlp"},
    {"edthost", "host"},
    {"edtport", "port"},
    {"edtservice", "oracleh"},
    {"edtoracleusername", "oracleu"},
    {"edtoraclepassword", "oraclep"},
    {"cbcharset", "Character Set"},
    {"processtable", "processtable"},
    {"chktabledefi", "tabledefonly"},
    {"chkuppercase", "nameuppercase"},
    {"chkskipindex", "skipindex"},
    {"chkverify", "verify"},
    {"chkconstraints", "constraints"},
    {"edtjobs", "jobs"},
};

}  // namespace

engine::ConversionSettings settingsFromForm(const Form& form) {
    engine::ConversionSettings settings;
    for (const Binding& b : kBindings) {
        const Control& c = form[b.control];
        const engine::SettingField field = engine::settingOfUserKey(b.userKey).field(settings);
        if (auto* text = std::get_if<std::string*>(&field))
            **text = c.text;
        else if (auto* flag = std::get_if<bool*>(&field))
            **flag = c.checked;
        else if (auto* entry = std::get_if<int*>(&field))
            **entry = c.itemIndex;
    }
    return settings;
}

void showSettings(const engine::ConversionSettings& settings, Form& form) {
    // field() hands out pointers that can be written through, so the const argument is copied
    // first.
    engine::ConversionSettings values = settings;
    for (const Binding& b : kBindings) {
        const engine::SettingKey& key = engine::settingOfUserKey(b.userKey);
        const engine::SettingField field = key.field(values);
        if (key.kind == engine::SettingKind::Charset)
            form.setComboText(b.control, *std::get<std::string*>(field));
        else if (auto* text = std::get_if<std::string*>(&field))
            form[b.control].text = **text;
        else if (auto* flag = std::get_if<bool*>(&field))
            form[b.control].checked = **flag;
        else if (auto* entry = std::get_if<int*>(&field))
            form.setItemIndex(b.control, **entry);
    }
}

}  // namespace qm::shell
