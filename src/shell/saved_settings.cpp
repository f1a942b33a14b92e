// The settings remembered per user between starts: read once at start, written at every end.
#include <map>
#include <optional>

#include "platform/error.h"
#include "platform/text.h"
#include "shell/wizard.h"

namespace qm::shell {

namespace {
// A stored choice that is no whole number chooses entry 0.
int storedIndex(const std::string& stored) {
    return text::toInt(stored).value_or(0);
}
}  // namespace

void Wizard::loadSettings() {
    const auto stored = services_.settings.read();
    if (!stored)
        return;
    auto value = [&](const char* name) {
        const auto it = stored->find(name);
        return it == stored->end() ? std::string() : it->second;
    };
    auto flag = [&](const char* name) { return value(name) == "1"; };

    form_.setClampedItemIndex("accessmode", storedIndex(value("accessmode")));
    form_["edtdatabase"].text = value("mysqldatabase");
    form_["edtname"].text = value("mysqlu");
    form_["edtpassword"].text = services_.secrets.unprotect(value("mysqlp"));
    form_["edthost"].text = value("host");
    form_["edtport"].text = value("port");
    {
        const int entries = list::count(form_["cbcharset"]);
        const std::optional<int> n = text::toInt(value("Character Set"));
        const int index = !n ? 0 : (*n < 0 || *n >= entries) ? -1 : *n;
        form_.setItemIndex("cbcharset", index);
    }
    form_["edtservice"].text = value("oracleh");
    form_["edtoracleusername"].text = value("oracleu");
    form_["edtoraclepassword"].text = services_.secrets.unprotect(value("oraclep"));
    form_.setClampedItemIndex("processtable", storedIndex(value("processtable")));
    form_["chktabledefi"].checked = flag("tabledefonly");
    form_["chkuppercase"].checked = flag("nameuppercase");
    form_["chkskipindex"].checked = flag("skipindex");
    form_["chkverify"].checked = flag("verify");
    // Settings saved before there were parallel jobs run one job.
    const std::string jobs = value("jobs");
    form_["edtjobs"].text = jobs.empty() ? "1" : jobs;
}

void Wizard::saveSettings() {
    // A password that cannot be protected is not written at all, never in clear; the
    // other values are still saved and the user is told afterwards. When the store itself
    // cannot be written (its folder cannot be made, say), nothing is saved and nothing is
    // said: the key file lives in that same folder, so its failure is no news either, and
    // a message here would hold an unattended end until someone came to close it.
    std::optional<std::string> failure;
    auto protect = [&](const std::string& plain) {
        try {
            return services_.secrets.protect(plain);
        } catch (const Error& e) {
            failure = e.what();
            return std::string();
        }
    };
    auto flag = [&](const char* name) { return std::string(form_[name].checked ? "1" : "0"); };
    const std::vector<std::pair<std::string, std::string>> values = {
        {"accessmode", std::to_string(form_["accessmode"].itemIndex)},
        {"mysqldatabase", form_["edtdatabase"].text},
        {"mysqlu", form_["edtname"].text},
        {"mysqlp", protect(form_["edtpassword"].text)},
        {"host", form_["edthost"].text},
        {"port", form_["edtport"].text},
        {"Character Set", std::to_string(form_["cbcharset"].itemIndex)},
        {"oracleh", form_["edtservice"].text},
        {"oraclep", protect(form_["edtoraclepassword"].text)},
        {"oracleu", form_["edtoracleusername"].text},
        {"processtable", std::to_string(form_["processtable"].itemIndex)},
        {"tabledefonly", flag("chktabledefi")},
        {"nameuppercase", flag("chkuppercase")},
        {"skipindex", flag("chkskipindex")},
        {"verify", flag("chkverify")},
        {"jobs", form_["edtjobs"].text},
    };
    if (services_.settings.write(values) && failure)
        throw Error(*failure);
}

}  // namespace qm::shell
