#include "bench/sales_table.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "bench/row_values.h"

namespace qm::bench {

namespace {

struct Weighted {
    int64_t id;
    uint64_t weight;
};

// Channels and promotions of the original, weighted as they are frequent there: out of 64
// sales 37 go over direct sales (3), 18 over partners (2), 7 over the internet (4), one
// each by catalogue (5) and by telephone (9); out of 32, 29 have no promotion (999).
constexpr std::array<Weighted, 5> kChannels = {{{3, 37}, {2, 18}, {4, 7}, {5, 1}, {9, 1}}};
constexpr std::array<Weighted, 4> kPromotions = {{{999, 29}, {33, 1}, {350, 1}, {351, 1}}};

template <size_t N>
int64_t pickWeighted(const std::array<Weighted, N>& choices, uint64_t h) {
    uint64_t total = 0;
    for (const Weighted& w : choices)
        total += w.weight;
    uint64_t at = h % total;
    for (const Weighted& w : choices) {
        if (at < w.weight)
            return w.id;
        at -= w.weight;
    }
    return choices.back().id;
}

// 2019-01-01, in seconds after 2010-01-01 (nine years, two of them leap years).
constexpr int64_t kFirstDay = (9 * 365 + 2) * 86400LL;

void setText(std::optional<std::string>& field, const std::string& text) {
    if (field) {
        field->assign(text);
    } else {
        field = text;
    }
}

void setNumber(std::optional<std::string>& field, int64_t value) {
    setText(field, std::to_string(value));
}

// Sale `id`'s seven values into fields[first] and the six after it.
void fillSale(int64_t id, RowFields& fields, size_t first) {
    thread_local std::string text;
    const uint64_t h = mix(static_cast<uint64_t>(id));
    const int64_t product = 13 + static_cast<int64_t>(h % kSalesProducts);
    const int64_t customer = 1 + static_cast<int64_t>(mix(h ^ 1) % kSalesCustomers);
    const int64_t day = (id - 1) / kSalesRowsPerDay % kSalesDays;
    const uint64_t c = mix(h ^ 2);
    const int64_t channel = pickWeighted(kChannels, c);
    const int64_t promotion = pickWeighted(kPromotions, c >> 8);
    // One item in seven sales of eight, else 2 to 12; the product's list price times the
    // quantity, less a discount of up to 15 % in one sale of four.
    const uint64_t q = mix(h ^ 3);
    const int64_t quantity = q % 8 != 0 ? 1 : 2 + static_cast<int64_t>((q >> 8) % 11);
    const int64_t listCents = 640 + static_cast<int64_t>(mix(static_cast<uint64_t>(product)) %
                                                         177'633);  // 6.40 to 1 782.72
    int64_t amountCents = listCents * quantity;
    if ((q >> 16) % 4 == 0)
        amountCents -= amountCents * static_cast<int64_t>((q >> 24) % 16) / 100;

    fields.resize(first + 7);
    std::optional<std::string>* sale = fields.data() + first;
    setNumber(sale[0], product);
    setNumber(sale[1], customer);
    formatDateTime(kFirstDay + day * 86400, text);
    setText(sale[2], text);
    setNumber(sale[3], channel);
    setNumber(sale[4], promotion);
    formatDecimal(quantity * 100, 2, text);
    setText(sale[5], text);
    formatDecimal(amountCents, 2, text);
    setText(sale[6], text);
}

void makeFields(int64_t id, RowFields& fields) {
    fillSale(id, fields, 0);
}

void makeKeyedFields(int64_t id, RowFields& fields) {
    fillSale(id, fields, 1);
    setNumber(fields[0], id);
}

const std::vector<SourceColumn>& salesColumns() {
    // As Oracle's dictionary lists SH.SALES: NUMBER without precision for the keys.
    static const std::vector<SourceColumn> columns = {
        {"PROD_ID", "NUMBER", 22, std::nullopt, std::nullopt},
        {"CUST_ID", "NUMBER", 22, std::nullopt, std::nullopt},
        {"TIME_ID", "DATE", 7, std::nullopt, std::nullopt},
        {"CHANNEL_ID", "NUMBER", 22, std::nullopt, std::nullopt},
        {"PROMO_ID", "NUMBER", 22, std::nullopt, std::nullopt},
        {"QUANTITY_SOLD", "NUMBER", 22, 10, 2},
        {"AMOUNT_SOLD", "NUMBER", 22, 10, 2},
    };
    return columns;
}

// The original's bitmap indexes, one per dimension; MySQL builds them as B-trees.
std::vector<SourceIndex> salesIndexes() {
    return {{"PROD_BIX", {"PROD_ID"}},
            {"CUST_BIX", {"CUST_ID"}},
            {"TIME_BIX", {"TIME_ID"}},
            {"CHANNEL_BIX", {"CHANNEL_ID"}},
            {"PROMO_BIX", {"PROMO_ID"}}};
}

}  // namespace

const TableShape& salesShape() {
    static const TableShape shape{"sales",    kSalesSourceTable, salesColumns(),
                                  makeFields, salesIndexes(),    ""};
    return shape;
}

const TableShape& keyedSalesShape() {
    static const TableShape shape = [] {
        std::vector<SourceColumn> columns = {
            {kSalesRowIdColumn, "NUMBER", 22, std::nullopt, std::nullopt}};
        const std::vector<SourceColumn>& sale = salesColumns();
        columns.insert(columns.end(), sale.begin(), sale.end());
        return TableShape{
            "sales-keyed",    kSalesSourceTable, std::move(columns), makeKeyedFields, {},
            kSalesRowIdColumn};
    }();
    return shape;
}

}  // namespace qm::bench
