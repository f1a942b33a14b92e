/*
 * Checks a column type given as free text against a table of MySQL types and writes it out again
 * in one fixed form. The entry point at the end refuses blank text and hands the rest to a parser,
 * which reads tokens left to right: the type name, then an optional size, then attributes up to
 * the end of the text. The name selects a row of the table, and that row decides which sizes and
 * attributes are accepted after it. The result is built from the row's own name, reprinted numbers
 * and lower-cased words, so the input's spacing and letter case do not reach it. The first problem
 * throws an Error that quotes the input, and no partial result is returned.
 */
#include "engine/schema/mysql_column_type.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

// How much of the user's text a message quotes: all of it, or one of its parts.
constexpr size_t kShownInput = 60;
constexpr size_t kShownPart = 30;
constexpr size_t kLongestName = 64;  // of a character set or collation

// `s` fit to be quoted in a message: at most `most` bytes, control characters and bytes
// outside ASCII as \xNN.
std::string shown(std::string_view s, size_t most) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // The limit counts input bytes, not printed characters, so an escaped byte takes four
    // characters of the message but one of `most`. A cut inside a multi-byte character does no
    // harm, as its bytes are escaped one by one.
    for (size_t i = 0; i < s.size() && i < most; ++i) {
        // Where char is signed, a byte from 0x80 up would be negative and `c >> 4` would index
        // before kHex. As unsigned, 0xc3 gives "\xc3".
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c >= 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (s.size() > most)
        out += "...";
    return out;
}

std::string quotedPart(std::string_view s) {
    return "'" + shown(s, kShownPart) + "'";
}

// The one family of attributes a type accepts: Numeric for signed, unsigned and zerofill,
// Character for character set and collate. None refuses them all.
enum class Attributes { None, Numeric, Character };
enum class SizeForm { None, One, OneOrTwo, Two };  // (M), (M) or (M,D), (M,D)

// Both ends are allowed values.
struct Range {
    uint64_t min = 0;
    uint64_t max = 0;
};

// One row of the type table. Which range applies depends on how many numbers the text has: `alone`
// for one, `first` and `second` for two. So float(60) is refused by 0 to 53, while float(60,4)
// passes with 60 within 1 to 255.
struct TypeRule {
    std::string_view name;
    Attributes attributes;
    SizeForm form;
    bool sizeRequired;
    Range alone;            // the number of a one-number size
    Range first;            // M of (M,D)
    Range second;           // D of (M,D)
    std::string_view what;  // what the one number, or M, is
};

// Also the point where number() stops adding digits and marks a number too large, so a range with
// a higher maximum would still refuse everything above this value.
constexpr uint64_t kLargestSize = 4294967295;  // TEXT(M), BLOB(M)

// Fills the ranges a row's form never reaches: size() fails on the form before it would check a
// number against one of these.
constexpr Range kNo{};
constexpr Range kWidth{1, 255};
constexpr Range kDecimalDigits{1, 65};
constexpr Range kFloatDigits{1, 255};
constexpr Range kScale{0, 30};
constexpr Range kFraction{0, 6};
// Starts at 0 where kVar starts at 1: char(0) is accepted and varchar(0) is not.
constexpr Range kShort{0, 255};
constexpr Range kVar{1, 65535};
constexpr Range kLob{1, kLargestSize};

using A = Attributes;
using F = SizeForm;

// Names must be in lower case, because findType() compares exactly with a lower-cased word.
// Synonyms have rows of their own and keep their spelling, so "INTEGER" comes out as "integer",
// not "int". A row whose form takes a size needs a `what`, as check() puts it in its message.
constexpr TypeRule kTypes[] = {
    {"tinyint", A::Numeric, F::One, false, kWidth, kNo, kNo, "display width"},
    {"smallint", A::Numeric, F::One, false, kWidth, kNo, kNo, "display width"},
    {"mediumint", A::Numeric, F::One, false, kWidth, kNo, kNo, "display width"},
    {"int", A::Numeric, F::One, false, kWidth, kNo, kNo, "display width"},
    {"integer", A::Numeric, F::One, false, kWidth, kNo, kNo, "display width"},
    {"bigint", A::Numeric, F::One, false, kWidth, kNo, kNo, "display width"},
    {"decimal", A::Numeric, F::OneOrTwo, false, kDecimalDigits, kDecimalDigits, kScale,
     "precision"},
    {"numeric", A::Numeric, F::OneOrTwo, false, kDecimalDigits, kDecimalDigits, kScale,
     "precision"},
    {"dec", A::Numeric, F::OneOrTwo, false, kDecimalDigits, kDecimalDigits, kScale, "precision"},
    {"fixed", A::Numeric, F::OneOrTwo, false, kDecimalDigits, kDecimalDigits, kScale, "precision"},
    // FLOAT(p) gives a single (p <= 24) or a double precision column.
    {"float", A::Numeric, F::OneOrTwo, false, {0, 53}, kFloatDigits, kScale, "precision"},
    {"double", A::Numeric, F::Two, false, kNo, kFloatDigits, kScale, "precision"},
    {"double precision", A::Numeric, F::Two, false, kNo, kFloatDigits, kScale, "precision"},
    {"real", A::Numeric, F::Two, false, kNo, kFloatDigits, kScale, "precision"},
    {"bit", A::None, F::One, false, {1, 64}, kNo, kNo, "number of bits"},
    {"bool", A::None, F::None, false, kNo, kNo, kNo, ""},
    {"boolean", A::None, F::None, false, kNo, kNo, kNo, ""},
    {"date", A::None, F::None, false, kNo, kNo, kNo, ""},
    {"time", A::None, F::One, false, kFraction, kNo, kNo, "fractional-second digits"},
    {"datetime", A::None, F::One, false, kFraction, kNo, kNo, "fractional-second digits"},
    {"timestamp", A::None, F::One, false, kFraction, kNo, kNo, "fractional-second digits"},
    {"year", A::None, F::One, false, {4, 4}, kNo, kNo, "display width"},
    {"char", A::Character, F::One, false, kShort, kNo, kNo, "length"},
    {"varchar", A::Character, F::One, true, kVar, kNo, kNo, "length"},
    {"binary", A::None, F::One, false, kShort, kNo, kNo, "length"},
    {"varbinary", A::None, F::One, true, kVar, kNo, kNo, "length"},
    {"tinytext", A::Character, F::None, false, kNo, kNo, kNo, ""},
    {"text", A::Character, F::One, false, kLob, kNo, kNo, "length"},
    {"mediumtext", A::Character, F::None, false, kNo, kNo, kNo, ""},
    {"longtext", A::Character, F::None, false, kNo, kNo, kNo, ""},
    {"tinyblob", A::None, F::None, false, kNo, kNo, kNo, ""},
    {"blob", A::None, F::One, false, kLob, kNo, kNo, "length"},
    {"mediumblob", A::None, F::None, false, kNo, kNo, kNo, ""},
    {"longblob", A::None, F::None, false, kNo, kNo, kNo, ""},
    {"json", A::None, F::None, false, kNo, kNo, kNo, ""},
};

// The pointer leads into the constant table, so it stays valid; null means the name has no row.
const TypeRule* findType(std::string_view name) {
    const auto* it = std::find_if(std::begin(kTypes), std::end(kTypes),
                                  [&](const TypeRule& r) { return r.name == name; });
    return it == std::end(kTypes) ? nullptr : it;
}

// A default Token is the End token with empty text. The text is a view into the input, not a copy.
// Digits count as word characters, so "20" and "20abc" are both one Word, and number() tells them
// apart.
struct Token {
    enum class Kind { End, Word, Open, Close, Comma, Other };
    Kind kind = Kind::End;
    std::string_view text;  // Word: [A-Za-z0-9_]+; Other: the one character
};

bool wordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Only these two separate tokens. A line break is not skipped and fails in lex() as a control
// character.
bool blank(char c) {
    return c == ' ' || c == '\t';
}

// Good for one parse, since pos_ only moves forward. Failures leave through fail(), which throws,
// so the code after a failed test can rely on that test having passed.
class Parser {
public:
    explicit Parser(std::string_view input) : input_(input) {}

    // For example, "Decimal( 10 , 2 ) UNSIGNED" gives "decimal", then "(10,2)" from size(), then "
    // unsigned" from attributes().
    ParsedColumnType parse() {
        const Token first = next();
        if (first.kind != Token::Kind::Word)
            fail("a column type starts with its name, not with " + quotedPart(first.text));
        std::string name = text::toLowerAscii(first.text);
        if (name == "double") {
            // Looked at before it is taken: in "double(10,2)" or "double unsigned" the next token
            // belongs to the size or the attributes and must stay unread.
            const Token t = peek();
            if (t.kind == Token::Kind::Word && text::iequals(t.text, "precision")) {
                next();
                name = "double precision";
            }
        }
        // Tested before the table lookup, which would also refuse these two but without suggesting
        // a replacement.
        if (name == "enum" || name == "set")
            fail(
                "enum and set types are not offered; give the column a character type such "
                "as varchar(20)");
        const TypeRule* rule = findType(name);
        if (!rule)
            fail(quotedPart(name) + " is not a MySQL column type this program offers");
        // Must be set before size() and attributes() run, because they and typeName() read the
        // rule through this pointer.
        rule_ = rule;

        std::string out(rule_->name);
        // The size is optional, so the token is only peeked at; anything other than '(' is left
        // for attributes(). size() expects the '(' to be consumed already.
        if (peek().kind == Token::Kind::Open) {
            next();
            out += size();
        } else if (rule_->sizeRequired) {
            fail(typeName() + " needs a length, as in " + std::string(rule_->name) + "(100)");
        }
        // Reads up to the End token, so text left over after a valid type is refused rather than
        // dropped.
        out += attributes();
        return {out};
    }

private:
    [[noreturn]] void fail(const std::string& why) const {
        throw Error("'" + shown(input_, kShownInput) + "' is not one MySQL column type: " + why);
    }

    std::string typeName() const { return "'" + std::string(rule_->name) + "'"; }

    // The token at pos_, leaving pos_ after it. Characters that have no place anywhere in
    // a column type end the parse here.
    Token lex(size_t& pos) const {
        while (pos < input_.size() && blank(input_[pos]))
            ++pos;
        if (pos == input_.size())
            return {};
        const size_t start = pos;
        const char c = input_[pos];
        const auto u = static_cast<unsigned char>(c);
        // With no character after it, a final '-' or '/' is not taken for the start of a comment.
        const char after = pos + 1 < input_.size() ? input_[pos + 1] : '\0';
        if (wordCharacter(c)) {
            while (pos < input_.size() && wordCharacter(input_[pos]))
                ++pos;
            return {Token::Kind::Word, input_.substr(start, pos - start)};
        }
        // Every token that is not a Word is one character long, so the position moves past it
        // before the kind is decided.
        ++pos;
        switch (c) {
            case '(':
                return {Token::Kind::Open, input_.substr(start, 1)};
            case ')':
                return {Token::Kind::Close, input_.substr(start, 1)};
            case ',':
                return {Token::Kind::Comma, input_.substr(start, 1)};
            case '\'':
            case '"':
                fail(std::string("a quote (") + c + ") cannot appear in a column type");
            case '`':
                fail("a backtick (`) cannot appear in a column type");
            case '#':
                fail("a comment ('#') cannot appear in a column type");
            default:
                break;
        }
        // A lone '-' or '/' goes on as an Other token, which lets number() answer "int(-5)" with
        // its message about signs.
        if ((c == '-' && after == '-') || (c == '/' && after == '*'))
            fail("a comment ('" + std::string{c, after} + "') cannot appear in a column type");
        if (u < 0x20 || u == 0x7f)
            fail("a control character (" + shown(input_.substr(start, 1), 1) +
                 ") cannot appear in a column type");
        if (u >= 0x80)
            fail("a character outside ASCII (" + shown(input_.substr(start, 1), 1) +
                 ") cannot appear in a column type");
        return {Token::Kind::Other, input_.substr(start, 1)};
    }

    Token next() { return lex(pos_); }
    // Works on a copy of the position, so the following next() returns the same token. A forbidden
    // character makes peek() throw just as next() would.
    Token peek() const {
        size_t pos = pos_;
        return lex(pos);
    }

    // `digits` keeps the number as written for messages, since `value` holds only its leading part
    // once `tooLarge` is set.
    struct Number {
        uint64_t value = 0;
        bool tooLarge = false;  // above every size of every type
        std::string_view digits;
    };

    Number number() {
        const Token t = next();
        if (t.kind == Token::Kind::End)
            fail("the '(' is not closed");
        if (t.kind == Token::Kind::Other && (t.text == "+" || t.text == "-"))
            fail("a size is written in plain digits, without a sign");
        if (t.kind != Token::Kind::Word)
            fail("expected a number in the size of " + typeName() + ", found " +
                 quotedPart(t.text));
        Number n;
        n.digits = t.text;
        for (const char c : t.text) {
            if (c < '0' || c > '9')
                fail(quotedPart(t.text) + " is not a number written in plain digits");
            // Stopping here prevents overflow: the value is at most 4294967295 before a step, and
            // ten times that plus 9 fits easily in 64 bits. The loop still runs on, so that a
            // letter after many digits is reported. Leading zeros vanish: "010" becomes 10.
            if (!n.tooLarge) {
                n.value = n.value * 10 + static_cast<uint64_t>(c - '0');
                n.tooLarge = n.value > kLargestSize;
            }
        }
        return n;
    }

    void check(const Number& n, Range range, std::string_view what) const {
        // `tooLarge` must be tested as well, because `value` is then not the number that was
        // written.
        if (!n.tooLarge && n.value >= range.min && n.value <= range.max)
            return;
        // A range of a single value reads as that value: year(2) is told "must be 4", not "4 to
        // 4".
        const std::string allowed =
            range.min == range.max ? std::to_string(range.min)
                                   : std::to_string(range.min) + " to " + std::to_string(range.max);
        fail("the " + std::string(what) + " of " + typeName() + " must be " + allowed + ", not " +
             shown(n.digits, kShownPart));
    }

    // After the '(': the size, as "(M)" or "(M,D)".
    std::string size() {
        if (rule_->form == SizeForm::None)
            fail(typeName() + " takes no size");
        const Number m = number();
        // Stays empty for "(10)" but holds 0 for "(10,0)", so the two are checked and written
        // differently.
        std::optional<Number> d;
        Token t = next();
        if (t.kind == Token::Kind::Comma) {
            if (rule_->form == SizeForm::One)
                fail(typeName() + " takes one number in its size, not two");
            d = number();
            t = next();
            if (t.kind == Token::Kind::Comma)
                fail(typeName() + " takes at most two numbers in its size");
        }
        if (t.kind == Token::Kind::End)
            fail("the '(' is not closed");
        if (t.kind != Token::Kind::Close)
            fail("expected ')' in the size of " + typeName() + ", found " + quotedPart(t.text));
        // One number is fine for the forms One and OneOrTwo. For Two, as with double, the size is
        // both numbers or no parentheses at all.
        if (!d) {
            if (rule_->form == SizeForm::Two)
                fail(typeName() + " takes two numbers in its size, as in " +
                     std::string(rule_->name) + "(16,4), or none");
            check(m, rule_->alone, rule_->what);
            return "(" + std::to_string(m.value) + ")";
        }
        check(m, rule_->first, rule_->what);
        check(*d, rule_->second, "scale");
        // Each number can be within its own range and the pair still be wrong: decimal(5,10) fails
        // here, while decimal(5,5) passes.
        if (d->value > m.value)
            fail("the scale of " + typeName() + " (" + std::to_string(d->value) +
                 ") cannot exceed its precision (" + std::to_string(m.value) + ")");
        return "(" + std::to_string(m.value) + "," + std::to_string(d->value) + ")";
    }

    // The name after CHARACTER SET or COLLATE.
    std::string attributeName(std::string_view after) {
        // Only the shape of the name is checked, not whether such a character set or collation
        // exists. Being a Word, it holds nothing but ASCII letters, digits and underscores.
        const Token t = next();
        if (t.kind == Token::Kind::End)
            fail("'" + std::string(after) + "' needs a name");
        if (t.kind != Token::Kind::Word)
            fail("expected a name after '" + std::string(after) + "', found " + quotedPart(t.text));
        if (t.text.size() > kLongestName)
            fail("the name " + quotedPart(t.text) + " after '" + std::string(after) +
                 "' is longer than " + std::to_string(kLongestName) + " characters");
        // No character set or collation is called so; as a name these would only give a
        // statement MySQL refuses or reads otherwise (CHARACTER SET DEFAULT).
        std::string name = text::toLowerAscii(t.text);
        for (const std::string_view keyword :
             {"default", "null", "not", "set", "character", "charset", "collate"}) {
            if (name == keyword)
                fail(quotedPart(t.text) + " cannot be the name after '" + std::string(after) + "'");
        }
        return name;
    }

    void requireAttributes(Attributes wanted, std::string_view attribute) const {
        if (rule_->attributes == wanted)
            return;
        fail("'" + std::string(attribute) + "' applies only to " +
             (wanted == Attributes::Numeric ? "numeric" : "character") + " types, not to " +
             typeName());
    }

    // Everything after the name and the size, in a fixed order.
    std::string attributes() {
        std::string sign;  // "signed" or "unsigned"
        bool zerofill = false;
        std::optional<std::string> charset;
        std::optional<std::string> collation;
        // Attributes may come in any order, each at most once. They are collected first and
        // written afterwards, so "int zerofill unsigned" gives "int unsigned zerofill".
        for (Token t = next(); t.kind != Token::Kind::End; t = next()) {
            if (t.kind == Token::Kind::Open)
                fail("'(' cannot follow it: a type has one size clause, right after its name");
            if (t.kind != Token::Kind::Word)
                fail(quotedPart(t.text) + " cannot follow it");
            const std::string word = text::toLowerAscii(t.text);
            if (word == "signed" || word == "unsigned") {
                requireAttributes(Attributes::Numeric, word);
                // Signed and unsigned share one variable, which catches both a repeated word and
                // the two contradicting each other.
                if (sign == word)
                    fail("'" + word + "' is written twice");
                if (!sign.empty())
                    fail("'" + word + "' cannot follow '" + sign + "'");
                sign = word;
            } else if (word == "zerofill") {
                requireAttributes(Attributes::Numeric, word);
                if (zerofill)
                    fail("'zerofill' is written twice");
                zerofill = true;
            } else if (word == "character" || word == "charset") {
                // "character" is only half of its keyword and "set" has to be consumed too,
                // otherwise attributeName() would read "set" as the name. "charset" stands alone,
                // and both spellings are written out as "character set".
                if (word == "character") {
                    const Token set = next();
                    if (set.kind != Token::Kind::Word || !text::iequals(set.text, "set"))
                        fail("'character' must be followed by 'set'");
                }
                requireAttributes(Attributes::Character, "character set");
                if (charset)
                    fail("the character set is written twice");
                charset = attributeName(word == "charset" ? "charset" : "character set");
            } else if (word == "collate") {
                requireAttributes(Attributes::Character, word);
                if (collation)
                    fail("'collate' is written twice");
                collation = attributeName(word);
            } else {
                fail(quotedPart(t.text) + " cannot follow it");
            }
        }
        // Each part brings its own leading space, so parse() can append the result directly after
        // the name or size, and an empty result adds nothing.
        std::string out;
        if (!sign.empty())
            out += " " + sign;
        if (zerofill)
            out += " zerofill";
        if (charset)
            out += " character set " + *charset;
        if (collation)
            out += " collate " + *collation;
        return out;
    }

    // A view of the caller's text, as are the tokens cut from it, so that text must outlive the
    // parser.
    std::string_view input_;
    size_t pos_ = 0;
    const TypeRule* rule_ = nullptr;
};

}  // namespace

ParsedColumnType parseMySqlColumnType(std::string_view text) {
    // True for text of no characters as well as for spaces and tabs alone. It also guarantees that
    // the first token parse() reads is not End.
    if (std::all_of(text.begin(), text.end(), blank))
        throw Error("a column type cannot be empty");
    return Parser(text).parse();
}

}  // namespace qm::engine
