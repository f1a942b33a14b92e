// Our declarations of the Oracle Call Interface against the documented facts.
//
// The driver reaches the client through its own declarations (db/oci/oci_api.h), and the
// fake client exports its functions with those same declarations, so a wrong constant or
// a parameter of the wrong width would pass every other test and fail only against a
// real client. This file states the documented values and prototypes once more, by hand,
// and holds the declarations to them: a constant is checked when the test runs, a
// prototype when it compiles.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "db/oci/oci_api.h"

namespace qm::test {
namespace {

namespace oci = db::oci;

// The OCI scalar types by their documented width and signedness.
static_assert(std::is_same_v<oci::ub1, std::uint8_t> && std::is_same_v<oci::sb1, std::int8_t>);
// is_same_v compares the exact type, so the wrong signedness fails as surely as the wrong width. A
// ub2 length of 40000 read as a signed 16-bit value would come out as -25536.
static_assert(std::is_same_v<oci::ub2, std::uint16_t> && std::is_same_v<oci::sb2, std::int16_t>);
// Fixed 32 bits matter here because "unsigned long" is 4 bytes on 64-bit Windows but 8 on 64-bit
// Linux.
static_assert(std::is_same_v<oci::ub4, std::uint32_t> && std::is_same_v<oci::sb4, std::int32_t>);
// These carry the value size of a define (sb8) and the amounts, offset and buffer length of a LOB
// read (ub8), which may exceed 4 GiB.
static_assert(std::is_same_v<oci::ub8, std::uint64_t> && std::is_same_v<oci::sb8, std::int64_t>);
// The return type of the calls must be signed, since several status codes are negative, such as -1
// for an error and -2 for an invalid handle.
static_assert(std::is_same_v<oci::sword, int>);

// The documented prototypes, written out with fixed-width types. Every handle and
// descriptor (OCIEnv*, OCIStmt*, OCILobLocator*, ...) is a void*, OraText* a char*, and
// the two callbacks the functions take are passed as void* (a pointer's width either way).
using Text = const char*;
using DocEnvNlsCreate = int (*)(void** envhpp, std::uint32_t mode, void* ctxp, void* malocfp,
                                void* ralocfp, void* mfreefp, std::size_t xtramemSize,
                                void** usrmempp, std::uint16_t charset, std::uint16_t ncharset);
using DocHandleAlloc = int (*)(const void* parenth, void** hndlpp, std::uint32_t type,
                               std::size_t xtramemSize, void** usrmempp);
using DocHandleFree = int (*)(void* hndlp, std::uint32_t type);
using DocDescriptorAlloc = int (*)(const void* parenth, void** descpp, std::uint32_t type,
                                   std::size_t xtramemSize, void** usrmempp);
using DocDescriptorFree = int (*)(void* descp, std::uint32_t type);
using DocErrorGet = int (*)(void* hndlp, std::uint32_t recordno, char* sqlstate,
                            std::int32_t* errcodep, char* bufp, std::uint32_t bufsiz,
                            std::uint32_t type);
using DocLogon2 = int (*)(void* envhp, void* errhp, void** svchp, Text username,
                          std::uint32_t unameLen, Text password, std::uint32_t passwdLen,
                          Text dbname, std::uint32_t dbnameLen, std::uint32_t mode);
using DocLogoff = int (*)(void* svchp, void* errhp);
using DocStmtPrepare2 = int (*)(void* svchp, void** stmthp, void* errhp, Text stmttext,
                                std::uint32_t stmtLen, Text key, std::uint32_t keyLen,
                                std::uint32_t language, std::uint32_t mode);
using DocStmtRelease = int (*)(void* stmthp, void* errhp, Text key, std::uint32_t keyLen,
                               std::uint32_t mode);
using DocStmtExecute = int (*)(void* svchp, void* stmthp, void* errhp, std::uint32_t iters,
                               std::uint32_t rowoff, const void* snapIn, void* snapOut,
                               std::uint32_t mode);
using DocStmtFetch2 = int (*)(void* stmthp, void* errhp, std::uint32_t nrows,
                              std::uint16_t orientation, std::int32_t fetchOffset,
                              std::uint32_t mode);
using DocAttrGet = int (*)(const void* trgthndlp, std::uint32_t trghndltyp, void* attributep,
                           std::uint32_t* sizep, std::uint32_t attrtype, void* errhp);
using DocAttrSet = int (*)(void* trgthndlp, std::uint32_t trghndltyp, void* attributep,
                           std::uint32_t size, std::uint32_t attrtype, void* errhp);
using DocParamGet = int (*)(const void* hndlp, std::uint32_t htype, void* errhp, void** parmdpp,
                            std::uint32_t pos);
using DocDefineByPos2 = int (*)(void* stmthp, void** defnpp, void* errhp, std::uint32_t position,
                                void* valuep, std::int64_t valueSz, std::uint16_t dty, void* indp,
                                std::uint32_t* rlenp, std::uint16_t* rcodep, std::uint32_t mode);
using DocDefineDynamic = int (*)(void* defnp, void* errhp, void* octxp, void* ocbfp);
using DocCallbackDefine = std::int32_t (*)(void* octxp, void* defnp, std::uint32_t iter,
                                           void** bufpp, std::uint32_t** alenpp,
                                           std::uint8_t* piecep, void** indpp,
                                           std::uint16_t** rcodepp);
using DocLobRead2 = int (*)(void* svchp, void* errhp, void* locp, std::uint64_t* byteAmtp,
                            std::uint64_t* charAmtp, std::uint64_t offset, void* bufp,
                            std::uint64_t bufl, std::uint8_t piece, void* ctxp, void* cbfp,
                            std::uint16_t csid, std::uint8_t csfrm);
using DocClientVersion = void (*)(int* major, int* minor, int* update, int* patch, int* portUpdate);

// The comparison covers the return type and each parameter type in order, but not the parameter
// names. Two neighbours of one type, such as charset and ncharset, could be swapped without
// failing here.
static_assert(std::is_same_v<oci::EnvNlsCreateFn, DocEnvNlsCreate>);
// The extra memory size is a size_t, 8 bytes on a 64-bit platform, while the handle type before it
// stays at 4. The const on the parent is part of the type as well and has to match.
static_assert(std::is_same_v<oci::HandleAllocFn, DocHandleAlloc>);
// Handle and descriptor functions have identical signatures, both for allocating and for freeing,
// so these four assertions cannot notice one alias standing in for the other.
static_assert(std::is_same_v<oci::HandleFreeFn, DocHandleFree>);
static_assert(std::is_same_v<oci::DescriptorAllocFn, DocDescriptorAlloc>);
static_assert(std::is_same_v<oci::DescriptorFreeFn, DocDescriptorFree>);
// The error code is written through a pointer, so its width decides how many bytes of the caller's
// variable are overwritten.
static_assert(std::is_same_v<oci::ErrorGetFn, DocErrorGet>);
// Each of the three texts is followed by its own 32-bit length, and the service context comes back
// through a void**.
static_assert(std::is_same_v<oci::Logon2Fn, DocLogon2>);
static_assert(std::is_same_v<oci::LogoffFn, DocLogoff>);
// The statement is an output here, hence void**, whereas the execute, fetch and release calls take
// the handle itself as void*.
static_assert(std::is_same_v<oci::StmtPrepare2Fn, DocStmtPrepare2>);
// The last parameter is the mode in which OCI_STRLS_CACHE_DELETE is passed; the key and its length
// come before it.
static_assert(std::is_same_v<oci::StmtReleaseFn, DocStmtRelease>);
// The snapshot read from is const and the one written to is not, which keeps these two neighbours
// from being swapped unnoticed.
static_assert(std::is_same_v<oci::StmtExecuteFn, DocStmtExecute>);
// The orientation is 16 bits wide between 32-bit neighbours, and the offset is signed so that a
// scroll can go backwards.
static_assert(std::is_same_v<oci::StmtFetch2Fn, DocStmtFetch2>);
// The attribute goes through a void*, so no assertion can check the width of the variable a caller
// passes. That width depends on the attribute and has to be right at each call.
static_assert(std::is_same_v<oci::AttrGetFn, DocAttrGet>);
// Setting takes the size by value where getting takes a pointer to it, and the target is not
// const.
static_assert(std::is_same_v<oci::AttrSetFn, DocAttrSet>);
// The position is a 32-bit number that counts from 1, as column positions do throughout OCI.
static_assert(std::is_same_v<oci::ParamGetFn, DocParamGet>);
// Lengths and return codes are arrays with one element per row, so a wrong element width shifts
// all rows after the first. The length of the second row lies at byte 4; a 16-bit declaration
// would look for it at byte 2.
static_assert(std::is_same_v<oci::DefineByPos2Fn, DocDefineByPos2>);
// The callback is passed as void*, so this prototype says nothing about its signature; the next
// assertion has to cover that.
static_assert(std::is_same_v<oci::DefineDynamicFn, DocDefineDynamic>);
// The client calls this one, so a mismatch would corrupt the arguments our own code receives. The
// buffer, length, indicator and return code are all handed back through pointers to pointers.
static_assert(std::is_same_v<oci::DefineCallback, DocCallbackDefine>);
// The byte and character amounts are neighbours of the same type, so their order is not checked
// here. The character set id is 16 bits wide, between a callback pointer and an 8-bit form.
static_assert(std::is_same_v<oci::LobRead2Fn, DocLobRead2>);
// This call returns no status at all; its results are the five integers it writes.
static_assert(std::is_same_v<oci::ClientVersionFn, DocClientVersion>);

// One row sets a declared constant beside the number it must have. A constant is covered only if
// it has a row, so a new declaration needs one too.
struct Documented {
    const char* name;  // the name in Oracle's headers
    // A 64-bit signed field keeps both signs and the full 32-bit range apart: an error status
    // declared as unsigned 0xFFFFFFFF would arrive as 4294967295 and not match -1.
    long long ours;
    long long value;  // the documented value
};

// Values as Oracle documents them (oci.h, ocidfn.h, ocidef.h) and as ODPI-C repeats them.
const Documented kConstants[] = {
    {"OCI_SUCCESS", oci::status::kSuccess, 0},
    {"OCI_SUCCESS_WITH_INFO", oci::status::kSuccessWithInfo, 1},
    {"OCI_NEED_DATA", oci::status::kNeedData, 99},
    {"OCI_NO_DATA", oci::status::kNoData, 100},
    {"OCI_ERROR", oci::status::kError, -1},
    {"OCI_INVALID_HANDLE", oci::status::kInvalidHandle, -2},
    {"OCI_STILL_EXECUTING", oci::status::kStillExecuting, -3123},
    {"OCI_CONTINUE", oci::status::kContinue, -24200},
    {"OCI_HTYPE_ENV", oci::htype::kEnv, 1},
    {"OCI_HTYPE_ERROR", oci::htype::kError, 2},
    {"OCI_HTYPE_SVCCTX", oci::htype::kSvcCtx, 3},
    {"OCI_HTYPE_STMT", oci::htype::kStmt, 4},
    {"OCI_HTYPE_DEFINE", oci::htype::kDefine, 6},
    {"OCI_HTYPE_DESCRIBE", oci::htype::kDescribe, 7},
    {"OCI_DTYPE_LOB", oci::dtype::kLob, 50},
    {"OCI_DTYPE_PARAM", oci::dtype::kParam, 53},
    {"OCI_ATTR_DATA_SIZE", oci::attr::kDataSize, 1},
    {"OCI_ATTR_DATA_TYPE", oci::attr::kDataType, 2},
    {"OCI_ATTR_NAME", oci::attr::kName, 4},
    {"OCI_ATTR_PRECISION", oci::attr::kPrecision, 5},
    {"OCI_ATTR_SCALE", oci::attr::kScale, 6},
    {"OCI_ATTR_IS_NULL", oci::attr::kIsNull, 7},
    {"OCI_ATTR_CHARSET_FORM", oci::attr::kCharsetForm, 32},
    {"OCI_ATTR_CHAR_SIZE", oci::attr::kCharSize, 286},
    {"OCI_ATTR_PARAM_COUNT", oci::attr::kParamCount, 18},
    {"OCI_ATTR_STMT_TYPE", oci::attr::kStmtType, 24},
    {"OCI_ATTR_ROWS_FETCHED", oci::attr::kRowsFetched, 197},
    {"OCI_STMT_SELECT", oci::stmttype::kSelect, 1},
    {"SQLT_CHR", oci::sqlt::kChr, 1},
    {"SQLT_NUM", oci::sqlt::kNum, 2},
    {"SQLT_LNG", oci::sqlt::kLng, 8},
    {"SQLT_DAT", oci::sqlt::kDat, 12},
    {"SQLT_BFLOAT", oci::sqlt::kBFloat, 21},
    {"SQLT_BDOUBLE", oci::sqlt::kBDouble, 22},
    {"SQLT_BIN", oci::sqlt::kBin, 23},
    {"SQLT_LBI", oci::sqlt::kLbi, 24},
    {"SQLT_AFC", oci::sqlt::kAfc, 96},
    {"SQLT_IBFLOAT", oci::sqlt::kIBFloat, 100},
    {"SQLT_IBDOUBLE", oci::sqlt::kIBDouble, 101},
    {"SQLT_NTY", oci::sqlt::kNty, 108},
    {"SQLT_REF", oci::sqlt::kRef, 110},
    {"SQLT_CLOB", oci::sqlt::kClob, 112},
    {"SQLT_BLOB", oci::sqlt::kBlob, 113},
    {"SQLT_BFILE", oci::sqlt::kBFile, 114},
    {"SQLT_RSET", oci::sqlt::kRset, 116},
    {"SQLT_JSON", oci::sqlt::kJson, 119},
    {"SQLT_VEC", oci::sqlt::kVector, 127},
    {"SQLT_DATE", oci::sqlt::kDate, 184},
    {"SQLT_TIMESTAMP", oci::sqlt::kTimestamp, 187},
    {"SQLT_TIMESTAMP_TZ", oci::sqlt::kTimestampTz, 188},
    {"SQLT_INTERVAL_YM", oci::sqlt::kIntervalYm, 189},
    {"SQLT_INTERVAL_DS", oci::sqlt::kIntervalDs, 190},
    {"SQLT_TIMESTAMP_LTZ", oci::sqlt::kTimestampLtz, 232},
    {"SQLT_BOL", oci::sqlt::kBoolean, 252},
    {"SQLCS_IMPLICIT", oci::csform::kImplicit, 1},
    {"SQLCS_NCHAR", oci::csform::kNchar, 2},
    {"OCI_DEFAULT", oci::mode::kDefault, 0},
    {"OCI_THREADED", oci::mode::kThreaded, 1},
    {"OCI_NTV_SYNTAX", oci::mode::kNtvSyntax, 1},
    {"OCI_FETCH_NEXT", oci::mode::kFetchNext, 2},
    {"OCI_DYNAMIC_FETCH", oci::mode::kDynamicFetch, 2},
    {"OCI_STRLS_CACHE_DELETE", oci::mode::kStrlsCacheDelete, 0x10},
    {"OCI_ONE_PIECE", oci::piece::kOne, 0},
    {"OCI_FIRST_PIECE", oci::piece::kFirst, 1},
    {"OCI_NEXT_PIECE", oci::piece::kNext, 2},
    {"OCI_LAST_PIECE", oci::piece::kLast, 3},
    {"OCI_IND_NULL", oci::kIndicatorNull, -1},
    {"ORA-01406 (value truncated)", oci::kReturnCodeTruncated, 1406},
    {"AL32UTF8 character set id", oci::kAl32Utf8, 873},
};

// EXPECT_EQ lets the loop go on, so one run reports all wrong constants. The name is needed in the
// message because values repeat: OCI_THREADED and OCI_NTV_SYNTAX are both 1.
TEST(OciDeclarations, EveryConstantHasItsDocumentedValue) {
    for (const Documented& c : kConstants)
        EXPECT_EQ(c.ours, c.value) << c.name;
}

}  // namespace
}  // namespace qm::test
