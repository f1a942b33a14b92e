/*
 * Turns the type text of a column declaration into the figures a describe call reports, and gives
 * the names of the resulting kinds for error texts. describeDeclared upper-cases the text, reads
 * the numbers in its first parentheses, then walks a chain of prefix and whole-text tests until
 * one matches. The matching branch sets kind, type code and size through one local setter and adds
 * the character, precision or scale fields its type has. Nothing is kept between calls.
 */
#include "fake_types.h"

#include <cctype>
#include <cstdlib>

namespace fakeoci {

namespace {

using namespace qm::db::oci;

// A null pointer gives an empty string, which describeDeclared relies on for columns without a
// declared type. The cast to unsigned char is needed because toupper is undefined for negative
// char values.
std::string upper(const char* s) {
    std::string out;
    for (; s != nullptr && *s != '\0'; ++s)
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
    return out;
}

// The first and second number inside the first parentheses, -1 when absent.
void arguments(const std::string& t, int& first, int& second) {
    // "NUMBER(10,2)" gives 10 and 2, "VARCHAR2(20 CHAR)" gives 20 and -1, and "DATE" leaves both
    // at -1. Parentheses that do not start with a number give 0, because strtol returns 0 when it
    // finds no digits.
    first = second = -1;
    const size_t open = t.find('(');
    if (open == std::string::npos)
        return;
    char* end = nullptr;
    first = static_cast<int>(std::strtol(t.c_str() + open + 1, &end, 10));
    while (*end == ' ')
        ++end;
    if (*end == ',')
        second = static_cast<int>(std::strtol(end + 1, nullptr, 10));
}

// The number inside the parentheses after `word`, or `fallback`.
int argumentAfter(const std::string& t, const std::string& word, int fallback) {
    // Reaches numbers that are not in the first parentheses: in "INTERVAL DAY(3) TO SECOND(2)" the
    // word SECOND gives 2. The parenthesis must follow the word directly; a word that ends the
    // text gives the fallback.
    const size_t at = t.find(word);
    if (at == std::string::npos || t.size() <= at + word.size() || t[at + word.size()] != '(')
        return fallback;
    return static_cast<int>(std::strtol(t.c_str() + at + word.size() + 1, nullptr, 10));
}

// With position 0, rfind can match only at the start, so the rest of the text is not searched.
bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

ColumnInfo describeDeclared(const std::string& name, const char* declared) {
    ColumnInfo c;
    c.name = name;
    const std::string t = upper(declared);
    int first = 0, second = 0;
    arguments(t, first, second);
    // The size is narrowed to ub2, so a declared length, doubled for the national types, must fit
    // that type.
    auto set = [&c](Kind kind, ub2 type, int size) {
        c.kind = kind;
        c.dataType = type;
        c.dataSize = static_cast<ub2>(size);
    };
    if (t.empty() || startsWith(t, "VARCHAR")) {
        // VARCHAR2(20) reports 20 for both sizes; without a length, or with 0, both become 4000.
        const int n = first > 0 ? first : 4000;
        set(Kind::Varchar, sqlt::kChr, n);
        c.charSize = static_cast<ub2>(n);
        c.charsetForm = csform::kImplicit;
    } else if (startsWith(t, "NVARCHAR2")) {
        // The declared length counts characters, and the data size allows two bytes for each:
        // NVARCHAR2(20) gives charSize 20 and dataSize 40.
        const int n = first > 0 ? first : 2000;
        set(Kind::Varchar, sqlt::kChr, 2 * n);
        c.charSize = static_cast<ub2>(n);
        c.charsetForm = csform::kNchar;
        c.national = true;
    } else if (startsWith(t, "NCHAR")) {
        const int n = first > 0 ? first : 1;
        set(Kind::Char, sqlt::kAfc, 2 * n);
        c.charSize = static_cast<ub2>(n);
        c.charsetForm = csform::kNchar;
        c.national = true;
    } else if (startsWith(t, "CHAR")) {
        const int n = first > 0 ? first : 1;
        set(Kind::Char, sqlt::kAfc, n);
        c.charSize = static_cast<ub2>(n);
        c.charsetForm = csform::kImplicit;
    } else if (startsWith(t, "NUMBER") || startsWith(t, "INTEGER") || startsWith(t, "FLOAT")) {
        set(Kind::Number, sqlt::kNum, 22);
        if (startsWith(t, "INTEGER")) {
            // The scale keeps its default 0, so INTEGER reads as NUMBER(38,0).
            c.precision = 38;
        } else if (startsWith(t, "FLOAT")) {
            // A precision together with scale -127 is how Oracle marks a FLOAT; a plain FLOAT has
            // 126 binary digits.
            c.precision = static_cast<sb2>(first > 0 ? first : 126);
            c.scale = -127;
        } else if (first < 0) {
            c.scale = -127;  // NUMBER without precision
        } else {
            // NUMBER(10,2) gives 10 and 2. NUMBER(10) leaves second at -1 and gets scale 0, unlike
            // NUMBER alone, which took the branch above.
            c.precision = static_cast<sb2>(first);
            c.scale = static_cast<sb1>(second < 0 ? 0 : second);
        }
    } else if (t == "DATE") {
        set(Kind::Date, sqlt::kDat, 7);
    } else if (startsWith(t, "TIMESTAMP")) {
        // Zero is a real precision here, so the test is >= 0: TIMESTAMP(0) keeps 0 and only
        // missing parentheses give 6.
        const int digits = first >= 0 ? first : 6;
        // This test must come before the next one, because "LOCAL TIME ZONE" also contains "TIME
        // ZONE" and would otherwise be reported as TimestampTz.
        if (t.find("LOCAL TIME ZONE") != std::string::npos) {
            set(Kind::TimestampLtz, sqlt::kTimestampLtz, 11);
        } else if (t.find("TIME ZONE") != std::string::npos) {
            set(Kind::TimestampTz, sqlt::kTimestampTz, 13);
        } else {
            set(Kind::Timestamp, sqlt::kTimestamp, 11);
        }
        c.scale = static_cast<sb1>(digits);
    } else if (startsWith(t, "INTERVAL YEAR")) {
        set(Kind::IntervalYm, sqlt::kIntervalYm, 5);
        c.precision = static_cast<sb2>(argumentAfter(t, "YEAR", 2));
    } else if (startsWith(t, "INTERVAL DAY")) {
        set(Kind::IntervalDs, sqlt::kIntervalDs, 11);
        // The two numbers sit in separate parentheses, so each is looked up by its word: DAY(3) TO
        // SECOND(2) gives precision 3 and scale 2, and without them 2 and 6.
        c.precision = static_cast<sb2>(argumentAfter(t, "DAY", 2));
        c.scale = static_cast<sb1>(argumentAfter(t, "SECOND", 6));
    } else if (t == "BINARY_FLOAT") {
        set(Kind::BinaryFloat, sqlt::kIBFloat, 4);
    } else if (t == "BINARY_DOUBLE") {
        set(Kind::BinaryDouble, sqlt::kIBDouble, 8);
    } else if (t == "LONG RAW") {
        set(Kind::LongRaw, sqlt::kLbi, 0);
    } else if (t == "LONG") {
        set(Kind::Long, sqlt::kLng, 0);
    } else if (startsWith(t, "RAW")) {
        set(Kind::Raw, sqlt::kBin, first > 0 ? first : 2000);
    } else if (t == "CLOB" || t == "NCLOB") {
        set(Kind::Clob, sqlt::kClob, 4000);
        // NCLOB shares kind and type code with CLOB; only this flag and the charset form tell them
        // apart.
        c.national = t == "NCLOB";
        c.charsetForm = c.national ? csform::kNchar : csform::kImplicit;
    } else if (t == "BLOB") {
        set(Kind::Blob, sqlt::kBlob, 4000);
    } else if (t == "JSON") {
        set(Kind::Json, sqlt::kJson, 8200);
    } else if (startsWith(t, "VECTOR")) {
        set(Kind::Vector, sqlt::kVector, 0);
    } else if (t == "BOOLEAN") {
        set(Kind::Boolean, sqlt::kBoolean, 1);
    } else if (t == "BFILE") {
        set(Kind::Unreadable, sqlt::kBFile, 530);
    } else {
        set(Kind::Unreadable, sqlt::kNty, 0);
    }
    return c;
}

// The names are not unique: Varchar and Char both give "CHAR", so a kind cannot be recovered from
// its name. The switch has no default, which lets a compiler warn when a new kind has no case.
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Varchar:
            return "CHAR";
        case Kind::Char:
            return "CHAR";
        case Kind::Number:
            return "NUMBER";
        case Kind::Date:
            return "DATE";
        case Kind::Timestamp:
            return "TIMESTAMP";
        case Kind::TimestampTz:
            return "TIMESTAMP WITH TIME ZONE";
        case Kind::TimestampLtz:
            return "TIMESTAMP WITH LOCAL TIME ZONE";
        case Kind::IntervalYm:
            return "INTERVAL YEAR TO MONTH";
        case Kind::IntervalDs:
            return "INTERVAL DAY TO SECOND";
        case Kind::BinaryFloat:
            return "BINARY_FLOAT";
        case Kind::BinaryDouble:
            return "BINARY_DOUBLE";
        case Kind::Raw:
            return "BINARY";
        case Kind::Long:
            return "LONG";
        case Kind::LongRaw:
            return "LONG BINARY";
        case Kind::Clob:
            return "CLOB";
        case Kind::Blob:
            return "BLOB";
        case Kind::Json:
            return "JSON";
        case Kind::Vector:
            return "VECTOR";
        case Kind::Boolean:
            return "BOOLEAN";
        case Kind::Unreadable:
            return "FILE";
    }
    return "UNKNOWN";
}

}  // namespace fakeoci
