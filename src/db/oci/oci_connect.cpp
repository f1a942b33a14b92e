#include "db/oci/oci_connect.h"

#include <utility>

#include "db/oci/oci_connection.h"
#include "db/oci/oci_library.h"
#include "db/oci/oci_session.h"
#include "db/params.h"

namespace qm::db::oci {

// Of the twelve parameter lines the wizard sends, the driver uses three:
//   Database   the connect identifier, a TNS alias or an EZConnect "host:port/service";
//   User_Name  and Password, for the logon.
// The fixed lines are accepted and need nothing done, because the driver already
// behaves as they ask:
//   DriverName=Oracle                   this driver;
//   RowsetSize=20                       rows per round trip are sized by the driver
//                                       itself (up to 500, within a memory budget);
//   BlobSize=-1                         LOBs are always read whole;
//   LocaleCode=0000, ErrorResourceFile= messages are the Oracle client's own;
//   Oracle TransIsolation=ReadCommited  Oracle's own default; the source is only read;
//   OS Authentication=False             the logon uses the user name and password;
//   Multiple Transaction=False          one session per connection;
//   Trim Char=False                     CHAR values keep their trailing blanks.
std::unique_ptr<SourceSession> connect(const ConnectRequest& request) {
    const Credentials credentials{paramValue(request.paramLines, "Database").value_or(""),
                                  paramValue(request.paramLines, "User_Name").value_or(""),
                                  paramValue(request.paramLines, "Password").value_or("")};
    auto connection =
        std::make_shared<const Connection>(loadClientLibrary(request.options.oracle), credentials);
    return startSession(std::move(connection));
}

}  // namespace qm::db::oci
