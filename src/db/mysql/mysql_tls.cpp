/*
 * Turns option values into TLS settings, puts them on a connection handle, and afterwards checks
 * and describes what was negotiated. tlsSettings decides the mode; applyTls must run before the
 * handle connects, requireTls and transportText after it. The settings are passed along unchanged,
 * and the cipher read from the handle is what tells an encrypted connection from a plain one.
 */
#include "db/mysql/mysql_tls.h"

#include <fstream>

#include "platform/error.h"
#include "platform/text.h"

namespace qm::db::mysql {

namespace {

// An absent option and any unlisted value, such as "yes" or "2", count as false.
bool flag(const std::optional<std::string>& v) {
    return v && (*v == "1" || text::iequals(*v, "on") || text::iequals(*v, "true"));
}

// An empty value is not passed on, so the library keeps its own setting for that option.
void setText(MYSQL* handle, mysql_option option, const std::string& value) {
    if (!value.empty())
        mysql_optionsv(handle, option, value.c_str());
}

}  // namespace

TlsSettings tlsSettings(const OptionValues& options) {
    TlsSettings tls;
    // ssl-mode wins over ssl and ssl-verify-server-cert, which are not looked at when it is
    // present. Case and outer blanks do not matter: " verify_ca " gives VerifyCa.
    if (const auto mode = options.get("ssl-mode")) {
        const std::string m = text::toUpperAscii(text::trim(*mode));
        if (m == "DISABLED")
            tls.mode = TlsMode::Disabled;
        else if (m == "PREFERRED")
            tls.mode = TlsMode::Preferred;
        else if (m == "REQUIRED")
            tls.mode = TlsMode::Required;
        else if (m == "VERIFY_CA")
            tls.mode = TlsMode::VerifyCa;
        else if (m == "VERIFY_IDENTITY")
            tls.mode = TlsMode::VerifyIdentity;
        else
            throw Error("ssl-mode=" + *mode +
                        " in the MySQL option files is none of DISABLED, PREFERRED, REQUIRED, "
                        "VERIFY_CA, VERIFY_IDENTITY");
    } else if (options.get("ssl") && !flag(options.get("ssl"))) {
        // Only an ssl option that is present and not true gets here. ssl=1 falls through to the
        // next test and by itself leaves the mode at Preferred.
        tls.mode = TlsMode::Disabled;
    } else if (flag(options.get("ssl-verify-server-cert"))) {
        tls.mode = TlsMode::VerifyIdentity;
    }
    tls.ca = options.get("ssl-ca").value_or("");
    tls.capath = options.get("ssl-capath").value_or("");
    tls.cert = options.get("ssl-cert").value_or("");
    tls.key = options.get("ssl-key").value_or("");
    tls.cipher = options.get("ssl-cipher").value_or("");
    // Opening the file early gives an error that names it before any connection is tried. This
    // applies to Preferred and Required too, not just to the verifying modes.
    if (!tls.ca.empty() && tls.mode != TlsMode::Disabled) {
        std::ifstream probe(tls.ca);
        if (!probe)
            throw Error("The CA file \"" + tls.ca + "\" (ssl-ca) cannot be read");
    }
    return tls;
}

void applyTls(MYSQL* handle, const TlsSettings& tls) {
    // Preferred and Required set the same flags here; they part only in requireTls, which lets
    // Preferred pass without encryption.
    my_bool use = tls.mode == TlsMode::Disabled ? 0 : 1;
    my_bool verify = tls.mode == TlsMode::VerifyCa || tls.mode == TlsMode::VerifyIdentity ? 1 : 0;
    mysql_optionsv(handle, MYSQL_OPT_SSL_ENFORCE, &use);
    mysql_optionsv(handle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
    if (tls.mode == TlsMode::Disabled)
        return;
    setText(handle, MYSQL_OPT_SSL_CA, tls.ca);
    setText(handle, MYSQL_OPT_SSL_CAPATH, tls.capath);
    setText(handle, MYSQL_OPT_SSL_CERT, tls.cert);
    setText(handle, MYSQL_OPT_SSL_KEY, tls.key);
    setText(handle, MYSQL_OPT_SSL_CIPHER, tls.cipher);
}

void requireTls(MYSQL* handle, const TlsSettings& tls) {
    if (tls.mode == TlsMode::Disabled || tls.mode == TlsMode::Preferred)
        return;
    if (mysql_get_ssl_cipher(handle) == nullptr) {
        throw Error(
            "The MySQL server offers no encrypted connection, and the MySQL option files ask "
            "for one (ssl-mode=REQUIRED or stricter): enable TLS on the server, or set "
            "ssl-mode=PREFERRED");
    }
}

std::string transportText(MYSQL* handle, const TlsSettings& tls, bool overSocket) {
    if (overSocket) {
#ifdef _WIN32
        return "MySQL connection over the named pipe (not encrypted; it does not leave this "
               "computer)";
#else
        return "MySQL connection over the local socket (not encrypted; it does not leave this "
               "computer)";
#endif
    }
    const char* cipher = mysql_get_ssl_cipher(handle);
    if (cipher == nullptr)
        return "MySQL connection not encrypted";
    const char* version = nullptr;
    // version stays null if the library does not fill it in, and the text then says just "TLS".
    mariadb_get_infov(handle, MARIADB_CONNECTION_TLS_VERSION, &version);
    // Derived from the mode asked for, not read from the handle, so Required reports "not
    // verified".
    const bool verified = tls.mode == TlsMode::VerifyCa || tls.mode == TlsMode::VerifyIdentity;
    return std::string("MySQL connection encrypted (") + (version != nullptr ? version : "TLS") +
           ", " + cipher + ", server certificate " + (verified ? "verified" : "not verified") + ")";
}

}  // namespace qm::db::mysql
