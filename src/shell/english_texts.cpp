/*
 * Builds the window's English texts as "key=text" lines and finds a single text by its key. The
 * list is made anew on each call, with the caller's help address filled in, and takes two lines
 * about the end of a run from the engine's constants, so the wording is kept in one place. The
 * lookup walks the list from the top and needs no state besides the list it is given.
 */
#include "shell/english_texts.h"

#include "engine/conversion_run.h"
#include "platform/text.h"

namespace qm::shell {

// No two keys are equal, so the order of the lines does not matter to lookupText.
std::vector<std::string> englishTextTable(const std::string& helpUrl) {
    return {
        "Label1=Welcome",
        "Label2=Connect to Oracle server",
        "Label3=Connect to Mysql server",
        "Label4=Conversion Settings",
        "Label5=Select table to convert",
        "Label6=Conversion is Completed",
        "Label7=Welcome to the Database",
        "Label8=Conversion Wizard",
        "Label9=This wizard helps you move Oracle database to Mysql server.",
        "Label10=Click 'Next' to continue.",
        "Label11=Provide necessary information to establish connection with MySQL server.",
        "Label12=User name:",
        "Label13=Password:",
        "Label15=Database :",
        "Label14=Host:",
        "edtport111=Port number:",
        "Label16=(it could be network name or IP address)",
        "Label17=(Default Mysql Port is 3306)",
        "Label18=Provide the necessary information to establish connection with Oracle server.",
        "Label19=Enter the same values that you specify for standard Oracle applications",
        "Label20=Link Oracle Enterprise Manager Console.",
        "Label21=&Service:",
        "Label22=&User name:",
        "Label23=&Password",
        "Label24=On this page you can specify source database name and conversion settings.",
        "Label25=MySQL database name:",
        "Label33=Character Set",
        "Label26=Select Oracle tables to convert into MySQL format.",
        "Label27=Available tables:",
        "Label28=Selected tables:",
        std::string("Label29=") + engine::kRunCompletedLine,
        std::string("Label30=") + engine::kRunSucceededLine,
        "Label32=Click 'Finish' to exit the wizard.",
        "accessmode=Access mode",
        "processtable=How to process existing tables:",
        "authorization=Authorization settings",
        "GroupBox1=Port settings",
        "GroupBox2=Remote settings",
        "chktabledefi=Convert table definitions only",
        "chkskipindex=Skip converting indexes",
        "chkuppercase=Make names uppercase",
        "helpurl=" + helpUrl,
        "queryclose=Close this Wizard ?",
    };
}

std::string lookupText(const std::vector<std::string>& table, std::string_view key) {
    for (const std::string& line : table) {
        const auto eq = line.find('=');
        // Only the first "=" divides, so "helpurl=page?id=7" yields the key "helpurl" and the text
        // "page?id=7". A key can therefore hold no "=" itself.
        if (eq == std::string::npos)
            continue;
        // The whole key is compared, without regard to letter case: "label1" finds "Label1" but
        // not "Label10".
        if (text::iequals(std::string_view(line).substr(0, eq), key))
            return line.substr(eq + 1);
    }
    // An unknown key looks the same to the caller as a key whose text is empty.
    return {};
}

}  // namespace qm::shell
