/*
 * Generates the rows of a forty-column order-line table from the row id. wideColumns gives the
 * source types and makeFields the values, matched by position alone, so a column added or moved in
 * one must be added or moved in the other. The id is hashed once, and that hash is mixed again
 * with a salt for each draw; columns that must agree, such as net, tax and gross, are built on
 * shared local values. Fields are reused from row to row, so each branch has to set its field or
 * reset it to NULL.
 */
#include "bench/wide_table.h"

#include <array>
#include <string_view>

#include "bench/row_values.h"

namespace qm::bench {

namespace {

using std::nullopt;

// Lengths as Oracle's dictionary gives them: 22 bytes for NUMBER, 7 for DATE. An INTEGER
// column is a NUMBER with scale 0 and no precision.
const std::vector<SourceColumn>& wideColumns() {
    static const std::vector<SourceColumn> columns = {
        {"ID", "NUMBER", 22, nullopt, nullopt},
        {"ORDER_ID", "NUMBER", 22, 10, 0},
        {"LINE_NO", "NUMBER", 22, nullopt, 0},
        {"CUSTOMER_ID", "NUMBER", 22, 10, 0},
        {"CUSTOMER_NAME", "VARCHAR2", 100, nullopt, nullopt},
        {"ADDRESS_LINE1", "VARCHAR2", 100, nullopt, nullopt},
        {"ADDRESS_LINE2", "VARCHAR2", 100, nullopt, nullopt},
        {"CITY", "VARCHAR2", 50, nullopt, nullopt},
        {"POSTAL_CODE", "VARCHAR2", 10, nullopt, nullopt},
        {"COUNTRY_CODE", "CHAR", 2, nullopt, nullopt},
        {"ITEM_CODE", "VARCHAR2", 20, nullopt, nullopt},
        {"ITEM_DESCRIPTION", "VARCHAR2", 240, nullopt, nullopt},
        {"UOM", "CHAR", 3, nullopt, nullopt},
        {"QUANTITY", "NUMBER", 22, 12, 3},
        {"UNIT_PRICE", "NUMBER", 22, 12, 4},
        {"DISCOUNT_PCT", "NUMBER", 22, 5, 2},
        {"NET_AMOUNT", "NUMBER", 22, 15, 2},
        {"TAX_RATE", "NUMBER", 22, 5, 2},
        {"TAX_AMOUNT", "NUMBER", 22, 15, 2},
        {"GROSS_AMOUNT", "NUMBER", 22, 15, 2},
        {"CURRENCY_CODE", "CHAR", 3, nullopt, nullopt},
        {"EXCHANGE_RATE", "NUMBER", 22, 18, 6},
        {"ORDER_DATE", "DATE", 7, nullopt, nullopt},
        {"SHIP_DATE", "DATE", 7, nullopt, nullopt},
        {"DUE_DATE", "DATE", 7, nullopt, nullopt},
        {"PAID_DATE", "DATE", 7, nullopt, nullopt},
        {"STATUS", "CHAR", 1, nullopt, nullopt},
        {"PAYMENT_TERMS", "CHAR", 10, nullopt, nullopt},
        {"SALES_REP", "VARCHAR2", 30, nullopt, nullopt},
        {"WAREHOUSE", "VARCHAR2", 10, nullopt, nullopt},
        {"SHIP_METHOD", "VARCHAR2", 20, nullopt, nullopt},
        {"TRACKING_NO", "VARCHAR2", 40, nullopt, nullopt},
        {"REFERENCE_DOC", "VARCHAR2", 50, nullopt, nullopt},
        {"CANCEL_REASON", "VARCHAR2", 200, nullopt, nullopt},
        {"COMMENTS", "VARCHAR2", 4000, nullopt, nullopt},
        {"CREATED_BY", "VARCHAR2", 30, nullopt, nullopt},
        {"CREATED_AT", "DATE", 7, nullopt, nullopt},
        {"UPDATED_BY", "VARCHAR2", 30, nullopt, nullopt},
        {"UPDATED_AT", "DATE", 7, nullopt, nullopt},
        {"REVISION", "NUMBER", 22, 6, 0},
    };
    return columns;
}

constexpr std::array<std::string_view, 16> kCompanies = {
    "Müller & Söhne",   "O'Neill Supplies",    "Dubois Frères",     "García y Hijos",
    "Nordic Timber",    "Kowalski Sp. z o.o.", "Øresund Logistics", "Tanaka Trading",
    "Schäfer Technik",  "Brown \"Best\" Ltd",  "Rossi Alimentari",  "Patel Brothers",
    "Smith\\Jones LLP", "Nguyễn Import",       "Johansson AB",      "D'Angelo S.p.A."};

// Two of the eight entries are empty, so about a quarter of the customers get no suffix.
constexpr std::array<std::string_view, 8> kCompanyForms = {"",    " GmbH", " Ltd.", " Inc.",
                                                           " SA", " AG",   "",      " & Co."};

constexpr std::array<std::string_view, 12> kStreets = {
    "Hauptstraße",  "Rue de l'Église", "Main Street",  "Calle Mayor",
    "Kungsgatan",   "ul. Długa",       "Via Roma",     "High Street",
    "Industrieweg", "Avenue Foch",     "Bahnhofplatz", "Elm \"Old\" Road"};

constexpr std::array<std::string_view, 12> kCities = {
    "München", "São Paulo", "Zürich", "Lyon",  "Kraków",  "Göteborg",
    "Madrid",  "Milano",    "London", "Osaka", "Hamburg", "Reykjavík"};

constexpr std::array<std::string_view, 10> kCountries = {"DE", "BR", "CH", "FR", "PL",
                                                         "SE", "ES", "IT", "GB", "JP"};

constexpr std::array<std::string_view, 40> kItemWords = {
    "steel",     "bracket", "M8",       "zinc-plated",  "hex",      "bolt",     "washer", "25mm",
    "cable",     "tie",     "black",    "UV-resistant", "pallet",   "of",       "200",    "pcs",
    "hydraulic", "hose",    "1/2\"",    "fitting",      "brass",    "coupling", "Größe",  "XL",
    "safety",    "gloves",  "nitrile",  "box",          "label",    "printer",  "ribbon", "110mm",
    "O-ring",    "kit",     "assorted", "50%",          "recycled", "carton",   "naïve",  "finish"};

// Padded to the full three characters, as Oracle stores CHAR(3) values.
constexpr std::array<std::string_view, 6> kUnits = {"EA ", "KG ", "BOX", "M  ", "L  ", "PCS"};

// In hundredths of a percent.
constexpr std::array<int64_t, 7> kTaxRates = {0, 700, 1900, 2000, 2100, 2500, 810};

constexpr std::array<std::string_view, 6> kCurrencies = {"EUR", "USD", "GBP", "SEK", "CHF", "PLN"};

// "S" is listed twice, so it comes up in about two rows of six.
constexpr std::array<std::string_view, 6> kStatuses = {"O", "S", "I", "P", "C", "S"};

// Each entry is exactly ten characters long, the width of the CHAR(10) column.
constexpr std::array<std::string_view, 5> kTerms = {"NET30     ", "NET60     ", "PREPAID   ",
                                                    "COD       ", "2/10 NET30"};

constexpr std::array<std::string_view, 10> kPeople = {
    "Müller, Anna", "O'Brien, Seán", "Dubois, Léa",      "Kowalski, Jan", "Smith, Wen",
    "Tanaka, Yui",  "Rossi, Marco",  "Øvergaard, Søren", "García, Tomás", "Patel, Priya"};

constexpr std::array<std::string_view, 8> kUsers = {"jsmith",   "a.mueller", "o'brien", "BATCH",
                                                    "l.dubois", "admin",     "tanaka",  "sync_job"};

constexpr std::array<std::string_view, 5> kShipMethods = {"DHL Express", "UPS Ground", "Pickup",
                                                          "Freight", "Post/Parcel"};

// The line feed and the tab are entries of their own, which is how comments come to hold them.
constexpr std::array<std::string_view, 24> kCommentWords = {
    "customer",   "called",   "about",           "the",      "delivery", "window",
    "\"urgent\"", "see",      "C:\\exports\\q3", "ticket",   "#4471",    "don't",
    "split",      "shipment", "résumé",          "attached", "per",      "contract",
    "\n",         "\t",       "credit",          "note",     "follows",  "O'Hara's"};

constexpr std::array<std::string_view, 6> kCancelWords = {"duplicate order", "customer's request",
                                                          "out of stock",    "price \"error\"",
                                                          "wrong address",   "fraud check"};

// Whole dates for the order, the ship and the due dates, as an ERP keeps them.
constexpr int64_t kDay = 86400;
// Leap days are not counted; order days run from 0 to 5474.
constexpr int64_t kSpanDays = 15 * 365;

// Reuses the buffer of a field that already holds a string; a field that was NULL gets a new one.
void set(std::optional<std::string>& field, std::string_view value) {
    if (field) {
        field->assign(value);
    } else {
        field.emplace(value);
    }
}

// Leaves the field holding an empty string, not NULL, and hands it out for appending. The
// reference is good until the field is set to NULL or the row is resized.
std::string& reset(std::optional<std::string>& field) {
    if (!field)
        field.emplace();
    field->clear();
    return *field;
}

void decimal(std::optional<std::string>& field, int64_t unscaled, int scale) {
    formatDecimal(unscaled, scale, reset(field));
}

void dateTime(std::optional<std::string>& field, int64_t secondsFrom2010) {
    formatDateTime(secondsFrom2010, reset(field));
}

void makeFields(int64_t id, RowFields& f) {
    // Comes before any reference into the row is taken, since growing the vector would move the
    // fields.
    f.resize(wideColumns().size());
    const uint64_t h = mix(static_cast<uint64_t>(id));
    // The same salt gives the same number throughout a row, so a test and the value chosen under
    // it can share one draw. Two remainders of one draw are linked when their divisors have a
    // common factor, which narrows some of the ranges below.
    auto hash = [h](uint64_t salt) { return mix(h ^ (salt * 0x100000001B3ull)); };

    decimal(f[0], id, 0);
    decimal(f[1], 100000 + (id - 1) / 4, 0);
    decimal(f[2], (id - 1) % 4 + 1, 0);
    decimal(f[3], static_cast<int64_t>(1000 + hash(3) % 50000), 0);

    std::string& customer = reset(f[4]);
    customer.append(pick(kCompanies, hash(4)));
    customer.append(pick(kCompanyForms, hash(4) >> 8));

    std::string& address = reset(f[5]);
    address.append(std::to_string(1 + hash(5) % 240));
    address.push_back(' ');
    address.append(pick(kStreets, hash(5) >> 16));

    // One row in ten has a second address line. As 10 and 9 have no common factor, the same draw
    // still reaches all building numbers from 1 to 9.
    if (hash(6) % 10 == 0) {
        std::string& second = reset(f[6]);
        second.append("Building ");
        second.append(std::to_string(1 + hash(6) % 9));
        second.append(", c/o Accounts \"Payable\"");
    } else {
        f[6].reset();
    }
    set(f[7], pick(kCities, hash(7)));
    std::string& postal = reset(f[8]);
    // Adding 100000 fixes the width at six digits and substr drops the leading 1: a remainder of
    // 42 gives "100042", then "00042".
    postal.append(std::to_string(100000 + hash(8) % 100000).substr(1));  // leading zeros kept
    set(f[9], pick(kCountries, hash(9)));

    std::string& item = reset(f[10]);
    item.append("ITM-");
    // The same padding, here to six digits: a remainder of 42 gives "ITM-000042".
    item.append(std::to_string(1000000 + hash(10) % 1000000).substr(1));
    std::string& description = reset(f[11]);
    // Asks for 60 to 120 characters, at most half of the column's 240.
    appendWords(kItemWords, hash(11), 60 + hash(11) % 61, description);
    set(f[12], pick(kUnits, hash(12)));

    // Runs from 0.001 to 9999.999 and the price below from 0.0100 to 9999.9999, so neither is
    // zero.
    const auto quantity = static_cast<int64_t>(1 + hash(13) % 9'999'999);  // thousandths
    const auto price = static_cast<int64_t>(100 + hash(14) % 99'999'900);  // 1/10000
    decimal(f[13], quantity, 3);
    decimal(f[14], price, 4);
    // One row in three draws a discount. That draw is a multiple of 3, and so is 5001, so the
    // result goes in steps of 0.03 from 0.00 to 49.98 percent.
    const int64_t discount = hash(15) % 3 == 0 ? static_cast<int64_t>(hash(15) % 5001) : 0;
    decimal(f[15], discount, 2);
    // Credit notes are negative, one line in twenty.
    const int64_t sign = hash(16) % 20 == 0 ? -1 : 1;
    // Up to 999,999,999.99 either way. It is a draw of its own, not the product of quantity and
    // price.
    const int64_t net = sign * static_cast<int64_t>(hash(16) % 100'000'000'000ull);  // cents
    decimal(f[16], net, 2);
    const int64_t rate = kTaxRates[hash(17) % kTaxRates.size()];
    decimal(f[17], rate, 2);
    // The rate is in hundredths of a percent, hence the 10000. Integer division cuts toward zero:
    // a net of -1050 cents at rate 1900 gives -199.5, kept as -199, and the gross becomes -1249.
    // The largest product is about 2.5e14, far inside 64 bits.
    const int64_t tax = net * rate / 10000;
    decimal(f[18], tax, 2);
    decimal(f[19], net + tax, 2);
    const std::string_view currency = pick(kCurrencies, hash(20));
    set(f[20], currency);
    // In millionths: exactly 1.000000 for EUR, otherwise 0.050000 to 12.049999.
    decimal(f[21],
            currency == "EUR" ? 1'000'000 : static_cast<int64_t>(50'000 + hash(21) % 12'000'000),
            6);

    const int64_t orderDay = static_cast<int64_t>(hash(22) % kSpanDays);
    dateTime(f[22], orderDay * kDay);
    // Kept in a variable because the tracking number further down depends on it too: both are set
    // or both are NULL.
    const bool shipped = hash(23) % 5 != 0;
    if (shipped) {
        // Shipped rows exclude multiples of 5, so the remainder is never 0 or 5 and the goods
        // leave 2 to 5 or 7 to 10 days after the order.
        dateTime(f[23], (orderDay + 1 + static_cast<int64_t>(hash(23) % 10)) * kDay);
    } else {
        f[23].reset();
    }
    dateTime(f[24], (orderDay + 30) * kDay);
    if (hash(25) % 6 == 0) {
        // A draw divisible by 6 is even, so payment falls an even number of days after the order,
        // from 20 to 58. That can be before or after the due date on day 30.
        dateTime(f[25], (orderDay + 20 + static_cast<int64_t>(hash(25) % 40)) * kDay);
    } else {
        f[25].reset();
    }
    set(f[26], pick(kStatuses, hash(26)));
    set(f[27], pick(kTerms, hash(27)));
    set(f[28], pick(kPeople, hash(28)));
    std::string& warehouse = reset(f[29]);
    warehouse.append("WH-");
    warehouse.append(std::to_string(10 + hash(29) % 90));
    set(f[30], pick(kShipMethods, hash(30)));
    if (shipped) {
        std::string& tracking = reset(f[31]);
        tracking.append("1Z");
        // Not padded: up to 15 digits, so at most 17 characters with the prefix.
        tracking.append(std::to_string(hash(31) % 1'000'000'000'000'000ull));
    } else {
        f[31].reset();
    }
    if (hash(32) % 12 == 0) {
        std::string& reference = reset(f[32]);
        reference.append("PO-");
        reference.append(std::to_string(hash(32) % 1'000'000));
        reference.append("/2024");
    } else {
        f[32].reset();
    }
    // One row in forty. Each draw that passes is a multiple of 40, so the reason is picked from
    // higher bits to keep the choice varied.
    if (hash(33) % 40 == 0) {
        set(f[33], pick(kCancelWords, hash(33) >> 8));
    } else {
        f[33].reset();
    }
    if (hash(34) % 8 == 0) {
        // Asks for 40 to 200 characters; the draw that decides whether there is a comment also
        // sets its length.
        appendWords(kCommentWords, hash(34), 40 + hash(34) % 161, reset(f[34]));
    } else {
        f[34].reset();
    }
    // A random second within the order day, so the creation date always matches the order date.
    const int64_t created = orderDay * kDay + static_cast<int64_t>(hash(35) % kDay);
    set(f[35], pick(kUsers, hash(36)));
    dateTime(f[36], created);
    set(f[37], pick(kUsers, hash(37)));
    // Adds from zero to just under 60 days, so an update never comes before the creation.
    dateTime(f[38], created + static_cast<int64_t>(hash(38) % (60 * kDay)));
    decimal(f[39], static_cast<int64_t>(1 + hash(39) % 20), 0);
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const TableShape& wideShape() {
    static const TableShape shape{"wide", kWideSourceTable, wideColumns(), makeFields};
    return shape;
}

}  // namespace qm::bench
