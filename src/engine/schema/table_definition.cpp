/*
 * Builds the MySQL CREATE TABLE text for one Oracle table, along with the statements to run after
 * the rows are copied and notes on what is not carried. Constraints are worked through first,
 * because they decide which column becomes AUTO_INCREMENT and which columns lose NOT NULL; the
 * column entries are written from those decisions. Validated primary keys and checks go into the
 * table itself, while most unique keys and the constraints Oracle has not validated wait for the
 * rows. Without dictionary constraints the columns get only a name and a type.
 */
#include "engine/schema/table_definition.h"

#include <algorithm>
#include <optional>

#include "engine/schema/key_types.h"
#include "engine/schema/oracle_check.h"
#include "engine/schema/oracle_default.h"
#include "engine/sql_text.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

// Counts UTF-8 characters by skipping continuation bytes, since the comment limits are compared in
// characters and not in bytes.
size_t characters(const std::string& utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string quotedComment(const std::string& comment) {
    std::string quoted(1, '\'');
    quoted += mysqlLiteral(comment);
    quoted += '\'';
    return quoted;
}

// Matches the start of the type, so a width or attribute after the name, as in "bigint(20)", does
// not matter.
bool isIntegerType(const std::string& mysqlType) {
    const std::string t = text::toLowerAscii(text::trim(mysqlType));
    return t.starts_with("int") || t.starts_with("bigint");
}

// Both sides must agree: a NUMBER column that is given a varchar type in MySQL is Other and not
// Number, because its values no longer compare as numbers there.
CheckColumnKind checkKind(const SourceColumn& c, const std::string& mysqlType) {
    const std::string& oracle = c.facts.dataType;
    const std::string t = text::toLowerAscii(text::trim(mysqlType));
    const bool numeric =
        t.starts_with("int") || t.starts_with("bigint") || t.starts_with("decimal");
    if ((oracle == "NUMBER" || oracle == "INTEGER" || oracle == "FLOAT") && numeric)
        return CheckColumnKind::Number;
    if ((oracle == "VARCHAR2" || oracle == "NVARCHAR2") && t.starts_with("varchar"))
        return CheckColumnKind::Text;
    if ((oracle == "CHAR" || oracle == "NCHAR") && t.starts_with("varchar"))
        return CheckColumnKind::FixedText;
    if ((oracle == "DATE" || oracle.starts_with("TIMESTAMP")) && t.starts_with("datetime"))
        return CheckColumnKind::DateTime;
    return CheckColumnKind::Other;
}

// Oracle's own form of a NOT NULL constraint: "COL" IS NOT NULL.
bool isNotNullForm(const SourceConstraint& k, const std::vector<SourceColumn>& columns) {
    // The comparison is exact apart from outer blanks, so a condition written as "is not null" in
    // lower case is handled as an ordinary check. A column the dictionary calls nullable does not
    // match either.
    const std::string condition = text::trim(k.condition);
    for (const SourceColumn& c : columns) {
        if (!c.nullable && condition == oracleName(c.name) + " IS NOT NULL")
            return true;
    }
    return false;
}

const char* kindOf(const SourceConstraint& k) {
    switch (k.type) {
        case 'P':
            return "primary key";
        case 'U':
            return "unique key";
        case 'R':
            return "foreign key";
        default:
            return "check";
    }
}

// Works on one table and serves for one call of define(), which moves the result out. It keeps a
// reference to the shape, which must outlive it.
class Definer {
public:
    explicit Definer(const TableShape& shape) : shape_(shape) {}

    TableDefinition define() {
        std::vector<std::string> entries;
        const SourceConstraints* schema = shape_.constraints;
        // Both calls must come before the column entries: keys() may set autoIncrement_ and
        // unenforcedNotNulls() fills nullable_, and columnEntry() reads both.
        if (schema != nullptr) {
            keys(*schema);
            unenforcedNotNulls(*schema);
        }
        for (const SourceColumn& c : shape_.columns)
            entries.push_back(columnEntry(c));
        // Keys and checks follow the columns inside the same parentheses, so the separator loop
        // below treats them alike and leaves only the last entry without a comma.
        entries.insert(entries.end(), tableEntries_.begin(), tableEntries_.end());

        def_.lines = {"Create table " + mysqlName(shape_.mySqlName) + " ("};
        for (size_t i = 0; i < entries.size(); ++i)
            def_.lines.push_back(entries[i] + (i + 1 < entries.size() ? " , " : ""));
        def_.lines.push_back(")");
        // The comment and the character set are table options, so they have to follow the closing
        // parenthesis.
        if (schema != nullptr)
            tableComment(*schema);
        if (!shape_.charset.empty())
            def_.lines.push_back(" DEFAULT CHARSET=" + shape_.charset);
        return std::move(def_);
    }

private:
    const SourceColumn* column(const std::string& name) const {
        for (const SourceColumn& c : shape_.columns) {
            if (c.name == name)
                return &c;
        }
        return nullptr;
    }
    std::string typeOf(const SourceColumn& c) const { return columnType(c, shape_.typeOverrides); }
    // The MySQL names of Oracle columns of the table.
    std::vector<std::string> targetNames(const std::vector<std::string>& names) const {
        // A name without a column passes through unchanged, but keys() calls this only after
        // keyColumnsFailure() has found a column for each name.
        std::vector<std::string> out;
        for (const std::string& name : names) {
            const SourceColumn* c = column(name);
            out.push_back(c != nullptr ? c->targetName() : name);
        }
        return out;
    }
    void note(const std::string& line) { def_.notes.push_back(line); }
    void notCarried(const std::string& what, const std::string& why) {
        note("Not carried: " + what + " of table " + shape_.oracleName + ": " + why);
    }

    // Why the key's columns cannot make a MySQL key; "" when they can.
    std::string keyColumnsFailure(const SourceConstraint& k) const {
        if (k.columns.empty())
            return "the dictionary lists no columns of it";
        for (const std::string& name : k.columns) {
            const SourceColumn* c = column(name);
            // Tested before the plain missing column, so that a column left out of the copy is
            // reported as such and not as unknown.
            if (c == nullptr && shape_.leftOut.contains(name))
                return "its column " + name + " is left out of the copy";
            if (c == nullptr)
                return "it names no column of the table: " + name;
            // The type text from mysqlTypeText starts with a blank, which is why "is" has none
            // after it.
            if (!keyableType(typeOf(*c)))
                return "column " + name + " is" + typeOf(*c) +
                       " in MySQL, which keys such a column by a prefix only";
        }
        return {};
    }

    // Sorts the table's constraints into entries of the CREATE TABLE statement, statements for
    // after the rows, and notes. Along the way it tracks whether a key made with the table leads
    // with the identity column, which decides at the end whether that column can be
    // AUTO_INCREMENT.
    void keys(const SourceConstraints& schema) {
        const std::vector<SourceConstraint>& all = schema.of(shape_.oracleName);
        const auto identity = schema.identity.find(shape_.oracleName);
        const std::string identityColumn =
            identity == schema.identity.end() ? std::string() : identity->second.column;
        bool identityKeyed = false;
        for (const SourceConstraint& k : all) {
            // Skipping the NOT NULL form ahead of the disabled test also prevents a double note: a
            // disabled one is reported by unenforcedNotNulls().
            if (k.type == 'R' || (k.type == 'C' && isNotNullForm(k, shape_.columns)))
                continue;  // foreign keys come after the rows; NOT NULL is the column's
            const std::string what = std::string(kindOf(k)) + " " + k.name;
            if (!k.enabled) {
                notCarried(what, "it is disabled in Oracle");
                continue;
            }
            if (k.type == 'C') {
                check(k, what);
                continue;
            }
            if (const std::string failure = keyColumnsFailure(k); !failure.empty()) {
                notCarried(what, failure);
                continue;
            }
            deferrableNote(k, what);
            // Reached only by keys that are carried. The constraint's own name stands in when the
            // dictionary gives no index name.
            def_.keyIndexes.push_back(k.indexName.empty() ? k.name : k.indexName);
            // front() needs a non-empty list, which keyColumnsFailure() has already made sure of.
            const bool leadsIdentity =
                !identityColumn.empty() && k.columns.front() == identityColumn;
            if (k.type == 'P' && k.validated) {
                // Inserted at the front, so the primary key precedes unique keys and checks that
                // were met earlier in the list.
                tableEntries_.insert(tableEntries_.begin(),
                                     "PRIMARY KEY (" + mysqlNameList(targetNames(k.columns)) + ")");
                // Uses |= to keep a true value set by an earlier unique key. With unique key A_UQ
                // and primary key T_PK both on ID, A_UQ comes first by name and goes into the
                // table, and T_PK then joins it there; had the primary key come first, the unique
                // key would wait for the rows.
                identityKeyed |= leadsIdentity;
            } else if (k.type == 'P') {
                // Oracle has not vouched for the existing rows, so they may hold duplicates; as a
                // separate statement the key can fail without taking the table's creation with it.
                // MySQL names every primary key PRIMARY, whatever Oracle called it.
                def_.afterRows.push_back({what,
                                          "alter table " + mysqlName(shape_.mySqlName) +
                                              " add primary key (" +
                                              mysqlNameList(targetNames(k.columns)) + ")",
                                          "PRIMARY"});
            } else if (leadsIdentity && k.validated && !identityKeyed) {
                // AUTO_INCREMENT needs its key in the same statement.
                tableEntries_.push_back("UNIQUE KEY " + mysqlName(k.name) + " (" +
                                        mysqlNameList(targetNames(k.columns)) + ")");
                identityKeyed = true;
            } else {
                // Takes the remaining unique keys: those that do not lead with the identity
                // column, those not validated, and those that come after the identity column
                // already has its key.
                def_.afterRows.push_back({what,
                                          "alter table " + mysqlName(shape_.mySqlName) +
                                              " add constraint " + mysqlName(k.name) + " unique (" +
                                              mysqlNameList(targetNames(k.columns)) + ")",
                                          k.name});
            }
        }
        // Has to follow the loop, because any key in the list may still be the one that leads with
        // the identity column.
        if (!identityColumn.empty())
            identityOf(identity->second, identityKeyed);
    }

    // A NOT NULL that Oracle does not enforce on every row (disabled, or never validated)
    // would refuse rows MySQL is given: the column stays nullable.
    void unenforcedNotNulls(const SourceConstraints& schema) {
        for (const SourceConstraint& k : schema.of(shape_.oracleName)) {
            if (k.type != 'C' || (k.enabled && k.validated))
                continue;
            for (const SourceColumn& c : shape_.columns) {
                // Uses the same text comparison as isNotNullForm(), so a constraint that keys()
                // skipped as a NOT NULL is recognised here too.
                if (!c.nullable && text::trim(k.condition) == oracleName(c.name) + " IS NOT NULL") {
                    // From here on notNull() answers false for this column, which drops NOT NULL
                    // from its entry and also changes how a NULL default is treated.
                    nullable_.push_back(c.name);
                    notCarried("NOT NULL of column " + c.name,
                               k.enabled ? "Oracle has not validated it on the rows"
                                         : "it is disabled in Oracle");
                }
            }
        }
    }

    // The answer is used twice in columnEntry(): for the NOT NULL words and as an argument of
    // mysqlDefault(), which writes DEFAULT NULL for a nullable column and nothing for one that is
    // not.
    bool notNull(const SourceColumn& c) const {
        return !c.nullable &&
               std::find(nullable_.begin(), nullable_.end(), c.name) == nullable_.end();
    }

    // Called only once a constraint is certain to be carried, so a refused one gets its "Not
    // carried" line and no remark on timing.
    void deferrableNote(const SourceConstraint& k, const std::string& what) {
        if (k.deferrable) {
            note("Note: " + what + " of table " + shape_.oracleName +
                 " is deferrable in Oracle; MySQL checks it at once");
        }
    }

    // Hands the condition to mysqlCheck(), which asks the callback for each column it needs. The
    // callback answers with the MySQL name and kind, and as a side effect remembers a column that
    // a foreign key's action changes.
    void check(const SourceConstraint& k, const std::string& what) {
        std::string actionColumn;  // a column the check names that a key's action changes
        const CheckClause clause = mysqlCheck(
            k.condition,
            [&](const std::string& name) -> std::optional<CheckColumn> {
                const SourceColumn* c = column(name);
                // Having no answer tells mysqlCheck() that the name is not a column of this table.
                if (c == nullptr)
                    return std::nullopt;
                const std::vector<std::string>& actions = shape_.referentialActionColumns;
                if (std::find(actions.begin(), actions.end(), c->name) != actions.end())
                    actionColumn = c->name;
                return CheckColumn{c->targetName(), checkKind(*c, typeOf(*c))};
            },
            shape_.exactText);
        // The translation's own reason is reported first; the column noted by the callback matters
        // only for a condition that could be translated.
        if (!clause.carried) {
            notCarried(what, clause.text);
            return;
        }
        if (!actionColumn.empty()) {
            notCarried(what, "the server refuses a check on column " + actionColumn +
                                 ", which a foreign key with ON DELETE CASCADE or SET NULL "
                                 "changes");
            return;
        }
        deferrableNote(k, what);
        const std::string body = "CONSTRAINT " + mysqlName(k.name) + " CHECK (" + clause.text + ")";
        // Rows already in Oracle may break a check that was never validated, so such a check is
        // added by its own statement after the copy instead of refusing rows during it.
        if (k.validated) {
            tableEntries_.push_back(body);
        } else {
            def_.afterRows.push_back(
                {what, "alter table " + mysqlName(shape_.mySqlName) + " add " + body, k.name});
        }
    }

    // Decides whether the identity column becomes AUTO_INCREMENT, and notes the reason when it
    // does not. Only the last step sets autoIncrement_, so after an early return the column is
    // written as an ordinary one.
    void identityOf(const IdentityColumn& identity, bool keyed) {
        const SourceColumn* c = column(identity.column);
        const std::string what = "identity of column " + identity.column;
        // An identity column that is not among the table's columns is passed over without a note.
        if (c == nullptr)
            return;
        // An identity column typed decimal(38,0), for instance, stops here: it keeps its type and
        // its values but generates no new ones.
        if (!isIntegerType(typeOf(*c))) {
            notCarried(what, "its MySQL type" + typeOf(*c) +
                                 " cannot be AUTO_INCREMENT, only an integer type can");
            return;
        }
        if (!keyed) {
            notCarried(what,
                       "MySQL allows AUTO_INCREMENT only on the first column of a key "
                       "made with the table, and no such key of this table leads with it");
            return;
        }
        autoIncrement_ = c->name;
        if (identity.always) {
            note("Note: identity column " + c->name + " of table " + shape_.oracleName +
                 " is GENERATED ALWAYS in Oracle; MySQL has no such form, and its "
                 "AUTO_INCREMENT column also takes given values");
        }
    }

    // Writes one column in the order name, type, NOT NULL, then AUTO_INCREMENT or DEFAULT, then
    // COMMENT. Parts that cannot be carried become notes and leave the rest of the entry intact.
    std::string columnEntry(const SourceColumn& c) {
        const std::string type = typeOf(c);
        std::string entry = mysqlName(c.targetName()) + type;
        const SourceConstraints* schema = shape_.constraints;
        if (schema == nullptr)
            return entry;
        if (notNull(c))
            entry += " NOT NULL";
        // AUTO_INCREMENT and DEFAULT exclude each other, as MySQL accepts no default on such a
        // column. While autoIncrement_ is empty no named column matches.
        if (c.name == autoIncrement_) {
            entry += " AUTO_INCREMENT";
        } else if (const std::string why = defaultReadsOtherwise(c); !why.empty()) {
            notCarried("default of column " + c.name, why);
        } else if (!isIdentity(c)) {
            // A result of kind None, as for a column without a default, adds neither text nor
            // note.
            const DefaultClause d = mysqlDefault(c.dataDefault, type, notNull(c));
            if (d.kind == DefaultClause::Kind::Carried)
                entry += " DEFAULT " + d.text;
            else if (d.kind == DefaultClause::Kind::NotCarried)
                notCarried("default of column " + c.name, d.text);
        }
        const auto table = schema->columnComments.find(shape_.oracleName);
        if (table != schema->columnComments.end()) {
            const auto comment = table->second.find(c.name);
            if (comment != table->second.end() && !comment->second.empty()) {
                // A comment over the limit is left out whole and noted, not cut short.
                const size_t n = characters(comment->second);
                if (n > kMostColumnCommentChars)
                    notCarried("comment of column " + c.name, tooLong(n, kMostColumnCommentChars));
                else
                    entry += " COMMENT " + quotedComment(comment->second);
            }
        }
        return entry;
    }

    // Why the column's default would give another value in MySQL than in Oracle, though its
    // text reads the same: a CHAR that Oracle pads with blanks, or a value that the type
    // table turns into text of another type. "" when it would not, or there is none.
    static std::string defaultReadsOtherwise(const SourceColumn& c) {
        const std::string value = text::trim(c.dataDefault);
        // An absent or NULL default is not subject to padding or conversion, so the column's type
        // does not matter.
        if (value.empty() || text::iequals(value, "NULL"))
            return {};
        const std::string& type = c.facts.dataType;
        if (type == "CHAR" || type == "NCHAR") {
            // A literal as long as the column needs no padding.
            const bool literal = value.size() >= 2 && value.front() == '\'' &&
                                 value.back() == '\'' && value.find('\'', 1) == value.size() - 1;
            // For CHAR(3), 'ABC' has 5 characters with its quotes, and 5 - 2 = 3 equals the
            // length, so it is kept; 'AB' gives 2 and is refused. An NCHAR length is halved first,
            // so 6 stands for 3 characters. A literal with a doubled quote inside fails the test
            // above and is refused even if it would fit. For CHAR a missing length becomes -1,
            // which no count equals.
            const long long length = c.facts.length.value_or(-1);
            if (literal && static_cast<long long>(characters(value) - 2) ==
                               (type == "NCHAR" ? length / 2 : length))
                return {};
            return "Oracle pads it with blanks to the column's length, which MySQL does not";
        }
        // Columns of these types hold a text form of the value in MySQL, so the Oracle literal,
        // though it may look valid, would not match the form of the copied rows.
        if (type.starts_with("BINARY_") || type.starts_with("INTERVAL") || type == "LONG RAW")
            return "the column is copied as text of its value, which the default is not";
        return {};
    }

    // Keeps columnEntry() from translating the default of an identity column that did not become
    // AUTO_INCREMENT; identityOf() has already noted why. It reads shape_.constraints without a
    // null test, so it may be called only when that is set.
    bool isIdentity(const SourceColumn& c) const {
        const auto it = shape_.constraints->identity.find(shape_.oracleName);
        return it != shape_.constraints->identity.end() && it->second.column == c.name;
    }

    static std::string tooLong(size_t n, size_t most) {
        return std::to_string(n) + " characters, and MySQL keeps at most " + std::to_string(most);
    }

    // Adds a line to the finished statement, so define() calls it after the closing parenthesis.
    // An empty comment is treated like none.
    void tableComment(const SourceConstraints& schema) {
        const auto it = schema.tableComments.find(shape_.oracleName);
        if (it == schema.tableComments.end() || it->second.empty())
            return;
        const size_t n = characters(it->second);
        if (n > kMostTableCommentChars)
            notCarried("comment", tooLong(n, kMostTableCommentChars));
        else
            def_.lines.push_back(" COMMENT=" + quotedComment(it->second));
    }

    // Held by reference and not copied, so the caller's shape must stay alive while define() runs.
    const TableShape& shape_;
    TableDefinition def_;
    std::vector<std::string> tableEntries_;  // keys and checks, after the columns
    // The Oracle name, not the MySQL one, of the column that becomes AUTO_INCREMENT; empty when
    // there is none.
    std::string autoIncrement_;
    std::vector<std::string> nullable_;  // NOT NULL in the dictionary, not on the rows
};

}  // namespace

// An override for the Oracle column name wins, then the type chosen for the column, then the one
// derived from its Oracle facts. The definition, key, check and default code all take the type
// from here, so they agree on it.
std::string columnType(const SourceColumn& column,
                       const std::map<std::string, std::string>& overrides) {
    const auto it = overrides.find(column.name);
    if (it != overrides.end())
        return it->second;
    return column.chosenType.empty() ? mysqlTypeText(column.facts) : column.chosenType;
}

// Each call gets a fresh Definer, so no notes or key decisions pass from one table to the next.
TableDefinition defineTable(const TableShape& shape) {
    return Definer(shape).define();
}

}  // namespace qm::engine
