#include "engine/schema/oracle_check.h"

#include <array>
#include <utility>
#include <vector>

#include "engine/schema/oracle_literal.h"
#include "engine/sql_text.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

// Why the condition is not carried; thrown from anywhere in the reading, caught once.
struct Refusal {
    std::string reason;
};
[[noreturn]] void refuse(std::string reason) {
    throw Refusal{std::move(reason)};
}

constexpr int kMaxDepth = 200;
// More digits than Oracle keeps in a NUMBER, or a fraction longer than MySQL's DECIMAL
// takes: a literal beyond these is rounded by one of them.
constexpr size_t kMaxDigits = 38;
constexpr size_t kMaxFractionDigits = 30;

// --- the words of the condition ---------------------------------------------

enum class Tok { End, Name, QuotedName, Number, String, Symbol };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // a name as written, a symbol, a number's digits, a literal's value
    size_t at = 0;     // where it starts in the condition
};

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isNameChar(char c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '$' || c == '#';
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::vector<Token> tokens(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0;
    const auto next = [&](size_t k) { return i + k < s.size() ? s[i + k] : '\0'; };
    while (i < s.size()) {
        const char c = s[i];
        if (isSpace(c)) {
            ++i;
            continue;
        }
        if ((c == '-' && next(1) == '-') || (c == '/' && next(1) == '*'))
            refuse("it holds a comment");
        Token t{Tok::End, {}, i};
        if (isLetter(c)) {
            size_t j = i + 1;
            while (j < s.size() && isNameChar(s[j]))
                ++j;
            t = {Tok::Name, std::string(s.substr(i, j - i)), i};
            // N'...', Q'[...]' and the like: literals of another kind.
            if (j < s.size() && s[j] == '\'')
                refuse("it uses a text literal of another kind (" + t.text + "'...')");
            i = j;
        } else if (c == '"') {
            size_t j = i + 1;
            std::string name;
            while (true) {
                if (j >= s.size())
                    refuse("it has a double quote that is not closed");
                if (s[j] == '"') {
                    if (j + 1 < s.size() && s[j + 1] == '"') {
                        name += '"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += s[j++];
            }
            if (name.empty())
                refuse("it has an empty quoted name");
            t = {Tok::QuotedName, std::move(name), i};
            i = j + 1;
        } else if (c == '\'') {
            const std::optional<OracleString> literal = readString(s.substr(i));
            if (!literal)
                refuse("it has a quote that is not closed");
            t = {Tok::String, literal->value, i};
            i += literal->length;
        } else if (isDigit(c) || (c == '.' && isDigit(next(1)))) {
            const size_t length = numberLength(s.substr(i));
            const std::string_view rest = s.substr(i + length);
            if (numberGoesOn(rest)) {
                size_t j = i + length;
                while (j < s.size() && (isNameChar(s[j]) || s[j] == '.' || s[j] == '+' ||
                                        (s[j] == '-' && (s[j - 1] == 'e' || s[j - 1] == 'E'))))
                    ++j;
                const std::string shown = shownText(s.substr(i, j - i));
                if (rest.front() == 'e' || rest.front() == 'E')
                    refuse("it writes a number with an exponent (" + shown + ")");
                refuse("it writes a number in a form not carried (" + shown + ")");
            }
            t = {Tok::Number, std::string(s.substr(i, length)), i};
            i += length;
        } else {
            static constexpr std::array<std::string_view, 6> kPairs = {
                "<>", "!=", "^=", "<=", ">=", "||"};
            static constexpr std::string_view kSingles = "=<>(),+-*/";
            const std::string_view two = s.substr(i, 2);
            bool pair = false;
            for (std::string_view p : kPairs)
                pair = pair || two == p;
            if (pair) {
                t = {Tok::Symbol, std::string(two), i};
                i += 2;
            } else if (kSingles.find(c) != std::string_view::npos) {
                t = {Tok::Symbol, std::string(1, c), i};
                ++i;
            } else {
                refuse("it has text outside the conditions carried at: " + shownText(s.substr(i)));
            }
        }
        out.push_back(std::move(t));
    }
    return out;
}

// --- what the parts of a condition are ----------------------------------------

using Kind = CheckColumnKind;

struct Operand {
    enum class Sort { Column, Number, Text };
    Sort sort = Sort::Number;
    Kind kind = Kind::Other;  // columns only
    std::string name;         // columns: the MySQL name
    std::string shown;        // as the condition names it, for the reasons
    OracleNumber number;
    std::string value;  // text literals

    bool isColumn() const { return sort == Sort::Column; }
    bool isColumn(Kind k) const { return isColumn() && kind == k; }
    bool isNumber() const { return sort == Sort::Number || isColumn(Kind::Number); }
    bool isDate() const { return isColumn(Kind::DateTime); }
    bool isText() const {
        return sort == Sort::Text || isColumn(Kind::Text) || isColumn(Kind::FixedText);
    }
};

std::string described(const Operand& o) {
    if (o.isNumber())
        return "a number";
    if (o.isDate())
        return "a date";
    return "text";
}

std::string textLiteral(std::string_view value) {
    // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about "'" + text.
    std::string out = "'";
    out += mysqlLiteral(value);
    out += '\'';
    return out;
}
std::string binary(const Operand& column) {
    return "cast(" + mysqlName(column.name) + " as binary)";
}
std::string unpadded(const Operand& column) {
    return "trim(trailing ' ' from " + binary(column) + ")";
}
std::string plain(const Operand& o) {
    return o.isColumn() ? mysqlName(o.name) : o.number.mysqlText();
}

bool isEquality(std::string_view op) {
    return op == "=" || op == "<>";
}
bool isComparison(const Token& t) {
    static constexpr std::array<std::string_view, 8> kOps = {
        "=", "<>", "!=", "^=", "<", ">", "<=", ">="};
    if (t.kind != Tok::Symbol)
        return false;
    for (std::string_view op : kOps) {
        if (t.text == op)
            return true;
    }
    return false;
}
bool isArithmetic(const Token& t) {
    return t.kind == Tok::Symbol &&
           (t.text == "+" || t.text == "-" || t.text == "*" || t.text == "/" || t.text == "||");
}

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words) {
        if (word == w)
            return true;
    }
    return false;
}

// Words of the grammar, never a column when unquoted.
bool isKeyword(std::string_view upper) {
    return isOneOf(upper, {"AND", "OR", "NOT", "IN", "BETWEEN", "IS", "NULL", "LIKE", "ESCAPE"});
}
// Words that Oracle reads as something other than a column even where a column could be.
bool isReserved(std::string_view upper) {
    return isOneOf(upper, {"CASE",
                           "WHEN",
                           "THEN",
                           "ELSE",
                           "END",
                           "EXISTS",
                           "ANY",
                           "SOME",
                           "ALL",
                           "SELECT",
                           "FROM",
                           "PRIOR",
                           "TRUE",
                           "FALSE",
                           "SYSDATE",
                           "SYSTIMESTAMP",
                           "CURRENT_DATE",
                           "CURRENT_TIMESTAMP",
                           "LOCALTIMESTAMP",
                           "USER",
                           "UID",
                           "ROWNUM",
                           "ROWID",
                           "LEVEL",
                           "SESSIONTIMEZONE",
                           "DBTIMEZONE"});
}

// The SQL of both sides of a comparison, once it is one MySQL reads as Oracle does.
struct Sides {
    std::string left;
    std::string right;
};

// A condition's SQL, or an operand that a comparison may still follow ("(a) = 1").
struct Piece {
    std::optional<Operand> operand;
    std::string sql;
};

using Lookup = std::function<std::optional<CheckColumn>(const std::string&)>;

class Reader {
public:
    Reader(std::string_view source, const Lookup& column, bool exactText)
        : source_(source), tokens_(tokens(source)), column_(column), exactText_(exactText) {}

    std::string condition() {
        if (tokens_.empty())
            refuse("the condition is empty");
        const Piece whole = orList();
        if (peek().kind != Tok::End) {
            if (symbol(")"))
                refuse("it closes a parenthesis it did not open");
            unexpected();
        }
        return conditionOf(whole);
    }

private:
    // One more level of parentheses or NOT, while it lasts.
    class Nesting {
    public:
        explicit Nesting(int& depth) : depth_(depth) {
            if (++depth_ > kMaxDepth)
                refuse("it nests more than " + std::to_string(kMaxDepth) + " levels deep");
        }
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        int& depth_;
    };

    const Token& peek(size_t ahead = 0) const {
        static const Token kEnd;
        return at_ + ahead < tokens_.size() ? tokens_[at_ + ahead] : kEnd;
    }
    void advance() { ++at_; }
    bool keyword(std::string_view word, size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Name && text::iequals(t.text, word);
    }
    bool symbol(std::string_view s, size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Symbol && t.text == s;
    }

    [[noreturn]] void unexpected() const {
        if (peek().kind == Tok::End)
            refuse("it ends where more was expected");
        refuse("it has unexpected text at: " + shownText(source_.substr(peek().at)));
    }
    void expect(std::string_view s) {
        if (symbol(s)) {
            advance();
            return;
        }
        if (s == ")" && peek().kind == Tok::End)
            refuse("it has a parenthesis that is not closed");
        unexpected();
    }
    void noArithmetic() const {
        if (isArithmetic(peek()))
            refuse("it uses the operator " + peek().text);
    }

    static std::string conditionOf(const Piece& p) {
        if (p.operand)
            refuse("it has a value where a condition belongs: " + p.operand->shown);
        return p.sql;
    }

    Piece orList() { return list("OR", &Reader::andList); }
    Piece andList() { return list("AND", &Reader::negation); }

    Piece list(std::string_view word, Piece (Reader::*part)()) {
        Piece first = (this->*part)();
        if (!keyword(word))
            return first;
        std::vector<std::string> parts = {conditionOf(first)};
        while (keyword(word)) {
            advance();
            parts.push_back(conditionOf((this->*part)()));
        }
        std::string separator = " ";
        separator += text::toLowerAscii(word);
        separator += ' ';
        std::string sql = "(";
        sql += text::join(parts, separator);
        sql += ')';
        return {std::nullopt, std::move(sql)};
    }

    Piece negation() {
        if (!keyword("NOT"))
            return primary();
        Nesting nesting(depth_);
        advance();
        return {std::nullopt, "(not " + conditionOf(negation()) + ")"};
    }

    Piece primary() {
        if (!symbol("("))
            return predicate(operand());
        Nesting nesting(depth_);
        advance();
        Piece inner = orList();
        expect(")");
        if (inner.operand)
            return predicate(std::move(*inner.operand));
        if (isComparison(peek()) || keyword("IN") || keyword("BETWEEN") || keyword("LIKE") ||
            keyword("IS") || keyword("NOT"))
            refuse("it compares the truth of a condition");
        noArithmetic();
        return inner;
    }

    Operand operand() {
        Operand o = bareOperand();
        noArithmetic();
        return o;
    }

    Operand bareOperand() {
        const Token& t = peek();
        switch (t.kind) {
            case Tok::End:
                refuse("it ends where a value belongs");
            case Tok::Symbol:
                if (t.text == "(") {
                    Nesting nesting(depth_);
                    advance();
                    Operand o = operand();
                    expect(")");
                    return o;
                }
                if ((t.text == "-" || t.text == "+") && peek(1).kind == Tok::Number) {
                    const bool negative = t.text == "-";
                    advance();
                    return number(negative);
                }
                if (isArithmetic(t))
                    refuse("it uses the operator " + t.text);
                unexpected();
            case Tok::Number:
                return number(false);
            case Tok::String: {
                Operand o;
                o.sort = Operand::Sort::Text;
                o.value = t.text;
                o.shown = "'" + shownText(t.text) + "'";
                advance();
                return o;
            }
            case Tok::Name:
                return name();
            case Tok::QuotedName:
                return columnNamed(t.text);
        }
        unexpected();
    }

    Operand number(bool negative) {
        const std::string& digits = peek().text;
        Operand o;
        o.sort = Operand::Sort::Number;
        o.number = readNumber(digits, negative);
        o.shown = (negative ? "-" : "") + digits;
        const size_t fraction = o.number.significantFraction().size();
        if (o.number.whole.size() + fraction > kMaxDigits || fraction > kMaxFractionDigits)
            refuse("it writes a number with more digits than are kept exactly (" +
                   shownText(o.shown) + ")");
        advance();
        return o;
    }

    Operand name() {
        const std::string upper = text::toUpperAscii(peek().text);
        if (isReserved(upper))
            refuse("it uses " + upper);
        if (symbol("(", 1))
            refuse("it calls a function (" + upper + ")");
        if ((upper == "DATE" || upper == "TIMESTAMP") && peek(1).kind == Tok::String)
            refuse("it uses a date literal");
        if (upper == "INTERVAL")
            refuse("it uses an interval literal");
        if (upper == "NULL")
            refuse("it uses NULL outside IS [NOT] NULL");
        if (isKeyword(upper))
            unexpected();
        return columnNamed(upper);
    }

    Operand columnNamed(const std::string& oracleName) {
        if (symbol("(", 1))
            refuse("it calls a function (" + oracleName + ")");
        const std::optional<CheckColumn> c = column_(oracleName);
        if (!c)
            refuse("it names no column of the table: " + oracleName);
        Operand o;
        o.sort = Operand::Sort::Column;
        o.kind = c->kind;
        o.name = c->name;
        o.shown = oracleName;
        advance();
        return o;
    }

    Piece predicate(Operand left) {
        noArithmetic();
        if (isComparison(peek())) {
            std::string op = peek().text;
            if (op == "!=" || op == "^=")
                op = "<>";
            advance();
            const Operand right = operand();
            const Sides s = sides(op, left, right);
            return {std::nullopt, "(" + s.left + " " + op + " " + s.right + ")"};
        }
        const bool negated =
            keyword("NOT") && (keyword("IN", 1) || keyword("BETWEEN", 1) || keyword("LIKE", 1));
        if (negated)
            advance();
        if (keyword("IN"))
            return {std::nullopt, inList(left, negated)};
        if (keyword("BETWEEN"))
            return {std::nullopt, between(left, negated)};
        if (keyword("LIKE"))
            return {std::nullopt, like(left, negated)};
        if (keyword("IS"))
            return {std::nullopt, nullTest(left)};
        return {std::move(left), {}};
    }

    std::string inList(const Operand& left, bool negated) {
        advance();
        expect("(");
        if (symbol(")"))
            refuse("it has an empty IN list");
        std::string leftSql;
        std::vector<std::string> items;
        while (true) {
            const Operand item = operand();
            if (item.isColumn())
                refuse("its IN list names a column (" + item.shown + "), not only literals");
            Sides s = sides("=", left, item);
            leftSql = std::move(s.left);
            items.push_back(std::move(s.right));
            if (!symbol(","))
                break;
            advance();
        }
        expect(")");
        return "(" + leftSql + (negated ? " not in (" : " in (") + text::join(items, ", ") + "))";
    }

    std::string between(const Operand& left, bool negated) {
        advance();
        const Operand low = operand();
        if (!keyword("AND"))
            unexpected();
        advance();
        const Operand high = operand();
        const Sides from = sides(">=", left, low);
        const Sides to = sides("<=", left, high);
        const std::string sql =
            "((" + from.left + " >= " + from.right + ") and (" + to.left + " <= " + to.right + "))";
        return negated ? "(not " + sql + ")" : sql;
    }

    std::string like(const Operand& left, bool negated) {
        advance();
        const Operand pattern = operand();
        if (keyword("ESCAPE"))
            refuse("it uses LIKE with ESCAPE");
        if (!left.isColumn(Kind::Text) && !left.isColumn(Kind::FixedText))
            refuse("it uses LIKE on " +
                   (left.isColumn(Kind::Other) ? left.shown : described(left)) +
                   ", not on a text column");
        if (pattern.sort != Operand::Sort::Text)
            refuse("it uses LIKE with a pattern that is not a text literal");
        exactTextNeeded();
        const std::string& p = pattern.value;
        if (p.empty())
            refuse("it uses LIKE with '', which is NULL to Oracle");
        if (!isAscii(p))
            refuse("it uses LIKE with a pattern that is not ASCII");
        if (p.find('\\') != std::string::npos)
            refuse("its LIKE pattern holds a backslash, an escape to MySQL");
        if (p.find('_') != std::string::npos)
            refuse(
                "its LIKE pattern holds _, which MySQL would match with a byte, not a character");
        if (left.isColumn(Kind::FixedText)) {
            // Oracle's CHAR values always carry their padding, values written in MySQL
            // later need not: only a pattern that any trailing blanks match either way.
            const size_t core = p.find_last_not_of('%');
            if (core + 1 == p.size() || (core != std::string::npos && p[core] == ' '))
                refuse("its LIKE pattern on a CHAR column depends on the blank padding");
        }
        return "(" + binary(left) + (negated ? " not like " : " like ") + textLiteral(p) + ")";
    }

    std::string nullTest(const Operand& left) {
        advance();
        const bool negated = keyword("NOT");
        if (negated)
            advance();
        if (!keyword("NULL")) {
            if (peek().kind == Tok::Name)
                refuse("it uses IS " + std::string(negated ? "NOT " : "") +
                       text::toUpperAscii(peek().text));
            unexpected();
        }
        advance();
        if (!left.isColumn())
            refuse("it tests a literal for NULL");
        return "(" + mysqlName(left.name) + (negated ? " is not null)" : " is null)");
    }

    void exactTextNeeded() const {
        if (!exactText_)
            refuse(
                "it compares text, which the table's character set cannot compare byte for byte");
    }

    Sides sides(std::string_view op, const Operand& l, const Operand& r) const {
        for (const Operand* o : {&l, &r}) {
            if (o->isColumn(Kind::Other))
                refuse("it compares " + o->shown + ", a column a check may only test for NULL");
        }
        if (l.isNumber() && r.isNumber())
            return {plain(l), plain(r)};
        if (l.isDate() && r.isDate())
            return {plain(l), plain(r)};
        if ((l.isDate() && !r.isColumn()) || (r.isDate() && !l.isColumn()))
            refuse("it compares a date with a literal");
        if (!l.isText() || !r.isText())
            refuse("it compares " + described(l) + " with " + described(r));
        exactTextNeeded();
        if (!l.isColumn() && !r.isColumn())
            refuse("it compares two text literals");
        if (l.isColumn() && r.isColumn()) {
            if (l.isColumn(Kind::FixedText) || r.isColumn(Kind::FixedText))
                refuse("it compares a CHAR column with another column");
            if (!isEquality(op))
                refuse("it orders two text columns, which the two character sets may order apart");
            return {binary(l), binary(r)};
        }
        const bool columnLeft = l.isColumn();
        const Operand& column = columnLeft ? l : r;
        std::string value = columnLeft ? r.value : l.value;
        if (value.empty())
            refuse("it compares with '', which is NULL to Oracle");
        if (!isAscii(value))
            refuse("it compares text with a literal that is not ASCII");
        std::string columnSql;
        if (column.isColumn(Kind::FixedText)) {
            if (!isEquality(op))
                refuse("it orders a CHAR column, which Oracle compares blank-padded");
            const size_t end = value.find_last_not_of(' ');
            if (end == std::string::npos)
                refuse("it compares a CHAR column with a literal of blanks only");
            value.erase(end + 1);
            columnSql = unpadded(column);
        } else {
            columnSql = binary(column);
        }
        if (columnLeft)
            return {std::move(columnSql), textLiteral(value)};
        return {textLiteral(value), std::move(columnSql)};
    }

    std::string_view source_;
    std::vector<Token> tokens_;
    const Lookup& column_;
    bool exactText_;
    size_t at_ = 0;
    int depth_ = 0;
};

}  // namespace

CheckClause mysqlCheck(std::string_view condition, const Lookup& column, bool exactText) {
    try {
        Reader reader(condition, column, exactText);
        return {true, reader.condition()};
    } catch (const Refusal& r) {
        return {false, r.reason};
    }
}

}  // namespace qm::engine
