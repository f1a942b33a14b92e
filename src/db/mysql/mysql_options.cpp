#include "db/mysql/mysql_options.h"

#include <charconv>

#include "db/params.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::db::mysql {

namespace {
constexpr unsigned kDefaultPort = 3306;
}

unsigned parsePort(std::string_view text) {
    const std::string trimmed = qm::text::trim(text);
    if (trimmed.empty())
        return kDefaultPort;
    unsigned port = 0;
    const char* end = trimmed.data() + trimmed.size();
    auto [ptr, ec] = std::from_chars(trimmed.data(), end, port);
    if (ec != std::errc() || ptr != end || port > 65535) {
        throw Error("Port '" + std::string(text) + "' is not a whole number from 0 to 65535");
    }
    return port;
}

ConnectOptions parseConnectOptions(const std::vector<std::string>& paramLines) {
    auto get = [&](std::string_view key) { return paramValue(paramLines, key).value_or(""); };
    ConnectOptions o;
    o.host = get("HostName");
    // The port box counts in both access modes, so "localhost" must not mean the local
    // socket (which ignores the port): it is the loopback address over TCP.
    if (qm::text::iequals(o.host, "localhost")) {
        o.host = "127.0.0.1";
        o.local = true;
    }
    o.port = parsePort(get("Port"));
    o.database = get("Database");
    o.user = get("User_Name");
    o.password = get("Password");
    o.charset = get("ServerCharSet");
    return o;
}

}  // namespace qm::db::mysql
