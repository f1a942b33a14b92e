#include "db/oracle_client.h"

#include "db/oci/oci_session.h"
#include "db/params.h"

namespace qm::db {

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
std::unique_ptr<Session> connectOracleClient(const std::vector<std::string>& paramLines,
                                             const OracleOptions& options) {
    return oci::open({paramValue(paramLines, "Database").value_or(""),
                      paramValue(paramLines, "User_Name").value_or(""),
                      paramValue(paramLines, "Password").value_or("")},
                     options);
}

}  // namespace qm::db
