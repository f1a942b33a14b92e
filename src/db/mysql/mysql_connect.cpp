#include "db/mysql/mysql_connect.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "db/mysql/mysql_handle.h"
#include "db/mysql/mysql_option_files.h"
#include "db/mysql/mysql_options.h"
#include "db/mysql/mysql_packet_limit.h"
#include "db/mysql/mysql_session.h"
#include "db/mysql/mysql_tls.h"
#include "db/mysql/mysql_waits.h"
#include "platform/error.h"

namespace qm::db::mysql {

namespace {

// A size from an option file: a whole number with an optional K, M or G.
std::optional<unsigned long> optionSize(const std::optional<std::string>& text) {
    if (!text || text->empty())
        return std::nullopt;
    char* end = nullptr;
    unsigned long long n = std::strtoull(text->c_str(), &end, 10);
    const char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(*end)));
    if (unit == 'K')
        n <<= 10;
    else if (unit == 'M')
        n <<= 20;
    else if (unit == 'G')
        n <<= 30;
    else if (*end != '\0')
        throw Error("max-allowed-packet=" + *text + " in the MySQL option files is not a size");
    return static_cast<unsigned long>(std::min<unsigned long long>(n, 1ull << 30));
}

}  // namespace

std::unique_ptr<TargetSession> connect(const ConnectRequest& request) {
    const MySqlOptions& options = request.options.mysql;
    ConnectOptions o = parseConnectOptions(request.paramLines);
    const OptionValues files = optionValuesFor(options);
    // The wizard's host, port and names win; what it leaves empty the option files give.
    if (o.user.empty())
        o.user = files.get("user").value_or("");
    if (o.password.empty())
        o.password = files.get("password").value_or("");
    if (o.database.empty())
        o.database = files.get("database").value_or("");
    const std::string socket = o.local ? files.getOwn("socket").value_or("") : std::string();
    // A socket connection does not leave the computer, and takes no TLS.
    TlsSettings tls;
    if (socket.empty())
        tls = tlsSettings(files);
    else
        tls.mode = TlsMode::Disabled;
    if (options.invalidSetting)
        throw Error(*options.invalidSetting);
    const ApplyPath path = options.applyPath;
    const WaitLimits limits = options.waits;
    MYSQL* raw = mysql_init(nullptr);
    if (raw == nullptr)
        throw Error("The MySQL client library could not be initialised");
    ConnectionHandle connection(raw, mysql_close);
    mysql_optionsv(raw, MYSQL_SET_CHARSET_NAME, "utf8mb4");
#ifdef _WIN32
    // On Windows the mysql tools' "socket" names the local server's named pipe; the client
    // library has no Unix sockets there and would quietly use TCP instead.
    constexpr mysql_protocol_type kLocalProtocol = MYSQL_PROTOCOL_PIPE;
    constexpr const char* kLocalHost = ".";
#else
    constexpr mysql_protocol_type kLocalProtocol = MYSQL_PROTOCOL_SOCKET;
    constexpr const char* kLocalHost = "localhost";
#endif
    unsigned protocol = socket.empty() ? MYSQL_PROTOCOL_TCP : kLocalProtocol;
    mysql_optionsv(raw, MYSQL_OPT_PROTOCOL, &protocol);
    applyTls(raw, tls);
    if (const auto seconds = files.get("connect-timeout")) {
        unsigned timeout = static_cast<unsigned>(std::strtoul(seconds->c_str(), nullptr, 10));
        if (timeout > 0)
            mysql_optionsv(raw, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    }
    // The session's own callbacks answer every file request (see mysql_row_stream.h).
    unsigned localInfile = path == ApplyPath::Insert ? 0 : 1;
    mysql_optionsv(raw, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    unsigned network = limits.networkSeconds;
    mysql_optionsv(raw, MYSQL_OPT_READ_TIMEOUT, &network);
    mysql_optionsv(raw, MYSQL_OPT_WRITE_TIMEOUT, &network);
    // The library reads any packet the protocol allows: a larger one than its limit would
    // cost the connection. The user's limit is kept by the session (mysql_packet_limit.h).
    const std::optional<unsigned long> clientPacket = optionSize(files.get("max-allowed-packet"));
    size_t protocolPacket = kProtocolPacketLimit;
    mysql_optionsv(raw, MYSQL_OPT_MAX_ALLOWED_PACKET, &protocolPacket);
    const char* host = !socket.empty() ? kLocalHost : o.host.empty() ? nullptr : o.host.c_str();
    if (mysql_real_connect(raw, host, o.user.c_str(), o.password.c_str(),
                           o.database.empty() ? nullptr : o.database.c_str(), o.port,
                           socket.empty() ? nullptr : socket.c_str(), 0) == nullptr) {
        throw Error(lastError(raw));
    }
    requireTls(raw, tls);
    SessionSettings settings{o.charset, path, limits, transportText(raw, tls, !socket.empty()),
                             clientPacket ? std::optional<size_t>(*clientPacket) : std::nullopt};
    return startSession(std::move(connection), std::move(settings));
}

}  // namespace qm::db::mysql
