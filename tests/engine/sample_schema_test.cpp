// End to end: the bundled sample schema through the wizard into MariaDB, then every value
// read back and compared with the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/driver.h"
#include "platform/text.h"
#include "server_wizard.h"
#include "support/driver_options.h"

namespace qm::test {
namespace {

using Cell = std::optional<std::string>;  // nothing: NULL
using Table = std::vector<std::vector<Cell>>;

// A decimal number as its shortest exact text: "012.50", "12.5" and "1.25e1" all give
// "12.5". The source may write a number with an exponent; MySQL never does.
std::string canonicalNumber(const std::string& text) {
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    long long exponent = 0;
    if (const size_t e = s.find_first_of("eE"); e != std::string_view::npos) {
        exponent = std::stoll(std::string(s.substr(e + 1)));
        s = s.substr(0, e);
    }
    if (s.empty() || s.find_first_not_of("0123456789.") != std::string_view::npos)
        return "(not a number) " + text;
    const size_t point = s.find('.');
    std::string digits(s.substr(0, point));
    long long pointAt = static_cast<long long>(digits.size()) + exponent;
    if (point != std::string_view::npos)
        digits += s.substr(point + 1);
    if (pointAt < 0) {
        digits.insert(0, static_cast<size_t>(-pointAt), '0');
        pointAt = 0;
    }
    if (pointAt > static_cast<long long>(digits.size()))
        digits.append(static_cast<size_t>(pointAt) - digits.size(), '0');
    std::string_view whole = std::string_view(digits).substr(0, static_cast<size_t>(pointAt));
    std::string_view fraction = std::string_view(digits).substr(static_cast<size_t>(pointAt));
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    std::string out(whole.empty() ? "0" : whole);
    if (!fraction.empty())
        out += "." + std::string(fraction);
    return negative && out != "0" ? "-" + out : out;
}

// A date-time with its fraction's trailing zeros dropped: "10:30:00.500000" and
// "10:30:00.5" are the same instant, "10:30:00.000000" is "10:30:00".
std::string canonicalDateTime(std::string t) {
    const size_t point = t.find('.');
    if (point == std::string::npos)
        return t;
    const size_t last = t.find_last_not_of('0');
    t.resize(last == point ? point : last + 1);
    return t;
}

// What a value must look like in a target column of `type`: numbers exactly, date-times
// with every digit of their fraction, everything else byte for byte.
Cell expected(const db::Value& v, db::ColumnType type) {
    if (v.isNull())
        return std::nullopt;
    const std::string t = v.toText();
    switch (type) {
        case db::ColumnType::Integer:
        case db::ColumnType::Decimal:
            return canonicalNumber(t);
        case db::ColumnType::DateTime:
            return canonicalDateTime(t);
        default:
            return t;
    }
}

// Every row of a query, its cells in the order of `order` (source column names), shaped
// for comparison by the target column types; sorted, so row order plays no part.
Table readTable(db::Session& session, const std::string& sql,
                const std::vector<db::Column>& target) {
    std::unique_ptr<db::Cursor> cursor = session.query(sql);
    std::vector<size_t> at;
    for (const db::Column& t : target) {
        const auto& cols = cursor->columns();
        const auto it = std::find_if(cols.begin(), cols.end(), [&](const db::Column& c) {
            return text::iequals(c.name, t.name);
        });
        if (it == cols.end())
            throw Error("column " + t.name + " missing in: " + sql);
        at.push_back(static_cast<size_t>(it - cols.begin()));
    }
    Table rows;
    while (cursor->fetch()) {
        std::vector<Cell> row;
        for (size_t i = 0; i < target.size(); ++i)
            row.push_back(expected(cursor->value(at[i]), target[i].type));
        rows.push_back(std::move(row));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::string show(const Cell& c) {
    return c ? "'" + *c + "'" : "NULL";
}

class SampleSchemaTest : public ServerWizardTest {
protected:
    // The build tree's sample, found through QM_BINARY_DIR when the test gets it and
    // through the path this test was built with otherwise.
    static std::filesystem::path sample() {
        if (std::getenv("QM_BINARY_DIR") != nullptr)
            return binaryDir() / "samples" / "hr_sample.sqlite";
        return QM_SAMPLE_SCHEMA_FILE;
    }
};

TEST_F(SampleSchemaTest, EveryTableArrivesValueForValue) {
    ASSERT_TRUE(std::filesystem::exists(sample()))
        << sample() << " is missing: build the sample_schema target";
    const std::string service = "sqlite:" + sample().string();
    (*this)["edtservice"].text = service;
    toStepFive();
    ASSERT_FALSE(HasFatalFailure());
    const Lines tables = (*this)["availabletables"].items;
    ASSERT_EQ(tables.size(), 10u);
    form->click("Button2");
    form->click("btnext");
    ASSERT_TRUE(ui.errors.empty()) << ui.errors.front();
    EXPECT_EQ(form->step(), 6);
    const Lines lines = log();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), successEnd());

    db::DefaultConnectionFactory factory(driverOptions());
    std::unique_ptr<db::SourceSession> src = factory.connectSource({"Database=" + service});
    for (const std::string& t : tables) {
        SCOPED_TRACE(t);
        std::unique_ptr<db::Cursor> shape = session().query("select * from `" + t + "` where 1=0");
        const std::vector<db::Column> target = shape->columns();
        shape.reset();
        const Table want = readTable(*src, "select * from \"" + t + "\"", target);
        const Table got = readTable(session(), "select * from `" + t + "`", target);
        const std::string count = std::to_string(want.size());
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "Insert table " + t + " " + count + " Rows ...Done"),
                  lines.end());
        ASSERT_EQ(got.size(), want.size());
        int reported = 0;
        for (size_t r = 0; r < want.size() && reported < 5; ++r) {
            for (size_t c = 0; c < target.size(); ++c) {
                if (got[r][c] != want[r][c] && reported++ < 5) {
                    ADD_FAILURE() << t << "." << target[c].name << " row " << r << ": MySQL has "
                                  << show(got[r][c]) << ", the source " << show(want[r][c]);
                }
            }
        }
    }

    // A few values the comparison above must not have missed by accident.
    EXPECT_EQ(texts("select DISPLAY_NAME from EMPLOYEES where EMPLOYEE_ID = 103"),
              (Lines{"Zoë Lefèvre 🚀"}));
    EXPECT_EQ(texts("select COUNTRY_NAME from COUNTRIES where COUNTRY_ID = 'CN'"), (Lines{"中国"}));
    EXPECT_EQ(texts("select concat(coalesce(POSTAL_CODE, 'NULL'), '|', coalesce(STATE_PROVINCE, "
                    "'NULL')) from LOCATIONS where LOCATION_ID = 2500"),
              (Lines{"|NULL"}));
    EXPECT_EQ(texts("select SALARY from EMPLOYEES where EMPLOYEE_ID = 105"), (Lines{"8600.25"}));
    EXPECT_EQ(texts("select hex(CHECKSUM) from DOCUMENTS where DOCUMENT_ID = 1"),
              (Lines{"00112233445566778899AABBCCDDEEFF"}));
    EXPECT_EQ(texts("select count(*) from EVENTS"), (Lines{"30000"}));
}

}  // namespace
}  // namespace qm::test
