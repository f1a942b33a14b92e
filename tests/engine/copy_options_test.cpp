// The table options as a settings file writes them: what each line reads as, what is
// refused and how the message names the line, and which columns a type rule takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings/copy_options.h"
#include "engine/table_shaping.h"
#include "support/error_of.h"

namespace qm::test {
namespace {

using engine::CopyOption;
using engine::OptionKind;
using engine::OptionLine;

CopyOption read(const std::string& key, const std::string& value) {
    return engine::readOption({key, value, 7});
}

// The key without its number selects the kind, and the kind decides which fields are filled. A
// filter or a type rule has no column, a left-out column has no text, and a rename has a column
// just when its left side is table.column.
TEST(CopyOptionsTest, EachKindReadsItsNamesAndText) {
    struct Case {
        const char* key;
        const char* value;
        OptionKind kind;
        const char* table;
        const char* column;
        const char* text;
    };
    // Quoting decides what separates. In leave_out2 the dot inside "a.b" belongs to the name, and
    // a doubled quote stands for one, giving say "hi". In filter3 the semicolon and the comment
    // marks are inside a literal and are kept. A condition is kept as written, while a type is
    // normalised: "DECIMAL( 20 , 4 )" becomes " decimal(20,4)", with a leading blank.
    const Case cases[] = {
        {"filter1", "ORDERS where ORDER_DATE >= DATE '2026-01-01'", OptionKind::Filter, "ORDERS",
         "", "ORDER_DATE >= DATE '2026-01-01'"},
        {"filter2", "\"Order Lines\" WHERE qty in (select 1 from dual)", OptionKind::Filter,
         "Order Lines", "", "qty in (select 1 from dual)"},
        {"filter3", "T where NOTE = 'a;b -- c /* d'", OptionKind::Filter, "T", "",
         "NOTE = 'a;b -- c /* d'"},
        {"leave_out1", "EMPLOYEES.AUDIT_NOTE", OptionKind::LeaveOut, "EMPLOYEES", "AUDIT_NOTE", ""},
        {"leave_out2", "\"a.b\".\"say \"\"hi\"\"\"", OptionKind::LeaveOut, "a.b", "say \"hi\"", ""},
        {"rename1", "EMPLOYEES -> STAFF", OptionKind::Rename, "EMPLOYEES", "", "STAFF"},
        {"rename2", "EMPLOYEES.SALARY->\"pay `x`\"", OptionKind::Rename, "EMPLOYEES", "SALARY",
         "pay `x`"},
        {"column_type1", "SALES.AMOUNT -> DECIMAL( 20 , 4 )", OptionKind::ColumnType, "SALES",
         "AMOUNT", " decimal(20,4)"},
        {"type_rule1", "number -> decimal(38,10)", OptionKind::TypeRule, "", "", " decimal(38,10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const CopyOption o = read(c.key, c.value);
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.table, c.table);
        EXPECT_EQ(o.column, c.column);
        EXPECT_EQ(o.text, c.text);
        // The origin is built once from line and key, in the form that the messages about clashing
        // options quote for both lines involved.
        EXPECT_EQ(o.origin, std::string("at line 7 (") + c.key + ")");
    }
}

TEST(CopyOptionsTest, WhatCannotBeReadIsRefusedNamingTheLine) {
    struct Case {
        const char* key;
        const char* value;
        const char* says;
    };
    // In "1=1) or (1=1" the brackets balance in number, but the first one closes at depth zero, so
    // comparing totals would not be enough. The semicolon and comment cases are the unquoted
    // counterparts of filter3 above. NUMBER(*) needs a scale because the star gives no precision;
    // NUMBER(*,0) is accepted further down.
    const Case cases[] = {
        {"filter1", "ORDERS ORDER_DATE > 1", "'where' and a condition are expected"},
        {"filter1", "ORDERS where ", "the condition after 'where' is empty"},
        {"filter1", "T where 1=1) or (1=1", "closes a bracket it did not open"},
        {"filter1", "T where (1=1", "opens a bracket it does not close"},
        {"filter1", "T where 1=1; drop table t", "holds a ';'"},
        {"filter1", "T where 1=1 --", "holds a comment"},
        {"filter1", "T where 1=1 /* x */", "holds a comment"},
        {"filter1", "T where NAME = 'open", "no closing quote"},
        {"leave_out1", "EMPLOYEES", "a column is expected after the table's name"},
        {"leave_out1", "E.A, E.B", "one column is left out a line"},
        {"leave_out1", "\"E.A", "no closing double quote"},
        {"leave_out1", "\"\".A", "the table name is empty"},
        {"rename1", "EMPLOYEES STAFF", "'->' is expected"},
        {"rename1", "T -> \"ends with a blank \"", "ends with a blank"},
        {"rename1",
         "T -> "
         "A234567890123456789012345678901234567890123456789012345678901234567890",
         "longer than MySQL's 64 characters"},
        {"rename1", "T -> NEW trailing", "follows the new name"},
        {"column_type1", "SALES.AMOUNT -> int, EVIL int", "is not one MySQL column type"},
        {"column_type1", "SALES.AMOUNT -> int) engine=myisam; --", "is not one MySQL column type"},
        {"column_type1", "SALES -> int", "a column is expected"},
        {"type_rule1", "NUMBER decimal(38,10)", "'->' is expected between"},
        {"type_rule1", "NUMBER(*) -> int", "needs a scale"},
        {"type_rule1", "NUMBER(99) -> int", "no size from 1 to 38"},
        {"type_rule1", " -> int", "an Oracle type is expected"},
        {"type_rule1", "NUMBER; -> int", "no Oracle type name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        const std::string message = errorOf([&] { read(c.key, c.value); });
        // The prefix has to open the message, while the reason may be anywhere in it, so the
        // wording around the reason can change without touching these cases.
        EXPECT_TRUE(message.starts_with(std::string("Table option at line 7 (") + c.key + "): "))
            << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

// Keys are matched without regard to case and come back in lower case. A key counts as an option
// when a known kind is followed by a number without a leading zero, so rename01 and renamed are
// passed over here, as are jobs and tables1.
TEST(CopyOptionsTest, TheFileGivesItsOptionLinesInOrderAndRefusesAKeyGivenTwice) {
    engine::KeyValueList file;
    file.loadFromText(
        "jobs=2\r\nRENAME2=T -> B\r\nfilter1=T where 1=1\r\nrename1=U -> C\r\nrename01=x\r\n"
        "renamed=x\r\ntables1=T\r\n");
    const std::vector<OptionLine> lines = engine::optionLinesOf(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (OptionLine{"filter1", "T where 1=1"}));
    EXPECT_EQ(lines[0].line, 3u);
    EXPECT_EQ(lines[1], (OptionLine{"rename1", "U -> C"}));
    EXPECT_EQ(lines[2], (OptionLine{"rename2", "T -> B"}));
    EXPECT_EQ(lines[2].line, 2u);

    // Loading again replaces the earlier content and counts lines from 1. The two keys differ just
    // in case and still clash.
    file.loadFromText("filter1=T where 1=1\r\nx=1\r\nFilter1=T where 2=2\r\n");
    EXPECT_EQ(errorOf([&] { engine::optionLinesOf(file); }),
              "Table option at line 3 (filter1): the key filter1 is given at line 1 (filter1) "
              "already");
}

TEST(CopyOptionsTest, ContradictingOptionsAreRefused) {
    const std::vector<std::pair<std::vector<OptionLine>, std::string>> cases = {
        {{{"filter1", "T where 1=1", 1}, {"filter2", "T where 2=2", 2}},
         "Table option at line 2 (filter2): table T has a filter at line 1 (filter1) already"},
        {{{"rename1", "T -> A", 1}, {"rename2", "T -> B", 2}},
         "Table option at line 2 (rename2): table T has a new name at line 1 (rename1) already"},
        {{{"leave_out1", "T.C", 4}, {"column_type1", "T.C -> int", 5}},
         "Table option at line 5 (column_type1): column C of table T is left out of the copy"},
        {{{"rename1", "T.C -> D", 3}, {"leave_out1", "T.C", 4}},
         "Table option at line 3 (rename1): column C of table T is left out of the copy"},
    };
    for (const auto& [lines, message] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(errorOf([&] { engine::copyShapingOf(lines); }), message);
    }
}

TEST(CopyOptionsTest, ATypeRuleTakesTheColumnsItsOracleSideNames) {
    // An empty optional means the column has no such value, which is not the same as zero: it is
    // what separates number from integer below.
    struct Column {
        const char* type;
        std::optional<int64_t> length, precision, scale;
    };
    const Column number{"NUMBER", 22, std::nullopt, std::nullopt};
    const Column integer{"NUMBER", 22, std::nullopt, 0};
    const Column number10{"NUMBER", 22, 10, 0};
    const Column number12_2{"NUMBER", 22, 12, 2};
    const Column raw16{"RAW", 16, std::nullopt, std::nullopt};
    const Column ts{"TIMESTAMP(6)", 11, std::nullopt, 6};
    struct Case {
        const char* rule;
        std::vector<Column> match;
        std::vector<Column> miss;
    };
    // A bare NUMBER takes a column with neither precision nor scale, but a bare RAW takes a RAW of
    // length 16. NUMBER(10) means scale 0, so it misses NUMBER(12,2). For TIMESTAMP(6) the digits
    // are part of the type name itself, and case does not matter.
    const std::vector<Case> cases = {
        {"NUMBER", {number}, {integer, number10, number12_2}},
        {"NUMBER(10)", {number10}, {number, integer, number12_2}},
        {"NUMBER(12,2)", {number12_2}, {number, number10}},
        {"NUMBER(*,0)", {integer}, {number, number10}},
        {"RAW(16)", {raw16}, {number}},
        {"RAW", {raw16}, {number}},
        {"timestamp(6)", {ts}, {raw16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The target type is there just to complete the line; the comparison uses the pattern read
        // from the left side.
        const CopyOption o = read("type_rule1", std::string(c.rule) + " -> int");
        for (const Column& col : c.match) {
            EXPECT_TRUE(engine::typePatternMatches(o.pattern, col.type, col.length, col.precision,
                                                   col.scale));
        }
        for (const Column& col : c.miss) {
            EXPECT_FALSE(engine::typePatternMatches(o.pattern, col.type, col.length, col.precision,
                                                    col.scale));
        }
    }
}

TEST(CopyOptionsTest, AColumnTypeComesBeforeTheRulesAndTheFirstRuleThatMatchesWins) {
    // Both rules have the same pattern, so the second can win just if the order is lost. Column B
    // matches them too, which shows its own column_type line going first.
    const engine::CopyShaping shaping = engine::copyShapingOf({
        {"type_rule1", "NUMBER -> decimal(38,10)"},
        {"type_rule2", "NUMBER -> bigint"},
        {"column_type1", "T.B -> decimal(20,4)"},
        {"leave_out1", "T.C"},
        {"rename1", "T.A -> \"a b\""},
    });
    // Precision and scale are not set, so a NUMBER built here fits the bare NUMBER pattern of the
    // rules.
    auto column = [](const char* name, const char* type, int64_t length) {
        engine::SourceColumn c;
        c.name = name;
        c.facts.dataType = type;
        c.facts.length = length;
        return c;
    };
    std::vector<engine::SourceColumn> columns;
    for (const char* name : {"A", "B", "C", "D"})
        columns.push_back(column(name, "NUMBER", 22));
    columns.push_back(column("E", "VARCHAR2", 10));
    const std::vector<engine::SourceColumn> shaped =
        engine::shapedColumns(columns, shaping.of("T"), shaping.rules);
    // Five columns go in and C is left out, so the later ones move up: D is at index 2 and E at
    // index 3.
    ASSERT_EQ(shaped.size(), 4u);
    EXPECT_EQ(shaped[0].targetName(), "a b");
    EXPECT_EQ(engine::columnType(shaped[0], {}), " decimal(38,10)");
    EXPECT_EQ(engine::columnType(shaped[1], {}), " decimal(20,4)");
    EXPECT_TRUE(shaped[1].typeChosen);
    EXPECT_EQ(shaped[2].name, "D");
    // D matches the first rule as well, yet the flag stays false: it marks a type given by a
    // column_type line, not one that comes from a rule.
    EXPECT_FALSE(shaped[2].typeChosen);
    // No rule names VARCHAR2, so E gets the usual type derived from its length of 10.
    EXPECT_EQ(engine::columnType(shaped[3], {}), " varchar(10)");
    // Another table takes the rules only.
    EXPECT_EQ(
        engine::columnType(engine::shapedColumns(columns, shaping.of("U"), shaping.rules)[1], {}),
        " decimal(38,10)");
}

}  // namespace
}  // namespace qm::test
