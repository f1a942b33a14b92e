/*
 * Builds the rows of the LOB shape purely from the row's id, so the same id gives the same values
 * whenever it is generated. The id is hashed once, and two values derived from that hash drive the
 * text and the bytes separately. lobShape() hands out the columns together with the row generator.
 */
#include "bench/lob_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "bench/row_values.h"

namespace qm::bench {

namespace {

constexpr std::array<std::string_view, 32> kDocWords = {
    "Invoice",   "Grüße", "naïve",   "Øre",      "résumé",     "日本語の文書", "Ελληνικά",
    "Кириллица", "🙂",  "€100",    "½",        "\"quoted\"", "it's",         "C:\\tmp\\",
    "\t",        "\n",    "\r\n",    "contract", "clause",     "§4.2",         "the",
    "customer",  "shall", "deliver", "within",   "30",         "days",         "of",
    "receipt",   "Zoë",   "façade",  "Ærø"};

// The remainder runs from 0 to 65,535, so sizes lie between 1,000,000 and 1,065,535 bytes.
constexpr uint64_t kSizeSpread = 65536;

void makeDocument(uint64_t h, std::string& out) {
    out.clear();
    appendWords(kDocWords, h, kLobBaseBytes + h % kSizeSpread, out);
}

void makeBytes(uint64_t h, std::string& out) {
    const size_t size = kLobBaseBytes + h % kSizeSpread;
    out.resize(size);
    for (size_t i = 0; i < 256; ++i)
        out[i] = static_cast<char>(i);
    uint64_t state = h;
    // The last step copies only what is left: with a size of 1,000,003, 999,747 bytes follow the
    // first 256, and the final copy takes 3.
    for (size_t at = 256; at < size; at += sizeof state) {
        state = mix(state);
        std::memcpy(out.data() + at, &state, std::min(sizeof state, size - at));
    }
}

// Keeps an existing string, so its capacity can serve the next row.
std::string& reset(std::optional<std::string>& field) {
    if (!field)
        field.emplace();
    return *field;
}

const std::vector<SourceColumn>& lobColumns() {
    static const std::vector<SourceColumn> columns = {
        {"ID", "NUMBER", 22, std::nullopt, std::nullopt},
        {"DOC", "CLOB", 4000, std::nullopt, std::nullopt},
        {"DATA", "BLOB", 4000, std::nullopt, std::nullopt},
    };
    return columns;
}

void makeFields(int64_t id, RowFields& fields) {
    fields.resize(3);
    const uint64_t h = mix(static_cast<uint64_t>(id));
    reset(fields[0]) = std::to_string(id);
    makeDocument(mix(h ^ 1), reset(fields[1]));
    makeBytes(mix(h ^ 2), reset(fields[2]));
}

}  // namespace

const TableShape& lobShape() {
    static const TableShape shape{"lob", kLobSourceTable, lobColumns(), makeFields};
    return shape;
}

}  // namespace qm::bench
