/*
 * Turns the results of table checks into text for the run log and into one JSON document.
 * checkTableInLog() runs a check, shows its progress in a single log line and then puts the report
 * in that line's place; the summary line and the JSON work from finished reports and share the
 * same totals. Suggested overrides are numbered through a counter that the log functions advance
 * in the caller, so that numbering runs on from table to table.
 */
#include "engine/check/check_report.h"

#include <cstdio>

#include "platform/text.h"

namespace qm::engine {

namespace {

// Gives `s` as a quoted JSON string. Bytes from 0x80 up pass through unchanged, so UTF-8 text
// stays as it is.
std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the test for
        // control characters below.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string jsonOptional(const std::optional<std::string>& s) {
    return s ? jsonText(*s) : "null";
}

std::string rowsText(long long n) {
    return std::to_string(n) + (n == 1 ? " row" : " rows");
}

struct Totals {
    size_t fit = 0;
    size_t refused = 0;
    size_t notCarried = 0;
    long long rows = 0;
    long long bytes = 0;
};

// Sums the reports for both the summary line and the JSON. A table that could not be checked does
// not count as fitting, even with no misfits, yet the rows and bytes it reports are still added.
Totals totals(const std::vector<TableReport>& tables) {
    Totals t;
    for (const TableReport& r : tables) {
        t.fit += !r.failure && r.misfits() == 0 ? 1 : 0;
        t.refused += r.misfits();
        t.notCarried += r.notCarried.size();
        t.rows += r.rows;
        t.bytes += r.bytes;
    }
    return t;
}

}  // namespace

// Builds the heading, the notes and the lines of the columns that need attention; columns that fit
// are left out. The result is never empty: it holds at least the heading and the blank line that
// ends the block. `nextNumber` moves on by one for each override suggested, so the caller must
// pass the same counter for the next table.
std::vector<std::string> tableReportLines(const TableReport& table, long& nextNumber) {
    std::vector<std::string> lines;
    std::string head = "Check table " + table.oracleName;
    if (table.mySqlName != table.oracleName)
        head += " (" + table.mySqlName + " in MySQL)";
    head += ": " + rowsText(table.rows) + ", " + std::to_string(table.bytes) + " bytes read";
    if (table.estimatedRows)
        head += " (the source's statistics: " + rowsText(*table.estimatedRows) + ")";
    lines.push_back(head);
    for (const std::string& l : table.definition)
        lines.push_back("  " + l);
    for (const std::string& note : table.notCarried)
        lines.push_back("  " + note);
    if (table.failure)
        lines.push_back("  The table cannot be checked: " + *table.failure);
    for (const ColumnReport& c : table.columns) {
        const std::string column = "  Column " + c.oracleName + " " + c.oracleType;
        // Comes before the misfit test, so that a column without a MySQL type is reported even
        // when no value was found at fault. It uses up no override number.
        if (c.mySqlType.empty()) {
            lines.push_back(column +
                            ": the type table has no rule for it, and MySQL would refuse "
                            "the table; give it a type (column_type) or a rule "
                            "(type_rule)");
            continue;
        }
        if (!c.misfit)
            continue;
        lines.push_back(column + " -> " + c.mySqlType + ": " + c.misfit->reason + " (first at " +
                        c.misfit->rowKey + ", value " + c.misfit->value + "; " +
                        rowsText(c.misfit->count) + " in all)");
        if (c.suggestion)
            lines.push_back("    It fits with: " + overrideLine(table, c, nextNumber++));
        else
            lines.push_back("    No MySQL type of this kind holds every value");
    }
    lines.push_back("");
    return lines;
}

// For three tables, one failed without misfits, one with misfits() of 2 and one that fits, `fit`
// is 1 and the line says "2 of 3 would not convert completely (2 columns refused)". An empty list
// gives "every value fits", as 0 equals 0.
std::string checkSummaryLine(const std::vector<TableReport>& tables) {
    const Totals t = totals(tables);
    std::string line = "Checked " + std::to_string(tables.size()) +
                       (tables.size() == 1 ? " table" : " tables") + ", " + rowsText(t.rows) + ": ";
    if (t.fit == tables.size())
        line += "every value fits its MySQL column";
    else
        line += std::to_string(tables.size() - t.fit) + " of " + std::to_string(tables.size()) +
                " would not convert completely (" + std::to_string(t.refused) +
                (t.refused == 1 ? " column" : " columns") + " refused)";
    if (t.notCarried > 0)
        line += "; " + std::to_string(t.notCarried) + " notes on what is not carried or changed";
    return line;
}

void appendTableReport(RunLog& log, const TableReport& table, long& nextNumber) {
    for (const std::string& line : tableReportLines(table, nextNumber))
        log.append(line);
}

// Needs its own line to stay the last one in the log while the check runs, since replaceLast()
// overwrites whatever stands there. If checkTable() throws, the latest progress text remains and
// `nextNumber` has not moved.
TableReport checkTableInLog(const PlannedTable& table, const TableSettings& settings,
                            TableWorkspace& window, CheckContext context, RunLog& log,
                            long& nextNumber, const std::function<void()>& shown) {
    log.append("Check table " + table.oracleName + "... ");
    if (shown)
        shown();
    // `context` is a by-value parameter, so the caller's own callback is not replaced. The lambda
    // refers to this function's parameters and must not be called after it returns.
    context.rowsRead = [&](long long n) {
        log.replaceLast("Check table " + table.oracleName + " " + std::to_string(n) + " Rows ");
        if (shown)
            shown();
    };
    TableReport report = checkTable(table, settings, window, context);
    const std::vector<std::string> lines = tableReportLines(report, nextNumber);
    // The heading takes the place of the progress line; the remaining lines follow it, hence the
    // loop from 1.
    log.replaceLast(lines.front());
    for (size_t i = 1; i < lines.size(); ++i)
        log.append(lines[i]);
    return report;
}

// Writes the reports as one object, with the tables in the order given and the totals last. The
// numbering starts at `firstNumber` and runs on across the tables in a local copy, so the caller's
// counter stays where it was.
std::string checkReportJson(const std::vector<TableReport>& tables, long firstNumber) {
    long number = firstNumber;
    std::string out = "{\"tables\": [";
    for (size_t i = 0; i < tables.size(); ++i) {
        const TableReport& t = tables[i];
        out += i > 0 ? ",\n  " : "\n  ";
        out += "{\"oracle\": " + jsonText(t.oracleName) + ", \"mysql\": " + jsonText(t.mySqlName) +
               ", \"estimatedRows\": " +
               (t.estimatedRows ? std::to_string(*t.estimatedRows) : std::string("null")) +
               ", \"rows\": " + std::to_string(t.rows) + ", \"bytes\": " + std::to_string(t.bytes) +
               ", \"failure\": " + jsonOptional(t.failure) +
               ", \"definition\": " + jsonText(text::join(t.definition, "\n")) +
               ", \"notCarried\": [";
        for (size_t n = 0; n < t.notCarried.size(); ++n)
            out += (n > 0 ? ", " : "") + jsonText(t.notCarried[n]);
        out += "], \"columns\": [";
        for (size_t c = 0; c < t.columns.size(); ++c) {
            const ColumnReport& col = t.columns[c];
            // A column without a MySQL type has "fits" false although its "misfit" may be null, so
            // a reader must not judge by "misfit" alone.
            const bool fits = !col.misfit && !col.mySqlType.empty();
            out += (c > 0 ? ", " : "");
            out += "{\"oracle\": " + jsonText(col.oracleName) +
                   ", \"mysql\": " + jsonText(col.mySqlName) +
                   ", \"oracleType\": " + jsonText(col.oracleType) +
                   ", \"mysqlType\": " + jsonText(col.mySqlType) +
                   ", \"fits\": " + (fits ? "true" : "false") + ", \"misfit\": ";
            if (col.misfit) {
                out += "{\"row\": " + jsonText(col.misfit->rowKey) +
                       ", \"value\": " + jsonText(col.misfit->value) +
                       ", \"reason\": " + jsonText(col.misfit->reason) +
                       ", \"count\": " + std::to_string(col.misfit->count) + "}";
            } else {
                out += "null";
            }
            // The number advances only when an override is written: with a first number of 5, two
            // suggestions take 5 and 6, and a column between them that gets null takes none.
            out += ", \"override\": " +
                   (col.misfit && col.suggestion ? jsonText(overrideLine(t, col, number++))
                                                 : std::string("null")) +
                   "}";
        }
        out += "]}";
    }
    const Totals s = totals(tables);
    out += "\n], \"summary\": {\"tables\": " + std::to_string(tables.size()) +
           ", \"tablesThatFit\": " + std::to_string(s.fit) +
           ", \"columnsRefused\": " + std::to_string(s.refused) +
           ", \"notCarried\": " + std::to_string(s.notCarried) +
           ", \"rows\": " + std::to_string(s.rows) + ", \"bytes\": " + std::to_string(s.bytes) +
           ", \"fits\": " + (s.fit == tables.size() ? "true" : "false") + "}}\n";
    return out;
}

}  // namespace qm::engine
