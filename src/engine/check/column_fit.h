// Whether the values of one source column will go into the MySQL column type the copy
// gives it.
//
// The pre-flight check reads every source row once and hands each value to its column's
// ColumnFit. A ColumnFit keeps no values, only what they need (the most digits, the longest
// text, the most digits of a second's fraction...) and the first value that does not fit,
// and names from that a type that would hold them all. It applies the copy's own rules
// (db/value_fit.h: no number is rounded, only zeros of a second's fraction are dropped) and
// the limits the server's strict mode enforces: ranges, lengths, character sets, dates.
//
// Values go in as the copy sends them: a number into a character column as its text, bytes
// into one as the UTF-8 text they hold, a text or bytes into a number or date column as the
// number or date-time its text reads as.
// BIT, YEAR, TIME and JSON columns are not looked into: every value fits them here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "db/value.h"

namespace qm::engine {

// A MySQL column type as the check needs it, read from its text.
struct TargetType {
    std::string text;  // the canonical text (parseMySqlColumnType), as messages show it
    // The name with synonyms folded: integer -> int, bool and boolean -> tinyint, numeric,
    // dec and fixed -> decimal, real, double precision and float(25..53) -> double.
    std::string name;
    // char, varchar, binary, varbinary: the length (char and binary without one: 1);
    // text(M), blob(M): M. -1 otherwise.
    long long length = -1;
    int precision = -1;  // decimal(M,D), float(M,D), double(M,D): M (a bare decimal: 10)
    int scale = -1;      // and D (decimal(M): 0); -1 for a float or double without them
    int fsp = 0;         // datetime, timestamp, time: digits of the second's fraction
    bool isUnsigned = false;
    // Lower case; from CHARACTER SET, else from the collation's name; "" = the table's.
    std::string charset;
    std::string collation;
};

// qm::Error (the one of parseMySqlColumnType) for a text that is no MySQL column type.
// Blanks around it and the letter case do not matter (" DATETIME(6)").
TargetType targetTypeOf(std::string_view mysqlTypeText);

// What one column's values need, gathered value by value.
class ColumnFit {
public:
    // tableCharset: the character set new tables get ("" = the server's default, taken as
    // utf8mb4); it applies to character columns whose type names none.
    ColumnFit(TargetType type, std::string_view tableCharset);

    // One value as the source driver gives it. `rowKey` names its row for the report
    // ("ID=7", "row 12"); it is called only for the first value that does not fit.
    void add(const db::Value& value, const std::function<std::string()>& rowKey);

    bool fits() const { return misfits_ == 0; }

    struct Misfit {
        std::string rowKey;
        std::string value;    // as text, cut to 60 characters; bytes in hexadecimal
        std::string reason;   // "12.34 has a fraction; bigint(22) keeps whole numbers"
        long long count = 0;  // how many values did not fit
    };
    // The first value that did not fit; nothing when all did.
    std::optional<Misfit> firstMisfit() const;

    // A type that holds every value seen, as canonical MySQL text ("decimal(21,2)",
    // "varchar(400) character set utf8mb4", "datetime(6)"). Nothing when every value fits
    // (nothing to change) and when no single MySQL type holds them all: noTypeReason() then
    // says why.
    std::optional<std::string> suggestedType() const;
    // Why there is no suggestion for values that do not fit ("MySQL's DATETIME holds years
    // 1000 to 9999"); "" when there is one or when everything fits.
    std::string noTypeReason() const;

    const TargetType& type() const { return type_; }

    // Takes in what `later` saw of the same column, as if its values had come after these
    // (the first misfit stays the earlier one).
    void merge(const ColumnFit& later);

private:
    enum class Family { Integer, Decimal, Float, Character, Binary, Date, Unchecked };
    enum class Charset { Binary, Ascii, Latin1, Utf8mb3, Utf8mb4, Ucs2, Utf16, Utf32, Unknown };

    // Each takes one value that is not NULL and tells whether it fits; `reason`, when given,
    // is set to why not.
    bool addNumber(const db::Value& value, std::string* reason);
    bool addText(const db::Value& value, std::string* reason);
    bool addBytes(const db::Value& value, std::string* reason);
    bool addDateTime(const db::Value& value, std::string* reason);
    void noType(std::string why);

    std::optional<std::string> numberSuggestion() const;
    std::optional<std::string> textSuggestion() const;
    std::string bytesSuggestion() const;
    std::optional<std::string> dateSuggestion() const;
    std::string characterFallback() const;
    bool decimalHoldsAll() const;

    static Charset charsetOf(std::string_view name);
    static bool inCharset(Charset charset, char32_t c);
    static int storedBytes(Charset charset, char32_t c, size_t utf8Length);
    static int longestCharacter(Charset charset);

    TargetType type_;
    Family family_ = Family::Unchecked;
    Charset charset_ = Charset::Utf8mb4;
    std::string charsetName_;    // of the column, with the table's applied
    long long limitChars_ = -1;  // -1: no limit of this kind
    long long limitBytes_ = -1;
    std::string limitName_;  // the type whose byte limit applies ("text" for text(100))

    long long misfits_ = 0;
    std::optional<Misfit> first_;
    std::string noType_;  // why no type holds a value seen, when one does not

    // Numbers.
    long long intDigits_ = 0;            // the most digits before the point
    long long decimals_ = 0;             // the most decimals the copy keeps
    bool beyondBigint_ = false;          // a whole part outside bigint
    bool beyondUnsignedBigint_ = false;  // ... outside bigint unsigned
    bool beyondDouble_ = false;
    bool notNumber_ = false;            // NaN, an infinity or a text that is no number
    bool doubleBeyondDecimal_ = false;  // a Double no DECIMAL holds
    bool otherBeyondDecimal_ = false;   // another value no DECIMAL holds
    // Texts and bytes.
    long long chars_ = 0;      // the most characters (bytes for the binary set)
    long long bytes_ = 0;      // the most bytes in the column's character set
    long long utf8Bytes_ = 0;  // the most bytes in UTF-8
    bool outsideCharset_ = false;
    // Dates.
    int fraction_ = 0;  // the most digits of a second's fraction
    bool beyondTimestamp_ = false;
    bool timeOfDay_ = false;  // a time of day for a date column
};

}  // namespace qm::engine
