// Steps 2 to 4: connecting to Oracle, connecting to MySQL, reading the table catalogue.
#include "platform/error.h"
#include "platform/text.h"
#include "shell/wizard.h"

namespace qm::shell {

namespace {
const char* const kCatalogueQuery = "select  table_name   from   user_tables order by table_name";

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
        throw Error(std::string("The ") + server +
                    " password in the settings file could not be decrypted for this user (it "
                    "was protected by another account or on another machine, or this "
                    "account's password key is missing or unusable). Enter the password and "
                    "save the settings file again.");
    }
}
}  // namespace

void Wizard::connectSource() {
    oracleconn.close();
    refuseUndecryptedPassword(oraclePasswordUndecrypted_, form_, "edtoraclepassword", "Oracle");
    oracleconn.params = {
        "Database=" + form_["edtservice"].text,
        "User_Name=" + form_["edtoracleusername"].text,
        "Password=" + form_["edtoraclepassword"].text,
        "DriverName=Oracle",
        "RowsetSize=20",
        "BlobSize=-1",
        "LocaleCode=0000",
        "ErrorResourceFile=",
        "Oracle TransIsolation=ReadCommited",
        "OS Authentication=False",
        "Multiple Transaction=False",
        "Trim Char=False",
    };
    oracleconn.open();
    oracledata.setConnection(&oracleconn);
}

void Wizard::accessModeChanged() {
    Control& host = form_["edthost"];
    const bool remote = form_["accessmode"].itemIndex != 0;
    host.enabled = remote;
    host.colour = remote ? Colour::Window : Colour::ButtonFace;
    form_["edtport"].enabled = true;
}

void Wizard::connectTarget() {
    // What the box leaves empty the MySQL option files may name, as they do the user name
    // and password. The name goes into the parameters, so that the step-4 box, the
    // shortcut and every job's connection name the database actually connected to.
    std::string database = form_["edtdatabase"].text;
    if (text::trim(database).empty())
        database = connections_.defaultDatabase(db::DriverKind::MySQL);
    if (text::trim(database).empty()) {
        ui_.showMessage("Please enter database name");
        form_.setFocus("edtdatabase");
        if (batchMode)
            log_.append("Please enter database name");  // the log file tells why it ended
        throw Abort();
    }
    mysqlconnect.close();
    refuseUndecryptedPassword(mySqlPasswordUndecrypted_, form_, "edtpassword", "MySQL");
    std::vector<std::string>& params = mysqlconnect.params;
    params.clear();
    const Control& charset = form_["cbcharset"];
    if (charset.itemIndex > 0)
        params.push_back("ServerCharSet=" + charset.text);
    params.push_back("Database=" + database);
    params.push_back("User_Name=" + form_["edtname"].text);
    params.push_back("Password=" + form_["edtpassword"].text);
    params.push_back("Port=" + form_["edtport"].text);
    params.push_back(form_["accessmode"].itemIndex == 0 ? std::string("HostName=localhost")
                                                        : "HostName=" + form_["edthost"].text);
    mysqlconnect.open();
    form_["edtdatabase2"].text = database;
}

void Wizard::loadSourceTables() {
    if (oraclesql.active())
        oraclesql.close();
    oraclesql.commandText = kCatalogueQuery;
    oraclesql.open();
    oraclesql.first();
    Control& available = form_["availabletables"];
    while (!oraclesql.eof()) {
        list::add(available, oraclesql.fieldAsText(0));
        oraclesql.next();
    }
    if (!available.items.empty())
        available.itemIndex = 0;
    oraclesql.close();
}

}  // namespace qm::shell
