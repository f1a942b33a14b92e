/*
 * Makes a repeatable test table: the column descriptions, the SQL built from them, and rows
 * computed from nothing but their id. makeRow hashes the id and derives a further hash for each of
 * the later fields, so rows can be made in any order and made again for a comparison. benchColumns
 * is the one list that createTableSql and mysqlColumnList walk, so their column order agrees.
 * makeRow fills the fields by itself, so a new column has to be added there as well.
 */
#include "bench/bench_table.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "engine/sql_text.h"
#include "engine/type_map.h"

namespace qm::bench {

namespace {

// splitmix64: cheap, and good enough to spread the choices of consecutive ids.
uint64_t mix(uint64_t x) {
    // Unsigned arithmetic wraps, so the overflow is well defined. Changing a constant or a shift
    // changes the generated data.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

template <size_t N>
std::string_view pick(const std::array<std::string_view, N>& words, uint64_t h) {
    // The remainder keeps the index below N for every hash.
    return words[h % N];
}

constexpr std::array<std::string_view, 24> kFirstNames = {
    "Anna",    "Ben",   "Chloé", "David", "Émile",    "Fatima", "George", "Hannah",
    "Ivan",    "Julia", "Karl",  "Léa",   "Mohammed", "Nora",   "Oscar",  "Priya",
    "Quentin", "Rosa",  "Søren", "Tomás", "Ursula",   "Victor", "Wen",    "Zoë"};

constexpr std::array<std::string_view, 16> kLastNames = {
    "Anderson",  "O'Brien", "Müller", "García", "Nguyễn",    "Smith", "Kowalski", "D'Angelo",
    "Johansson", "Rossi",   "Tanaka", "Dubois", "Øvergaard", "Brown", "Schäfer",  "Patel"};

constexpr std::array<std::string_view, 32> kNoteWords = {
    "invoice",   "shipped",  "to",         "customer", "on",          "time",  "pending",
    "review",    "by",       "accounts",   "order",    "backordered", "see",   "C:\\exports\\q3",
    "ticket",    "#4471",    "customer's", "request",  "\"urgent\"",  "naïve", "estimate",
    "résumé",    "attached", "50%",        "discount", "applied",     "per",   "contract",
    "line_item", "delivery", "window",     "confirmed"};

// Counts in whole cents, so no rounding comes in. For h = 123456 the parts are 1234 and 56, and as
// the top four bits are zero the text is "-1234.56".
void formatAmount(uint64_t h, std::string& out) {
    const uint64_t cents = h % 10'000'000'000ull;  // up to 99 999 999.99
    const bool negative = (h >> 60) == 0;          // one in sixteen
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu", negative ? "-" : "",
                                static_cast<unsigned long long>(cents / 100),
                                static_cast<unsigned long long>(cents % 100));
    out.assign(buffer, static_cast<size_t>(n));
}

void formatCreated(uint64_t h, std::string& out) {
    using namespace std::chrono;
    // Fifteen years of 365 days leave out four leap days, so the latest moment is 2024-12-27
    // 23:59:59.
    constexpr int64_t kSpan = 15LL * 365 * 86400;  // fifteen years from 2010
    // For h = 90061, one day and 3661 seconds, the text becomes "2010-01-02 01:01:01".
    const sys_seconds at =
        sys_days{year{2010} / January / 1} + seconds{static_cast<int64_t>(h % kSpan)};
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{at - day};
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02lld:%02lld:%02lld",
                                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                                static_cast<unsigned>(date.day()),
                                static_cast<long long>(time.hours().count()),
                                static_cast<long long>(time.minutes().count()),
                                static_cast<long long>(time.seconds().count()));
    out.assign(buffer, static_cast<size_t>(n));
}

void formatNote(uint64_t h, std::string& out) {
    out.clear();
    // The target counts bytes, and the last word may pass it: 69 bytes, a space and the longest
    // word of 13 make 83, still below the column's 100.
    const size_t target = 50 + h % 21;  // 50 to 70 characters, about 60
    while (out.size() < target) {
        // Hashing again before each word moves the choice on; with an unchanged h the same word
        // would repeat.
        h = mix(h);
        if (!out.empty())
            out.push_back(' ');
        out.append(pick(kNoteWords, h));
    }
}

}  // namespace

const std::vector<SourceColumn>& benchColumns() {
    // Lengths as Oracle's dictionary gives them: 22 bytes for NUMBER, 7 for DATE.
    static const std::vector<SourceColumn> columns = {
        {"ID", "NUMBER", 22, std::nullopt, std::nullopt},
        {"NAME", "VARCHAR2", 40, std::nullopt, std::nullopt},
        {"AMOUNT", "NUMBER", 22, 12, 2},
        {"CREATED", "DATE", 7, std::nullopt, std::nullopt},
        {"NOTE", "VARCHAR2", 100, std::nullopt, std::nullopt},
        {"OPTIONAL", "VARCHAR2", 30, std::nullopt, std::nullopt},
    };
    return columns;
}

void makeRow(int64_t id, BenchRow& row) {
    const uint64_t h = mix(static_cast<uint64_t>(id));
    row.id = id;
    row.name.assign(pick(kFirstNames, h));
    row.name.push_back(' ');
    // The shift takes other bits of the hash, so the last name is not tied to the first.
    row.name.append(pick(kLastNames, h >> 8));
    // Flipping different low bits of h before mixing gives each field a hash of its own, so the
    // columns do not move together.
    formatAmount(mix(h ^ 1), row.amount);
    formatCreated(mix(h ^ 2), row.created);
    formatNote(mix(h ^ 3), row.note);
    const uint64_t o = mix(h ^ 4);
    // The upper 24 bits give at most "REF-16777215", 12 characters in a column of 30. The reset in
    // the other branch matters because the row object is reused and may still hold an earlier
    // value.
    if (o % 8 == 0) {
        row.optional = "REF-" + std::to_string(o >> 40);
    } else {
        row.optional.reset();
    }
}

std::string createTableSql(const std::string& mysqlName) {
    std::string sql = "CREATE TABLE " + engine::mysqlName(mysqlName) + " (";
    bool first = true;
    for (const SourceColumn& c : benchColumns()) {
        const std::string type =
            engine::mysqlTypeText({c.dataType, c.length, c.precision, c.scale});
        // The columns are fixed in this program, so a missing type rule is a programming error and
        // not bad input.
        if (type.empty())
            throw std::logic_error("the type table has no rule for " + c.dataType);
        if (!first)
            sql += ", ";
        first = false;
        sql += engine::mysqlName(c.name) + type;
    }
    return sql + ") DEFAULT CHARSET=utf8mb4";
}

std::string mysqlColumnList() {
    std::string list;
    for (const SourceColumn& c : benchColumns()) {
        if (!list.empty())
            list.push_back(',');
        list += engine::mysqlName(c.name);
    }
    return list;
}

}  // namespace qm::bench
