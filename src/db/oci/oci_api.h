// Our own declarations of the part of the Oracle Call Interface (OCI) the driver uses,
// written from Oracle's public OCI documentation.
//
// The program does not link against the Oracle client: the library is opened at run time
// (oci_library.h) and every function is reached through a pointer of the types below, so
// the program builds and starts on machines without any Oracle software. Handles are
// opaque to us and travel as void*. Widths follow the OCI scalar types: ub1/sb1 8 bits,
// ub2/sb2 16, ub4/sb4 32, ub8/sb8 64, sword int.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm::db::oci {

using ub1 = uint8_t;
using sb1 = int8_t;
using ub2 = uint16_t;
using sb2 = int16_t;
using ub4 = uint32_t;
using sb4 = int32_t;
using ub8 = uint64_t;
using sb8 = int64_t;
using sword = int;

// Return codes.
namespace status {
inline constexpr sword kSuccess = 0;
inline constexpr sword kSuccessWithInfo = 1;
inline constexpr sword kNeedData = 99;
inline constexpr sword kNoData = 100;
inline constexpr sword kContinue = -24200;  // what a define callback answers to go on
inline constexpr sword kError = -1;
inline constexpr sword kInvalidHandle = -2;
inline constexpr sword kStillExecuting = -3123;
}  // namespace status

// Handle types.
namespace htype {
inline constexpr ub4 kEnv = 1;
inline constexpr ub4 kError = 2;
inline constexpr ub4 kSvcCtx = 3;
inline constexpr ub4 kStmt = 4;
inline constexpr ub4 kDefine = 6;
inline constexpr ub4 kDescribe = 7;
}  // namespace htype

// Descriptor types.
namespace dtype {
inline constexpr ub4 kLob = 50;
inline constexpr ub4 kParam = 53;
}  // namespace dtype

// Attribute ids. The same number means different things on different handle types, so
// an id is only meaningful together with the handle type it is read from.
namespace attr {
// on a select-list parameter
inline constexpr ub4 kDataSize = 1;   // ub2, bytes
inline constexpr ub4 kDataType = 2;   // ub2, one of the sqlt codes
inline constexpr ub4 kName = 4;       // char* plus ub4 length, not NUL-terminated
inline constexpr ub4 kPrecision = 5;  // sb2
inline constexpr ub4 kScale = 6;      // sb1; the fractional-second digits of a timestamp
inline constexpr ub4 kIsNull = 7;     // ub1
// ub1, one of the csform values. Also set on the define handle of a national column, so
// that its text is converted through the national character set rather than the
// database's, where characters the database's set lacks would become '?'.
inline constexpr ub4 kCharsetForm = 32;
inline constexpr ub4 kCharSize = 286;  // ub2, characters
// on a statement
inline constexpr ub4 kParamCount = 18;    // ub4
inline constexpr ub4 kStmtType = 24;      // ub2
inline constexpr ub4 kRowsFetched = 197;  // ub4, rows delivered by the last fetch call
}  // namespace attr

// Statement types (attr::kStmtType).
namespace stmttype {
inline constexpr ub2 kSelect = 1;
}

// External data type codes (SQLT_*): what describe reports and what a define asks for.
namespace sqlt {
inline constexpr ub2 kChr = 1;  // VARCHAR2 / NVARCHAR2
inline constexpr ub2 kNum = 2;  // NUMBER, FLOAT
inline constexpr ub2 kLng = 8;  // LONG
inline constexpr ub2 kDat = 12;
inline constexpr ub2 kBFloat = 21;
inline constexpr ub2 kBDouble = 22;
inline constexpr ub2 kBin = 23;  // RAW
inline constexpr ub2 kLbi = 24;  // LONG RAW
inline constexpr ub2 kAfc = 96;  // CHAR / NCHAR
inline constexpr ub2 kIBFloat = 100;
inline constexpr ub2 kIBDouble = 101;
inline constexpr ub2 kNty = 108;  // object types
inline constexpr ub2 kRef = 110;
inline constexpr ub2 kClob = 112;
inline constexpr ub2 kBlob = 113;
inline constexpr ub2 kBFile = 114;
inline constexpr ub2 kRset = 116;  // nested cursor
inline constexpr ub2 kJson = 119;
inline constexpr ub2 kVector = 127;
inline constexpr ub2 kDate = 184;  // ANSI DATE
inline constexpr ub2 kTimestamp = 187;
inline constexpr ub2 kTimestampTz = 188;
inline constexpr ub2 kIntervalYm = 189;
inline constexpr ub2 kIntervalDs = 190;
inline constexpr ub2 kTimestampLtz = 232;
inline constexpr ub2 kBoolean = 252;
}  // namespace sqlt

// Character set forms.
namespace csform {
inline constexpr ub1 kImplicit = 1;
inline constexpr ub1 kNchar = 2;
}  // namespace csform

// Modes and flags.
namespace mode {
inline constexpr ub4 kDefault = 0;
inline constexpr ub4 kThreaded = 1;
inline constexpr ub4 kNtvSyntax = 1;
inline constexpr ub2 kFetchNext = 2;
inline constexpr ub4 kDynamicFetch = 2;  // a define whose buffers a callback hands out
// Drops a statement from the session's statement cache on release. Only valid when the
// session has a cache; ours has none, and the client refuses the mode then (ORA-24300).
inline constexpr ub4 kStrlsCacheDelete = 0x10;
}  // namespace mode

// Pieces of a streamed LOB read.
namespace piece {
inline constexpr ub1 kOne = 0;
inline constexpr ub1 kFirst = 1;
inline constexpr ub1 kNext = 2;
inline constexpr ub1 kLast = 3;
}  // namespace piece

// Null indicator values.
inline constexpr sb2 kIndicatorNull = -1;
// The code a column's return code carries when its value did not fit the buffer.
inline constexpr ub2 kReturnCodeTruncated = 1406;

// The AL32UTF8 character set id: every text crosses the client as UTF-8.
inline constexpr ub2 kAl32Utf8 = 873;

// Function types, one per OCI function the driver calls.
using ClientVersionFn = void (*)(sword* major, sword* minor, sword* update, sword* patch,
                                 sword* portUpdate);
using EnvNlsCreateFn = sword (*)(void** envp, ub4 mode, void* ctxp, void* malocfp, void* ralocfp,
                                 void* mfreefp, size_t xtramemSize, void** usrmempp, ub2 charset,
                                 ub2 ncharset);
using HandleAllocFn = sword (*)(const void* parent, void** handlep, ub4 type, size_t xtramemSize,
                                void** usrmempp);
using HandleFreeFn = sword (*)(void* handle, ub4 type);
using DescriptorAllocFn = sword (*)(const void* parent, void** descp, ub4 type, size_t xtramemSize,
                                    void** usrmempp);
using DescriptorFreeFn = sword (*)(void* desc, ub4 type);
using ErrorGetFn = sword (*)(void* handle, ub4 recordNo, char* sqlState, sb4* errorCode,
                             char* buffer, ub4 bufferSize, ub4 type);
using Logon2Fn = sword (*)(void* env, void* err, void** svc, const char* user, ub4 userLen,
                           const char* password, ub4 passwordLen, const char* connect,
                           ub4 connectLen, ub4 mode);
using LogoffFn = sword (*)(void* svc, void* err);
using StmtPrepare2Fn = sword (*)(void* svc, void** stmt, void* err, const char* sql, ub4 sqlLen,
                                 const char* key, ub4 keyLen, ub4 language, ub4 mode);
using StmtReleaseFn = sword (*)(void* stmt, void* err, const char* key, ub4 keyLen, ub4 mode);
using StmtExecuteFn = sword (*)(void* svc, void* stmt, void* err, ub4 iters, ub4 rowOffset,
                                const void* snapIn, void* snapOut, ub4 mode);
using StmtFetch2Fn = sword (*)(void* stmt, void* err, ub4 rows, ub2 orientation, sb4 scrollOffset,
                               ub4 mode);
using AttrGetFn = sword (*)(const void* handle, ub4 handleType, void* value, ub4* size,
                            ub4 attribute, void* err);
using ParamGetFn = sword (*)(const void* handle, ub4 handleType, void* err, void** param,
                             ub4 position);
using DefineByPos2Fn = sword (*)(void* stmt, void** define, void* err, ub4 position, void* buffer,
                                 sb8 width, ub2 type, void* indicators, ub4* lengths,
                                 ub2* returnCodes, ub4 mode);
using AttrSetFn = sword (*)(void* handle, ub4 handleType, void* value, ub4 size, ub4 attribute,
                            void* err);
// Called by the client for each piece of a dynamically fetched value: `iteration` is the
// row of the array; the callback points *buffer at room for the piece, *length at that
// room's size (the client writes back what it put there), and *indicator and
// *returnCode at where the row's indicator and return code go.
using DefineCallback = sb4 (*)(void* context, void* define, ub4 iteration, void** buffer,
                               ub4** length, ub1* piece, void** indicator, ub2** returnCode);
using DefineDynamicFn = sword (*)(void* define, void* err, void* context, void* callback);
using LobRead2Fn = sword (*)(void* svc, void* err, void* lob, ub8* byteAmount, ub8* charAmount,
                             ub8 offset, void* buffer, ub8 bufferSize, ub1 piece, void* context,
                             void* callback, ub2 charsetId, ub1 charsetForm);

}  // namespace qm::db::oci
