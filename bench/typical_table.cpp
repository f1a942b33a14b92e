/*
 * Makes the rows of a six-column sample table from the row number. makeRow hashes the id and
 * derives the other values from that hash, so rows can be made in any order and made again;
 * makeFields then copies them into the optional strings that TableShape works with. The column
 * order in benchColumns and the indexes in makeFields must agree.
 */
#include "bench/typical_table.h"

#include <array>
#include <string_view>

#include "bench/row_values.h"

namespace qm::bench {

namespace {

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

void formatAmount(uint64_t h, std::string& out) {
    const auto cents = static_cast<int64_t>(h % 10'000'000'000ull);  // up to 99 999 999.99
    // The sign comes from the top four bits, which are all zero for one value in 16. A remainder
    // of 123450 then gives "-1234.50" instead of "1234.50".
    const bool negative = (h >> 60) == 0;                            // one in sixteen
    formatDecimal(negative ? -cents : cents, 2, out);
}

void formatCreated(uint64_t h, std::string& out) {
    // Leap days are not counted, so the last possible date is 27 December 2024.
    constexpr uint64_t kSpan = 15ULL * 365 * 86400;  // fifteen years from 2010
    formatDateTime(static_cast<int64_t>(h % kSpan), out);
}

void formatNote(uint64_t h, std::string& out) {
    out.clear();
    appendWords(kNoteWords, h, 50 + h % 21, out);  // 50 to 70 characters, about 60
}

// Assigns into a string that is already there, so its buffer is reused from row to row.
void assign(std::optional<std::string>& field, const std::string& value) {
    if (field) {
        field->assign(value);
    } else {
        field = value;
    }
}

void makeFields(int64_t id, RowFields& fields) {
    // One per thread, so the buffers survive between calls without being shared between threads.
    thread_local BenchRow row;
    makeRow(id, row);
    fields.resize(6);
    assign(fields[0], std::to_string(row.id));
    assign(fields[1], row.name);
    assign(fields[2], row.amount);
    assign(fields[3], row.created);
    assign(fields[4], row.note);
    // Copies the whole optional, so a NULL also wipes the value left from the previous row.
    fields[5] = row.optional;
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
    row.name.append(pick(kLastNames, h >> 8));
    // A different constant for each column gives it a hash of its own, so that amount, date and
    // note do not move together.
    formatAmount(mix(h ^ 1), row.amount);
    formatCreated(mix(h ^ 2), row.created);
    formatNote(mix(h ^ 3), row.note);
    const uint64_t o = mix(h ^ 4);
    if (o % 8 == 0) {
        // The low three bits are all zero here, so the number is taken from the top 24 bits: at
        // most 16777215.
        row.optional = "REF-" + std::to_string(o >> 40);
    } else {
        row.optional.reset();
    }
}

const TableShape& typicalShape() {
    static const TableShape shape{"typical", kSourceTable, benchColumns(), makeFields};
    return shape;
}

}  // namespace qm::bench
