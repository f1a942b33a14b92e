// Defines and array fetches.
//
// Each fetch fills up to the asked number of rows into the defined arrays, stepping
// through them by the define's width, with NULL indicators, returned lengths and return
// codes as OCI sets them. Running out of rows gives OCI_NO_DATA together with the rows
// of the last, partly filled array; a value longer than its buffer is cut, flagged in
// its indicator and return code, and the fetch gives OCI_SUCCESS_WITH_INFO; fetching on
// after OCI_NO_DATA is ORA-01002, as a real server answers.
//
// A dynamic define (OCI_DYNAMIC_FETCH) gets its room from the caller's callback, piece
// after piece, for every row of the array, NULLs included. National text converts
// through the national character set only when the define says so (its
// OCI_ATTR_CHARSET_FORM); otherwise it passes through the database character set, and
// what that set lacks arrives as '?', as with a real client.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "fake_exports.h"
#include "fake_state.h"

using namespace fakeoci;

namespace {

constexpr ub2 kSqltStr = 5;  // NUL-terminated text

std::string columnBytes(sqlite3_stmt* q, int i) {
    const int storage = sqlite3_column_type(q, i);
    const void* p = storage == SQLITE_BLOB ? sqlite3_column_blob(q, i)
                                           : static_cast<const void*>(sqlite3_column_text(q, i));
    const int n = sqlite3_column_bytes(q, i);
    return p != nullptr ? std::string(static_cast<const char*>(p), static_cast<size_t>(n))
                        : std::string();
}

size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::string hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

struct Rendered {
    int code = 0;  // an ORA code when the value cannot be given as asked
    std::string bytes;
};

Rendered moment(const std::string& stored, const Nls& nls, const ColumnInfo& c) {
    std::optional<Moment> m = parseMoment(stored);
    if (!m)
        return {1858, {}};
    switch (c.kind) {
        case Kind::Date:
            return {0, formatMoment(*m, nls.dateFormat, nls, 0)};
        case Kind::Timestamp:
            return {0, formatMoment(*m, nls.timestampFormat, nls, c.scale)};
        case Kind::TimestampTz:
            if (!m->zoneMinutes)
                m->zoneMinutes = nls.timeZoneMinutes;
            return {0, formatMoment(*m, nls.timestampTzFormat, nls, c.scale)};
        default: {
            // WITH LOCAL TIME ZONE keeps UTC and shows it in the session's time zone.
            Moment utc = m->zoneMinutes ? shifted(*m, -*m->zoneMinutes) : *m;
            utc.zoneMinutes.reset();
            return {0, formatMoment(shifted(utc, nls.timeZoneMinutes), nls.timestampFormat, nls,
                                    c.scale)};
        }
    }
}

// Character data as the client hands it out for this define.
std::string clientText(const std::string& stored, const ColumnInfo& c, const Define& d,
                       const Service& svc) {
    const Env* env = envOf(const_cast<Service*>(&svc));
    if (!c.national)
        return inCharset(stored, env->charset);
    if (d.charsetForm == csform::kNchar)
        return inCharset(stored, env->ncharset);
    return inCharset(inCharset(stored, svc.databaseCharset), env->charset);
}

// The value as text, the way the server converts it for a character define.
Rendered asText(sqlite3_stmt* q, int i, const ColumnInfo& c, const Define& d, const Service& svc) {
    const std::string stored = columnBytes(q, i);
    switch (c.kind) {
        case Kind::Varchar:
        case Kind::Long:
        case Kind::Json:
        case Kind::Vector:
            return {0, clientText(stored, c, d, svc)};
        case Kind::Char: {
            std::string padded = stored;
            const size_t length = utf8Length(stored);
            if (length < c.charSize)
                padded.append(c.charSize - length, ' ');
            return {0, clientText(padded, c, d, svc)};
        }
        case Kind::Boolean:
            return {0, sqlite3_column_int(q, i) != 0 ? "TRUE" : "FALSE"};
        case Kind::Number:
            return {0, numberText(stored, svc.nls)};
        case Kind::Date:
        case Kind::Timestamp:
        case Kind::TimestampTz:
        case Kind::TimestampLtz:
            return moment(stored, svc.nls, c);
        case Kind::IntervalYm:
        case Kind::IntervalDs:
            return {0, stored};
        case Kind::BinaryFloat:
        case Kind::BinaryDouble: {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.17g", sqlite3_column_double(q, i));
            return {0, buffer};
        }
        case Kind::Raw:
        case Kind::LongRaw:
            return {0, hex(stored)};
        default:
            return {932, {}};
    }
}

Rendered render(sqlite3_stmt* q, int i, const ColumnInfo& c, const Define& d, const Service& svc) {
    switch (d.externalType) {
        case sqlt::kChr:
        case kSqltStr:
        case sqlt::kLng:
            return asText(q, i, c, d, svc);
        case sqlt::kBin:
        case sqlt::kLbi:
            if (c.kind != Kind::Raw && c.kind != Kind::LongRaw)
                return {932, {}};
            return {0, columnBytes(q, i)};
        default:
            return {932, {}};
    }
}

bool isNull(sqlite3_stmt* q, int i, const ColumnInfo& c) {
    const int storage = sqlite3_column_type(q, i);
    if (storage == SQLITE_NULL)
        return true;
    // Oracle keeps no empty character strings: '' is NULL.
    const bool character = c.kind == Kind::Varchar || c.kind == Kind::Char || c.kind == Kind::Long;
    return character && sqlite3_column_bytes(q, i) == 0;
}

// Writes row `row` of a dynamic define through the caller's callback, piece by piece;
// 0, or the ORA code that ends the fetch.
int writePieces(Statement& stmt, Define& d, ub4 row, bool null) {
    if (d.callback == nullptr)
        return 24343;
    std::string bytes;
    if (!null) {
        const int i = static_cast<int>(d.position - 1);
        const Rendered r = render(stmt.query.get(), i, stmt.columns[d.position - 1], d,
                                  *static_cast<Service*>(stmt.parent));
        if (r.code != 0)
            return r.code;
        bytes = r.bytes;
    }
    size_t offset = 0;
    ub1 piece = piece::kFirst;
    for (;;) {
        void* buffer = nullptr;
        ub4* length = nullptr;
        void* indicator = nullptr;
        ub2* code = nullptr;
        if (d.callback(d.callbackContext, &d, row, &buffer, &length, &piece, &indicator, &code) !=
                status::kContinue ||
            length == nullptr) {
            return 24343;
        }
        const size_t n = std::min<size_t>(*length, bytes.size() - offset);
        if (n > 0 && buffer == nullptr)
            return 24343;
        if (n > 0)
            std::memcpy(buffer, bytes.data() + offset, n);
        *length = static_cast<ub4>(n);
        offset += n;
        if (indicator != nullptr)
            *static_cast<sb2*>(indicator) = null ? kIndicatorNull : sb2{0};
        if (code != nullptr)
            *code = null ? ub2{1405} : ub2{0};
        if (offset >= bytes.size())
            return 0;
        if (n == 0)
            return 1406;  // no room given for the rest
        piece = piece::kNext;
    }
}

// Writes row `row` of one define; 0, or the ORA code that ends the fetch. Sets
// `truncated` when a value was cut.
int writeCell(Statement& stmt, Define& d, ub4 position, ub4 row, bool& truncated) {
    sqlite3_stmt* q = stmt.query.get();
    const int i = static_cast<int>(position - 1);
    const ColumnInfo& c = stmt.columns[position - 1];
    const Service& svc = *static_cast<Service*>(stmt.parent);
    if (d.dynamic)
        return writePieces(stmt, d, row, isNull(q, i, c));
    char* cell = static_cast<char*>(d.buffer) + static_cast<size_t>(d.width) * row;
    auto setIndicator = [&](sb2 v) {
        if (d.indicators != nullptr)
            d.indicators[row] = v;
    };
    auto setLength = [&](ub4 v) {
        if (d.lengths != nullptr)
            d.lengths[row] = v;
    };
    auto setCode = [&](ub2 v) {
        if (d.returnCodes != nullptr)
            d.returnCodes[row] = v;
    };
    if (isNull(q, i, c)) {
        if (d.indicators == nullptr)
            return 1405;
        setIndicator(kIndicatorNull);
        setLength(0);
        setCode(1405);
        return 0;
    }
    if (d.externalType == sqlt::kClob || d.externalType == sqlt::kBlob) {
        const bool fits =
            d.externalType == sqlt::kClob ? c.kind == Kind::Clob : c.kind == Kind::Blob;
        if (!fits)
            return 932;
        void* locator = nullptr;
        std::memcpy(&locator, cell, sizeof locator);
        auto* lob = find<Lob>(locator, dtype::kLob);
        if (lob == nullptr)
            return 22275;
        lob->stored = columnBytes(q, i);
        if (c.kind == Kind::Blob)
            lob->content = Lob::Content::Blob;
        else
            lob->content = c.national ? Lob::Content::Nclob : Lob::Content::Clob;
        lob->bytes.clear();
        lob->streaming = false;
        lob->position = 0;
        setIndicator(0);
        setCode(0);
        return 0;
    }
    if (d.externalType == sqlt::kBFloat || d.externalType == sqlt::kBDouble) {
        if (c.kind != Kind::BinaryFloat && c.kind != Kind::BinaryDouble && c.kind != Kind::Number)
            return 932;
        const double v = sqlite3_column_double(q, i);
        if (d.externalType == sqlt::kBFloat) {
            const auto f = static_cast<float>(v);
            std::memcpy(cell, &f, sizeof f);
        } else {
            std::memcpy(cell, &v, sizeof v);
        }
        setIndicator(0);
        setLength(d.externalType == sqlt::kBFloat ? sizeof(float) : sizeof(double));
        setCode(0);
        return 0;
    }
    const Rendered r = render(q, i, c, d, svc);
    if (r.code != 0)
        return r.code;
    const size_t room = d.externalType == kSqltStr ? static_cast<size_t>(d.width) - 1
                                                   : static_cast<size_t>(d.width);
    const size_t copied = std::min(r.bytes.size(), room);
    std::memcpy(cell, r.bytes.data(), copied);
    if (d.externalType == kSqltStr)
        cell[copied] = '\0';
    setLength(static_cast<ub4>(copied));
    if (copied < r.bytes.size()) {
        if (d.indicators == nullptr)
            return 1406;
        truncated = true;
        setIndicator(r.bytes.size() > 32767 ? sb2{-2} : static_cast<sb2>(r.bytes.size()));
        setCode(1406);
    } else {
        setIndicator(0);
        setCode(0);
    }
    return 0;
}

}  // namespace

extern "C" {

sword OCIDefineByPos2(void* stmtHandle, void** define, void* errHandle, ub4 position, void* buffer,
                      sb8 width, ub2 type, void* indicators, ub4* lengths, ub2* returnCodes,
                      ub4 mode) {
    const auto serial = fakeoci::serialized();
    auto* stmt = find<Statement>(stmtHandle, htype::kStmt);
    auto* err = find<ErrorHandle>(errHandle, htype::kError);
    if (stmt == nullptr || err == nullptr || define == nullptr)
        return status::kInvalidHandle;
    if (const sword injected = enter("OCIDefineByPos2", err); injected != status::kSuccess)
        return injected;
    if (!stmt->executed)
        return fail(err, 24338);
    if (position == 0 || position > stmt->columns.size())
        return fail(err, 1007);
    const bool dynamic = mode == mode::kDynamicFetch;
    if (dynamic) {
        // Piecewise fetches are for the character and binary types of unbounded length.
        const bool piecewise =
            type == sqlt::kLng || type == sqlt::kLbi || type == sqlt::kChr || type == sqlt::kBin;
        if (!piecewise || width <= 0)
            return fail(err, 932);
    } else if (mode != mode::kDefault) {
        return fail(err, 24300);
    } else {
        const bool locator = type == sqlt::kClob || type == sqlt::kBlob;
        if (buffer == nullptr || width <= 0 || (locator && width != sizeof(void*)))
            return fail(err, 932);
    }
    if (auto old = stmt->defines.find(position); old != stmt->defines.end()) {
        destroy(old->second);
        stmt->defines.erase(old);
    }
    auto d = std::make_unique<Define>(htype::kDefine, stmt);
    d->freedWithParent = true;
    d->buffer = buffer;
    d->width = width;
    d->externalType = type;
    d->indicators = static_cast<sb2*>(indicators);
    d->lengths = lengths;
    d->returnCodes = returnCodes;
    d->dynamic = dynamic;
    d->position = position;
    Define* raw = adopt(std::move(d));
    stmt->defines[position] = raw;
    *define = raw;
    return status::kSuccess;
}

sword OCIDefineDynamic(void* defineHandle, void* errHandle, void* context, void* callback) {
    const auto serial = fakeoci::serialized();
    auto* d = find<Define>(defineHandle, htype::kDefine);
    auto* err = find<ErrorHandle>(errHandle, htype::kError);
    if (d == nullptr || err == nullptr)
        return status::kInvalidHandle;
    if (const sword injected = enter("OCIDefineDynamic", err); injected != status::kSuccess)
        return injected;
    if (!d->dynamic || callback == nullptr)
        return fail(err, 24300);
    d->callbackContext = context;
    d->callback = reinterpret_cast<DefineCallback>(callback);
    return status::kSuccess;
}

sword OCIStmtFetch2(void* stmtHandle, void* errHandle, ub4 rows, ub2 orientation,
                    sb4 /*scrollOffset*/, ub4 /*mode*/) {
    const auto serial = fakeoci::serialized();
    auto* stmt = find<Statement>(stmtHandle, htype::kStmt);
    auto* err = find<ErrorHandle>(errHandle, htype::kError);
    if (stmt == nullptr || err == nullptr)
        return status::kInvalidHandle;
    if (const sword injected = enter("OCIStmtFetch2", err); injected != status::kSuccess)
        return injected;
    if (!stmt->executed || !stmt->query)
        return fail(err, 24338);
    if (stmt->ended)
        return fail(err, 1002);
    if (orientation != mode::kFetchNext && orientation != 0)
        return fail(err, 1002);
    stmt->rowsFetched = 0;
    bool truncated = false;
    for (ub4 row = 0; row < rows; ++row) {
        const int step = sqlite3_step(stmt->query.get());
        if (step == SQLITE_DONE) {
            stmt->ended = true;
            break;
        }
        if (step != SQLITE_ROW)
            return fail(err, 3113);
        for (auto& [position, define] : stmt->defines) {
            if (const int code = writeCell(*stmt, *define, position, row, truncated); code != 0)
                return fail(err, code);
        }
        ++stmt->rowsFetched;
    }
    if (stmt->ended)
        return status::kNoData;
    if (truncated) {
        fail(err, 24345);
        return status::kSuccessWithInfo;
    }
    return status::kSuccess;
}

}  // extern "C"
