// Steps 2 to 4: connecting to Oracle, connecting to MySQL, reading the table catalogue.
#include "engine/settings/connection_params.h"
#include "engine/settings/unattended_start.h"
#include "engine/source_tables.h"
#include "platform/error.h"
#include "platform/text.h"
#include "shell/settings_binding.h"
#include "shell/wizard.h"

namespace qm::shell {

namespace {
// A settings file's password that this user cannot decrypt arrives as an empty box, and
// connecting with it earns only the server's "Access denied (using password: NO)". Until
// a password is typed into the box, the real reason is given instead, before connecting.
void refuseUndecryptedPassword(bool& undecrypted, Form& form, const char* box, const char* server) {
    if (!form[box].text.empty()) {
        undecrypted = false;
        return;
    }
    if (undecrypted) {
        form.setFocus(box);
        throw Error(engine::unreadablePasswordMessage(server));
    }
}
}  // namespace

void Wizard::connectSource() {
    oracleconn.close();
    refuseUndecryptedPassword(oraclePasswordUndecrypted_, form_, "edtoraclepassword", "Oracle");
    own_.openSource(engine::oracleParams(settingsFromForm(form_).oracle));
}

void Wizard::accessModeChanged() {
    Control& host = form_["edthost"];
    // Entry 0 is the local mode. Having no entry chosen (-1) counts as remote, just as in the
    // HostName choice of connectTarget.
    const bool remote = form_["accessmode"].itemIndex != 0;
    host.enabled = remote;
    host.colour = remote ? Colour::Window : Colour::ButtonFace;
    // The port stays editable in both modes because connectTarget sends it in both.
    form_["edtport"].enabled = true;
}

void Wizard::connectTarget() {
    const std::string database =
        engine::targetDatabase(settingsFromForm(form_).mysql, connections_);
    if (database.empty()) {
        ui_.showMessage(engine::kNoDatabaseName);
        form_.setFocus("edtdatabase");
        if (batchMode_)
            log_.append(engine::kNoDatabaseName);  // the log file tells why it ended
        throw Abort();
    }
    mysqlconnect.close();
    refuseUndecryptedPassword(mySqlPasswordUndecrypted_, form_, "edtpassword", "MySQL");
    own_.openTarget(engine::mySqlParams(settingsFromForm(form_).mysql, database));
    form_["edtdatabase2"].text = database;
}

void Wizard::loadSourceTables() {
    Control& available = form_["availabletables"];
    for (const std::string& table : engine::sourceTables(oracleconn.session()))
        list::add(available, table);
    if (!available.items.empty())
        available.itemIndex = 0;
}

}  // namespace qm::shell
