// TLS on the MySQL connection, chosen as the mysql client chooses it (ssl-mode) and set
// explicitly on every connection, so that no build depends on its client library's
// default (Connector/C 3.3 uses no TLS unless asked, 3.4 requires a verified certificate).
//
//   PREFERRED (the default)  TLS when the server offers it, plain otherwise
//   REQUIRED                 TLS or no connection; the certificate is not checked
//   VERIFY_CA                TLS with a server certificate signed by the CA (ssl-ca or
//                            ssl-capath, else the system's CAs); this client library
//                            checks the server's name as well, as VERIFY_IDENTITY does
//   VERIFY_IDENTITY          the same
//   DISABLED                 no TLS
//
// Where the choice comes from: ssl-mode in the option files (mysql_option_files.h); without
// it, ssl=0 (or skip-ssl) means DISABLED and ssl-verify-server-cert means VERIFY_IDENTITY.
// ssl-ca, ssl-capath, ssl-cert, ssl-key and ssl-cipher are passed on. A connection over the
// local socket does not leave the computer and uses no TLS.
#pragma once

#include <mysql.h>

#include <string>

#include "db/mysql/mysql_option_files.h"

namespace qm::db::mysql {

enum class TlsMode { Disabled, Preferred, Required, VerifyCa, VerifyIdentity };

struct TlsSettings {
    TlsMode mode = TlsMode::Preferred;
    std::string ca, capath, cert, key, cipher;
};

// Throws qm::Error for an ssl-mode the mysql client does not know, or VERIFY_* with a
// CA file that cannot be read.
TlsSettings tlsSettings(const OptionValues& options);

// Sets the TLS options of a handle before it connects over TCP.
void applyTls(MYSQL* handle, const TlsSettings& tls);

// After the connection: throws qm::Error when TLS was required and the connection is not
// encrypted.
void requireTls(MYSQL* handle, const TlsSettings& tls);

// "MySQL connection encrypted (TLSv1.3, server certificate verified)", "... not
// encrypted", or the local socket.
std::string transportText(MYSQL* handle, const TlsSettings& tls, bool overSocket);

}  // namespace qm::db::mysql
